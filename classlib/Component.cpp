#include "classlib/Component.h"

#include "classlib/SysUtils.h"
#include "classlib/TypInfo.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace classlib {

TComponent::TComponent(TComponent* owner) {
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    SetState(TComponentStateFlag::Destroying, true);
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

const TClassInfo& TComponent::StaticClass() {
    static const TClassInfo info{
        "TComponent",
        &TPersistent::StaticClass(),
        {MakeProp<TComponent, std::string>("Name", &TComponent::Name, &TComponent::SetName)},
        {}};
    return info;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : FComponents)
        if (AsciiEqualsNoCase(c->Name(), name))
            return c;
    return nullptr;
}

void TComponent::SetName(const std::string& name) {
    FName = name;
}

void TComponent::SetState(TComponentStateFlag flag, bool on) {
    if (on)
        FState |= static_cast<int>(flag);
    else
        FState &= ~static_cast<int>(flag);
}

void TComponent::Loaded() {
    SetState(TComponentStateFlag::Loading, false);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    if (root != this)
        return;
    for (TComponent* c : FComponents)
        if (!c->GetParentComponent())
            proc(c);
}

void TComponent::SetParentComponent(TComponent*) {}

const std::any* TComponent::FindMethod(const std::string& name) const {
    const auto it = FMethods.find(name);
    return it == FMethods.end() ? nullptr : &it->second;
}

void TComponent::Free() {
    BeforeDestruction();
    delete this;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // The component leaves this list itself when it is destroyed.
        FComponents.back()->Free();
    }
}

void TComponent::InsertComponent(TComponent* component) {
    component->FOwner = this;
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
    const auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
    component->FOwner = nullptr;
}

namespace {

std::mutex gRegistryMutex;
std::map<std::string, const TClassInfo*>& Registry() {
    static std::map<std::string, const TClassInfo*> registry;
    return registry;
}

} // namespace

void RegisterClass(const TClassInfo& info) {
    std::lock_guard lock(gRegistryMutex);
    Registry()[AsciiUpperCase(info.Name)] = &info;
}

const TClassInfo* FindClass(const std::string& name) {
    std::lock_guard lock(gRegistryMutex);
    const auto it = Registry().find(AsciiUpperCase(name));
    return it == Registry().end() ? nullptr : it->second;
}

} // namespace classlib
