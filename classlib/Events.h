#pragma once
/// @file
/// Method references: the event slots of components.

#include <functional>
#include <string>
#include <utility>

namespace classlib {

class TObject;

/// An event slot of a component: a callable bound to an object, "assigned" once set, called
/// with Args. Events bound from a stored form also carry the name of the root's method, which
/// the form writer stores.
template <class... Args> class TEvent {
public:
    /// An unassigned event.
    TEvent() = default;

    /// Binds a method of an object. The name is what a form file stores for this binding; bindings
    /// made in code usually have none and are then not written.
    template <class T>
    TEvent(T* object, void (T::*method)(Args...), std::string methodName = {})
        : FCode([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); }),
          FData(object), FMethodName(std::move(methodName)) {}

    /// Binds any callable, for handlers written as lambdas.
    explicit TEvent(std::function<void(Args...)> code) : FCode(std::move(code)) {}

    /// Whether a handler is bound.
    bool Assigned() const noexcept { return static_cast<bool>(FCode); }
    /// Calls the handler, on the calling thread; the event must be assigned.
    void operator()(Args... args) const { FCode(std::forward<Args>(args)...); }
    /// Calls the handler when one is assigned; does nothing otherwise.
    void RaiseIfAssigned(Args... args) const {
        if (FCode)
            FCode(std::forward<Args>(args)...);
    }

    /// The object the event is bound to, when it was bound to a method; null otherwise.
    const void* Data() const noexcept { return FData; }
    /// The name of the bound method as a form file stores it; empty when bound in code.
    const std::string& MethodName() const noexcept { return FMethodName; }

private:
    std::function<void(Args...)> FCode;
    const void* FData = nullptr;
    std::string FMethodName;
};

/// The plain event: told only who raised it (Sender).
using TNotifyEvent = TEvent<TObject*>;

} // namespace classlib
