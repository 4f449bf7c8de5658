/*
 * Steps a scaling component through frames of 0.02 s and compares the scale with values worked out
 * from the elapsed time. Its settings are made before the first step, and the end state decides
 * whether it then switches off or begins again. Where a duration is not a whole number of frames,
 * the frame that passes the end counts as the arrival.
 */
#include "components/auto_scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "components/register_types.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector3;

class AutoScaleTest : public ::testing::Test {
protected:
    AutoScaleTest() { RegisterComponentsTypes(); }
    AutoScale* Make(AutoScaleMode mode, float minS, float maxS, float time) {
        auto* s = world.Create("star")->AddComponent<AutoScale>();
        s->mode = mode;
        s->minScale = minS;
        s->maxScale = maxS;
        s->time = time;
        // Lets the scaling run by itself; the trigger test turns this back on before its first
        // step.
        s->isTriggerStart = false;
        return s;
    }
    static void ExpectScale(const AutoScale* s, float v) {
        // The const_cast is needed because transform() cannot be called on a const component; the
        // scale is only read.
        const Vector3 got = const_cast<AutoScale*>(s)->transform()->localScale();
        EXPECT_NEAR(got.x, v, 1e-4f);
        EXPECT_NEAR(got.y, v, 1e-4f);
        EXPECT_EQ(got.z, 0.0f);  // flat sprites: z is always 0
    }
    engine::testing::TestWorld world;
};

TEST_F(AutoScaleTest, MaxToMinInterpolatesAndStopsAtTheEnd) {
    auto* s = Make(AutoScaleMode::MaxToMin, 1, 2, 1.0f);
    world.Step(25);  // 0.5 s
    ExpectScale(s, 1.5f);
    world.Step(26);  // one more for the float sum of 0.02 steps to reach 1 s
    ExpectScale(s, 1.0f);
    EXPECT_FALSE(s->enabled());
    world.Step(5);
    ExpectScale(s, 1.0f);
}

TEST_F(AutoScaleTest, TimeZeroOrLessEndsOnTheFirstRunningFrameWithoutNaN) {
    // Zero would make the progress 0 / 0 or a division by zero, and a negative time would run it
    // backwards; both must go straight to the end scale.
    for (float time : {0.0f, -1.0f}) {
        auto* s = Make(AutoScaleMode::MinToMax, 1, 3, time);
        world.Step();
        ExpectScale(s, 3.0f);
        EXPECT_FALSE(s->enabled());
    }
}

TEST_F(AutoScaleTest, TriggerStartSetsTheStartScaleAndWaitsToBeEnabled) {
    auto* s = Make(AutoScaleMode::MinToMax, 0.5f, 2, 0.2f);
    s->isTriggerStart = true;
    world.Step(20);
    ExpectScale(s, 0.5f);
    EXPECT_FALSE(s->enabled());
    s->SetEnabled(true);
    world.Step(5);  // 0.1 s
    // 0.1 s is half of 0.2 s, so the scale is halfway from 0.5 to 2: 0.5 + 0.75 = 1.25.
    ExpectScale(s, 1.25f);
}

TEST_F(AutoScaleTest, RestartSnapsBackAndWaitsEndWaitTimeBeforeEachRepetition) {
    // 0.09 s falls between frames: four running frames reach 0.08, and the fifth, at 0.10, passes
    // the end.
    auto* s = Make(AutoScaleMode::MinToMax, 1, 2, 0.09f);
    s->endState = AutoScaleEndState::Restart;
    s->EndWaitTime = 0.03f;
    s->WaiteTime = 0.02f;
    world.Step();  // the initial wait
    ExpectScale(s, 1.0f);
    world.Step(4);
    ExpectScale(s, 1.0f + 0.08f / 0.09f);
    world.Step();  // reaches the end and snaps back at once
    ExpectScale(s, 1.0f);
    EXPECT_TRUE(s->enabled());
    // A wait of 0.03 s uses two whole frames, as one covers only 0.02.
    world.Step(2);  // the pause before the repetition
    ExpectScale(s, 1.0f);
    world.Step();
    // The repetition moves on its first frame after the pause, so the initial WaiteTime is not
    // waited again.
    ExpectScale(s, 1.0f + 0.02f / 0.09f);
}

}  // namespace
