#include "classlib/Persistent.h"

#include "classlib/SysUtils.h"
#include "classlib/TypInfo.h"

namespace classlib {

const TClassInfo& TPersistent::StaticClass() {
    static const TClassInfo info{"TPersistent", &TObject::StaticClass(), {}, {}};
    return info;
}

void TPersistent::Assign(TPersistent* source) {
    if (!source)
        throw Exception("Cannot assign a nil to a " + ClassName());
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
    throw Exception("Cannot assign a " + ClassName() + " to a " +
                    (dest ? dest->ClassName() : std::string("nil")));
}

void TPersistent::DefineProperties(TFiler&) {}

} // namespace classlib
