// How a loop of frames moves on: stepping round its ends, its speed within bounds, the newest
// frame held, and no playing by itself.

#include "viewer/LoopClock.h"

#include <gtest/gtest.h>

using std::chrono::milliseconds;

TEST(LoopClockTest, WaitsOnTheNewestFrameUntilPlayed) {
    TLoopClock clock;
    clock.SetCount(4);
    EXPECT_EQ(clock.Index(), 3);
    EXPECT_FALSE(clock.Playing());
    clock.SetPlaying(true);
    EXPECT_TRUE(clock.Playing());
    EXPECT_EQ(clock.Delay(), TLoopClock::kNewestHeld);
    clock.Step(1);
    EXPECT_EQ(clock.Index(), 0) << "after the newest, the oldest";
    EXPECT_EQ(clock.Delay(), milliseconds(1000 / 7));
    // A loop of one frame has nothing to play.
    clock.SetCount(1);
    EXPECT_FALSE(clock.Playing());
    clock.SetPlaying(true);
    EXPECT_FALSE(clock.Playing());
}

TEST(LoopClockTest, StepsRoundTheEndsAndKeepsTheSpeedWithinBounds) {
    const struct {
        const char* Name;
        void (*Act)(TLoopClock&);
        int Index;
        int Speed;
    } cases[] = {
        {"forward round the end", [](TLoopClock& c) { c.Step(1); }, 0, 7},
        {"back", [](TLoopClock& c) { c.Step(-1); }, 3, 7},
        {"back round the start", [](TLoopClock& c) { c.SetIndex(0), c.Step(-1); }, 4, 7},
        {"oldest", [](TLoopClock& c) { c.SetIndex(-3); }, 0, 7},
        {"newest", [](TLoopClock& c) { c.SetIndex(99); }, 4, 7},
        {"faster", [](TLoopClock& c) { c.Faster(); }, 4, 8},
        {"fastest", [](TLoopClock& c) { c.SetSpeed(31); }, 4, 30},
        {"slowest", [](TLoopClock& c) { c.SetSpeed(1), c.Slower(); }, 4, 1},
    };
    for (const auto& c : cases) {
        TLoopClock clock;
        clock.SetCount(5);
        c.Act(clock);
        EXPECT_EQ(clock.Index(), c.Index) << c.Name;
        EXPECT_EQ(clock.Speed(), c.Speed) << c.Name;
    }
    TLoopClock fast;
    fast.SetCount(5);
    fast.SetSpeed(30);
    fast.SetIndex(2);
    EXPECT_EQ(fast.Delay(), milliseconds(33));
}
