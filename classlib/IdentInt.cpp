#include "classlib/IdentInt.h"

#include "classlib/SysUtils.h"

#include <limits>

namespace classlib {

TValue IntToIdentValue(int value, std::span<const TIdentMapEntry> map) {
    for (const TIdentMapEntry& entry : map)
        if (entry.Value == value)
            return TIdent{entry.Name};
    return static_cast<std::int64_t>(value);
}

int IdentValueToInt(const TValue& value, std::span<const TIdentMapEntry> map,
                    const std::string& property) {
    if (const auto* ident = std::get_if<TIdent>(&value)) {
        for (const TIdentMapEntry& entry : map)
            if (AsciiEqualsNoCase(entry.Name, ident->Name))
                return entry.Value;
        throw Exception("Invalid property value " + ident->Name + " for " + property);
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            throw Exception("Value " + std::to_string(*number) + " out of range for " + property);
        return static_cast<int>(*number);
    }
    throw Exception("Integer or identifier expected for " + property);
}

} // namespace classlib
