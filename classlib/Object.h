#pragma once
/// @file
/// The root of the class hierarchy, and the class information every published class carries:
/// its name, its base, its published properties in declaration order and, for components that a
/// form file can create, a factory.

#include "classlib/Export.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The class library the component is written against, on Qt 6: objects with class information,
/// persistence in text form files, components with owners, streams, graphics, controls and forms
/// that are Qt widgets, threads and the hand-over of calls to the UI thread.
namespace classlib {

class TComponent;
struct TPropInfo;

/// What a class tells about itself at run time. Each class keeps one, returned by its
/// StaticClass(); the class registry (RegisterClass) maps names to them.
struct PELORIN_CLASSLIB_EXPORT TClassInfo {
    /// The class's name as form files spell it ("TPanel").
    std::string Name;
    /// The base class's information; null for TObject.
    const TClassInfo* Parent = nullptr;
    /// This class's own published properties, in order (PublishedProps adds the bases').
    std::vector<TPropInfo> Props;
    /// Creates an instance owned by the given component; empty for classes a form cannot create.
    std::function<TComponent*(TComponent* owner)> Create;

    /// Whether this class is the other one or derives from it.
    bool InheritsFrom(const TClassInfo& other) const;
};

/// The root of every class of the library: an object with an identity (never copied) that knows
/// its class at run time.
class PELORIN_CLASSLIB_EXPORT TObject {
public:
    /// An object of no particular class.
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    /// Objects are destroyed through any base pointer.
    virtual ~TObject() = default;

    /// The class information of this class; each derived class has its own.
    static const TClassInfo& StaticClass();
    /// The class information of the object's own, most derived class.
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    /// The name of the object's own class.
    std::string ClassName() const { return ClassType().Name; }
    /// Whether the object's class is the given one or derives from it.
    bool InheritsFrom(const TClassInfo& info) const { return ClassType().InheritsFrom(info); }
};

/// Every published property of a class, its bases' first, in declaration order.
PELORIN_CLASSLIB_EXPORT std::vector<const TPropInfo*> PublishedProps(const TClassInfo& info);
/// The published property of that name (ASCII case-insensitive), or null.
PELORIN_CLASSLIB_EXPORT const TPropInfo* FindPublishedProp(const TClassInfo& info,
                                                           std::string_view name);

} // namespace classlib
