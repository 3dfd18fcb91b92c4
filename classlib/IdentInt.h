#pragma once
/// @file
/// Integer properties whose well-known values have names (colours, character sets): stored as
/// the name when the value has one, else as the number; both are read back.

#include "classlib/Export.h"
#include "classlib/TypInfo.h"

#include <span>
#include <string>

namespace classlib {

/// One named value of an integer property.
struct TIdentMapEntry {
    int Value;        ///< The value.
    const char* Name; ///< Its name in form files ("clBtnFace").
};

/// The value's name, or the number as an integer value.
PELORIN_CLASSLIB_EXPORT TValue IntToIdentValue(int value, std::span<const TIdentMapEntry> map);
/// Accepts a known name (ASCII case-insensitive) or an integer in int's range; raises Exception
/// naming the property otherwise.
PELORIN_CLASSLIB_EXPORT int IdentValueToInt(const TValue& value,
                                            std::span<const TIdentMapEntry> map,
                                            const std::string& property);

/// A published integer property of class C whose values may be written by name from the map,
/// with C's getter and setter; written when it differs from the default, if one is given.
template <class C, class G, class S>
TPropInfo MakeIdentIntProp(std::string name, G getter, S setter,
                           std::span<const TIdentMapEntry> map, std::optional<int> defaultValue) {
    TPropInfo info;
    info.Name = name;
    info.Kind = TPropKind::Integer;
    info.Get = [getter, map](const TObject& o) {
        return IntToIdentValue(std::invoke(getter, static_cast<const C&>(o)), map);
    };
    info.Set = [setter, map, name](TObject& o, const TValue& v) {
        std::invoke(setter, static_cast<C&>(o), IdentValueToInt(v, map, name));
    };
    if (defaultValue)
        info.Default = IntToIdentValue(*defaultValue, map);
    return info;
}

} // namespace classlib
