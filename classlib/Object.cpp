#include "classlib/Object.h"

#include "classlib/SysUtils.h"
#include "classlib/TypInfo.h"

namespace classlib {

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &other)
            return true;
    return false;
}

const TClassInfo& TObject::StaticClass() {
    static const TClassInfo info{"TObject", nullptr, {}, {}};
    return info;
}

std::vector<const TPropInfo*> PublishedProps(const TClassInfo& info) {
    std::vector<const TPropInfo*> props =
        info.Parent ? PublishedProps(*info.Parent) : std::vector<const TPropInfo*>{};
    for (const TPropInfo& prop : info.Props)
        props.push_back(&prop);
    return props;
}

const TPropInfo* FindPublishedProp(const TClassInfo& info, std::string_view name) {
    for (const TClassInfo* c = &info; c; c = c->Parent)
        for (const TPropInfo& prop : c->Props)
            if (AsciiEqualsNoCase(prop.Name, name))
                return &prop;
    return nullptr;
}

} // namespace classlib
