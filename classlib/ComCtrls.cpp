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

void TProgressBar::SetMin(std::uint32_t value) {
    SetValue<&TProgressBar::FMin>(value);
}

void TProgressBar::SetMax(std::uint32_t value) {
    SetValue<&TProgressBar::FMax>(value);
}

void TProgressBar::SetPosition(std::uint32_t value) {
    SetValue<&TProgressBar::FPosition>(value);
}

template <std::atomic<std::uint32_t> TProgressBar::*Field>
void TProgressBar::SetValue(std::uint32_t value) {
    // Only the UI thread writes the field, so a writer that finds its value there has nothing to
    // hand over: a download writes the same Max after every chunk.
    if ((this->*Field).load(std::memory_order_relaxed) == value)
        return;
    // The hand-over captures two pointers: small enough for std::function to hold without
    // allocating, which keeps a download's thousands of progress writes cheap.
    RunOnUiThread(this, [&] { ApplyValue(this->*Field, value); });
}

void TProgressBar::ApplyValue(std::atomic<std::uint32_t>& field, std::uint32_t value) {
    if (field.load(std::memory_order_relaxed) == value)
        return;
    field.store(value, std::memory_order_relaxed);
    UpdateBar();
}

void TProgressBar::UpdateBar() {
    // QProgressBar counts in int: show the share of Min..Max on a range that fits, exact
    // while the span does. An empty range is no busy indicator here: it shows empty or full.
    const std::uint64_t min = FMin.load(std::memory_order_relaxed);
    const std::uint64_t max = FMax.load(std::memory_order_relaxed);
    const std::uint64_t position = FPosition.load(std::memory_order_relaxed);
    const std::uint64_t span = max > min ? max - min : 0;
    const std::uint64_t done = std::clamp(position, min, std::max(min, max)) - min;
    if (span == 0) {
        FBar->setRange(0, 1);
        FBar->setValue(position > max ? 1 : 0);
        return;
    }
    const std::uint64_t steps = std::min<std::uint64_t>(span, INT_MAX);
    FBar->setRange(0, static_cast<int>(steps));
    FBar->setValue(static_cast<int>(done * steps / span));
}

} // namespace classlib
