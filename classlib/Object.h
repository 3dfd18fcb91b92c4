#pragma once
// The root of the class hierarchy, and the class information every published class carries:
// its name, its base, its published properties in declaration order and, for components that a
// form file can create, a factory.

#include "classlib/Export.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace classlib {

class TComponent;
struct TPropInfo;

struct PELORIN_CLASSLIB_EXPORT TClassInfo {
    std::string Name;
    const TClassInfo* Parent = nullptr;
    std::vector<TPropInfo> Props; // this class's own published properties, in order
    // Creates an instance owned by the given component; empty for classes a form cannot create.
    std::function<TComponent*(TComponent* owner)> Create;

    bool InheritsFrom(const TClassInfo& other) const;
};

class PELORIN_CLASSLIB_EXPORT TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    std::string ClassName() const { return ClassType().Name; }
    bool InheritsFrom(const TClassInfo& info) const { return ClassType().InheritsFrom(info); }
};

// Every published property of a class, its bases' first, in declaration order.
PELORIN_CLASSLIB_EXPORT std::vector<const TPropInfo*> PublishedProps(const TClassInfo& info);
// The published property of that name (ASCII case-insensitive), or null.
PELORIN_CLASSLIB_EXPORT const TPropInfo* FindPublishedProp(const TClassInfo& info,
                                                           std::string_view name);

} // namespace classlib
