#include "classlib/StandardClasses.h"

#include "classlib/ComCtrls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"

#include <mutex>

namespace classlib {

void RegisterStandardClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const TClassInfo* info :
             {&TForm::StaticClass(), &TLabel::StaticClass(), &TButton::StaticClass(),
              &TListBox::StaticClass(), &TPanel::StaticClass(), &TProgressBar::StaticClass()})
            RegisterClass(*info);
    });
}

} // namespace classlib
