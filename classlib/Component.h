#pragma once
/// @file
/// Components: named persistent objects that own other components and are built from form files.

#include "classlib/Events.h"
#include "classlib/Export.h"
#include "classlib/Persistent.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace classlib {

/// The states a component passes through, as bits of one set (HasState, SetState).
enum class TComponentStateFlag {
    Loading = 1,   ///< Its properties are being read from a form; cleared by Loaded.
    Reading = 2,   ///< A form reader is reading it.
    Destroying = 4 ///< It is being destroyed.
};

/// A named persistent object that owns other components and destroys them with itself. Form
/// files create components by class name (RegisterClass), set their published properties and
/// bind their events to methods of the form (PublishMethod).
class PELORIN_CLASSLIB_EXPORT TComponent : public TPersistent {
public:
    /// The owner, if any, destroys this component with itself.
    explicit TComponent(TComponent* owner);
    /// Destroys the owned components, last created first, then leaves the owner's list.
    ~TComponent() override;

    /// Destroys this component as its owner does: BeforeDestruction, then delete. A component
    /// that overrides BeforeDestruction (a form) is destroyed this way or by its owner, not by
    /// delete.
    void Free();

    /// The class information of TComponent.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The component that destroys this one with itself; null for none.
    TComponent* Owner() const { return FOwner; }
    /// The components this one owns, in the order they were created.
    const std::vector<TComponent*>& Components() const { return FComponents; }
    /// How many components this one owns.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    /// The owned component with that name (ASCII case-insensitive), or null.
    TComponent* FindComponent(const std::string& name) const;

    /// The name a form file knows the component by. Default empty.
    const std::string& Name() const { return FName; }
    /// Sets Name.
    virtual void SetName(const std::string& name);

    /// Whether a form reader is setting the component's properties (before Loaded).
    bool IsLoading() const { return HasState(TComponentStateFlag::Loading); }
    /// Whether the component is being destroyed.
    bool IsDestroying() const { return HasState(TComponentStateFlag::Destroying); }
    /// Whether the state flag is set.
    bool HasState(TComponentStateFlag flag) const { return (FState & static_cast<int>(flag)) != 0; }
    /// Sets or clears the state flag.
    void SetState(TComponentStateFlag flag, bool on);

    /// Called once after a form reader has set every stored property of the whole form. The base
    /// clears the loading state.
    virtual void Loaded();

    /// Form streaming: calls proc for each component written nested inside this one, in creation
    /// order. The base: for the root, the owned components that have no parent component.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
    /// Form streaming: the component this one is written nested in. The base has none.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    /// Form streaming: called with the component an object nested in a form file is read inside.
    /// The base ignores it.
    virtual void SetParentComponent(TComponent* parent);

    /// Makes a method of this component available under that name to form files, which name it
    /// as an event handler. The value kept is the TEvent<...> bound to this component.
    template <class T, class... Args>
    void PublishMethod(const std::string& name, T* self, void (T::*method)(Args...)) {
        FMethods[name] = TEvent<Args...>(self, method, name);
    }
    /// The TEvent<...> published under that name, in a std::any; null when there is none.
    const std::any* FindMethod(const std::string& name) const;

    /// Destroys the owned components, last created first, each by Free.
    void DestroyComponents();

protected:
    /// Runs just before this component is deleted by Free or by its owner, while every class
    /// derived from it is still whole. The base does nothing.
    virtual void BeforeDestruction() {}

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    int FState = 0;
    std::map<std::string, std::any> FMethods;
};

/// Adds a class to the registry that the form reader creates components from (class name to
/// class information with a factory); the registry keeps a pointer to the information. Any thread.
PELORIN_CLASSLIB_EXPORT void RegisterClass(const TClassInfo& info);
/// The registered class of that name (ASCII case-insensitive), or null. Any thread.
PELORIN_CLASSLIB_EXPORT const TClassInfo* FindClass(const std::string& name);

} // namespace classlib
