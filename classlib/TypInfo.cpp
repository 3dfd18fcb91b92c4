#include "classlib/TypInfo.h"

#include "classlib/Component.h"

namespace classlib {

std::optional<int> TEnumInfo::OrdinalOf(std::string_view name) const {
    const std::string wanted = AsciiUpperCase(name);
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (AsciiUpperCase(Names[i]) == wanted)
            return static_cast<int>(i);
    return std::nullopt;
}

const std::any& FindRootMethod(const TComponent& root, const std::string& method) {
    const std::any* entry = root.FindMethod(method);
    if (!entry)
        throw Exception("Method " + method + " not found in " + root.ClassName());
    return *entry;
}

} // namespace classlib
