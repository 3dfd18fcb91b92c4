#pragma once
// Where a loop of frames stands and how it moves on: the frame shown, whether it plays and how
// fast. Pure: the picture window's timer asks it for each delay.

#include <chrono>

class TLoopClock {
public:
    static constexpr int kSlowest = 1;
    static constexpr int kFastest = 30;
    static constexpr int kDefaultSpeed = 7;
    // How long the newest frame stays before the loop starts again.
    static constexpr std::chrono::milliseconds kNewestHeld{1500};

    // A loop of that many frames, paused on the newest.
    void SetCount(int count);
    int Count() const { return FCount; }
    int Index() const { return FIndex; }
    bool Playing() const { return FPlaying; }
    // Frames a second while playing, from kSlowest to kFastest.
    int Speed() const { return FSpeed; }

    // Playing needs two frames or more; the loop never plays by itself.
    void SetPlaying(bool playing);
    // One frame on or back, round the ends; or the oldest or the newest.
    void Step(int frames);
    void SetIndex(int index);
    void Slower() { SetSpeed(FSpeed - 1); }
    void Faster() { SetSpeed(FSpeed + 1); }
    void SetSpeed(int framesASecond);

    // How long the frame shown stays while playing: the newest longer.
    std::chrono::milliseconds Delay() const;

private:
    int FCount = 0;
    int FIndex = -1;
    bool FPlaying = false;
    int FSpeed = kDefaultSpeed;
};
