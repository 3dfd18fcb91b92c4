#include "classlib/TypInfo.h"

namespace classlib {

std::optional<int> TEnumInfo::OrdinalOf(std::string_view name) const {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (AsciiEqualsNoCase(Names[i], name))
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace classlib
