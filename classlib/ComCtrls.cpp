#include "classlib/ComCtrls.h"

#include "classlib/Thread.h"

#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace classlib {

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner), FBar(new QProgressBar) {
    FBar->setTextVisible(false);
    SetInnerWidget(FBar);
    UpdateBar();
}

const TClassInfo& TProgressBar::StaticClass() {
    static const TClassInfo info{
        "TProgressBar",
        &TWinControl::StaticClass(),
        {
            MakeProp<TProgressBar, std::uint32_t>("Min", &TProgressBar::Min, &TProgressBar::SetMin,
                                                  0u),
            MakeProp<TProgressBar, std::uint32_t>("Max", &TProgressBar::Max, &TProgressBar::SetMax,
                                                  100u),
            MakeProp<TProgressBar, std::uint32_t>("Position", &TProgressBar::Position,
                                                  &TProgressBar::SetPosition, 0u),
        },
        [](TComponent* owner) -> TComponent* { return new TProgressBar(owner); }};
    return info;
}

// Each hand-over captures two pointers: small enough for std::function to hold without
// allocating, which keeps a download's thousands of progress writes cheap.
void TProgressBar::SetMin(std::uint32_t value) {
    RunOnUiThread(this, [&] { ApplyValue(FMin, value); });
}

void TProgressBar::SetMax(std::uint32_t value) {
    RunOnUiThread(this, [&] { ApplyValue(FMax, value); });
}

void TProgressBar::SetPosition(std::uint32_t value) {
    RunOnUiThread(this, [&] { ApplyValue(FPosition, value); });
}

void TProgressBar::ApplyValue(std::uint32_t& field, std::uint32_t value) {
    if (value == field)
        return;
    field = value;
    UpdateBar();
}

void TProgressBar::UpdateBar() {
    // QProgressBar counts in int: show the share of Min..Max on a range that fits, exact
    // while the span does. An empty range is no busy indicator here: it shows empty or full.
    const std::uint64_t span = FMax > FMin ? FMax - FMin : 0;
    const std::uint64_t done =
        std::clamp<std::uint64_t>(FPosition, FMin, std::max(FMin, FMax)) - FMin;
    if (span == 0) {
        FBar->setRange(0, 1);
        FBar->setValue(FPosition > FMax ? 1 : 0);
        return;
    }
    const std::uint64_t steps = std::min<std::uint64_t>(span, INT_MAX);
    FBar->setRange(0, static_cast<int>(steps));
    FBar->setValue(static_cast<int>(done * steps / span));
}

} // namespace classlib
