#pragma once
// Components: named persistent objects that own other components and are built from form files.

#include "classlib/Events.h"
#include "classlib/Export.h"
#include "classlib/Persistent.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace classlib {

enum class TComponentStateFlag { Loading = 1, Reading = 2, Destroying = 4 };

class PELORIN_CLASSLIB_EXPORT TComponent : public TPersistent {
public:
    // The owner, if any, destroys this component with itself.
    explicit TComponent(TComponent* owner);
    // Destroys the owned components, last created first, then leaves the owner's list.
    ~TComponent() override;

    // Destroys this component as its owner does: BeforeDestruction, then delete. A component
    // that overrides BeforeDestruction (a form) is destroyed this way or by its owner, not by
    // delete.
    void Free();

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    TComponent* Owner() const { return FOwner; }
    const std::vector<TComponent*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // The owned component with that name (ASCII case-insensitive), or null.
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& name);

    bool IsLoading() const { return HasState(TComponentStateFlag::Loading); }
    bool IsDestroying() const { return HasState(TComponentStateFlag::Destroying); }
    bool HasState(TComponentStateFlag flag) const { return (FState & static_cast<int>(flag)) != 0; }
    void SetState(TComponentStateFlag flag, bool on);

    // Called once after a form reader has set every stored property of the whole form. The base
    // clears the loading state.
    virtual void Loaded();

    // Form streaming: the components written nested inside this one, in creation order (the
    // base: for the root, the owned components that have no parent component), and the
    // component an object nested in this one in a form file gets as its parent.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* parent);

    // Methods of this component that a form file can name as event handlers. The value is the
    // TEvent<...> bound to this component.
    template <class T, class... Args>
    void PublishMethod(const std::string& name, T* self, void (T::*method)(Args...)) {
        FMethods[name] = TEvent<Args...>(self, method, name);
    }
    const std::any* FindMethod(const std::string& name) const;

    // Destroys the owned components, last created first, each by Free.
    void DestroyComponents();

protected:
    // Runs just before this component is deleted by Free or by its owner, while every class
    // derived from it is still whole. The base does nothing.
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

// Class registry used by the form reader: class name to class information with a factory.
PELORIN_CLASSLIB_EXPORT void RegisterClass(const TClassInfo& info);
PELORIN_CLASSLIB_EXPORT const TClassInfo* FindClass(const std::string& name);

} // namespace classlib
