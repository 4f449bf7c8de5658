// Frame pacing on a made-up clock: early frames wait for their boundary, late
// ones do not, and a stall starts a new schedule instead of a burst.
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FramePacer, EarlyFramesWaitForTheirBoundaryOnAFixedGrid) {
    FramePacer pacer(60);
    const Clock::time_point t0{};
    const double period = 1000.0 / 60.0;
    EXPECT_EQ(pacer.Delay(t0), Clock::duration::zero()) << "the first frame starts the schedule";
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(5))), period - 5.0, 0.01);
    // The next boundary is two periods after t0, wherever the last frame really ended.
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(20))), 2 * period - 20.0, 0.01);
}

TEST(FramePacer, AFastLoopRunsAtTheTargetRateOnAverage) {
    FramePacer pacer(60);
    Clock::time_point now{};
    for (int frame = 0; frame < 120; ++frame) {
        now += microseconds(1500);  // the frame's own work
        now += pacer.Delay(now);
    }
    // 120 frames at 60 fps: 119 periods after the first one, plus its work.
    EXPECT_NEAR(Ms(now - Clock::time_point{}), 119 * 1000.0 / 60.0 + 1.5, 0.05);
}

TEST(FramePacer, LateFramesDoNotWaitAndAStallRestartsTheSchedule) {
    FramePacer pacer(50);  // 20 ms
    const Clock::time_point t0{};
    pacer.Delay(t0);
    // 5 ms late: no wait, and the following boundary stays at 40 ms.
    EXPECT_EQ(pacer.Delay(t0 + milliseconds(25)), Clock::duration::zero());
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(30))), 10.0, 0.01);
    // A 200 ms stall: no wait, then boundaries from the stall's end rather than
    // several unpaced frames to catch up.
    EXPECT_EQ(pacer.Delay(t0 + milliseconds(260)), Clock::duration::zero());
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(262))), 18.0, 0.01);
}

TEST(FramePacer, NoCapAndChangedTargets) {
    FramePacer pacer(0);
    Clock::time_point t0{};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pacer.Delay(t0 + milliseconds(i)), Clock::duration::zero());

    pacer.SetTargetFps(10);
    EXPECT_EQ(pacer.targetFps(), 10);
    pacer.Delay(t0);
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(1))), 99.0, 0.01);
    pacer.SetTargetFps(10);  // unchanged: the schedule goes on
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(101))), 99.0, 0.01);
    pacer.SetTargetFps(20);  // changed: a new schedule from the next frame
    EXPECT_EQ(pacer.Delay(t0 + milliseconds(150)), Clock::duration::zero());
    EXPECT_NEAR(Ms(pacer.Delay(t0 + milliseconds(160))), 40.0, 0.01);
}

}  // namespace
}  // namespace engine
