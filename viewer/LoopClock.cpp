#include "viewer/LoopClock.h"

#include <algorithm>

void TLoopClock::SetCount(int count) {
    FCount = std::max(count, 0);
    FIndex = FCount - 1;
    FPlaying = FPlaying && FCount > 1;
}

void TLoopClock::SetPlaying(bool playing) {
    FPlaying = playing && FCount > 1;
}

void TLoopClock::Step(int frames) {
    if (FCount > 0)
        FIndex = ((FIndex + frames) % FCount + FCount) % FCount;
}

void TLoopClock::SetIndex(int index) {
    if (FCount > 0)
        FIndex = std::clamp(index, 0, FCount - 1);
}

void TLoopClock::SetSpeed(int framesASecond) {
    FSpeed = std::clamp(framesASecond, kSlowest, kFastest);
}

std::chrono::milliseconds TLoopClock::Delay() const {
    if (FIndex == FCount - 1)
        return kNewestHeld;
    return std::chrono::milliseconds(1000 / FSpeed);
}
