/*
 * Advances the interpolation fractions one call at a time and compares them with values worked out
 * by hand. The fraction types come first, then LerpMovePos, which turns such a fraction into a
 * position, and last the trail recorder, which needs a live scene object and so a test world.
 * Values clamped to 0 or 1 are compared exactly because the clamp stores the end value itself;
 * sums along the way get a tolerance.
 */
#include "util/interpolation.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

namespace {

// Rounding leaves the sum of fifty default steps just under 1, so one more call is needed to reach
// the end, where the clamp makes it exactly 1. Code that counts calls must allow for this extra
// one.
TEST(LerpRate, DefaultStepNeedsFiftyOneCallsInSinglePrecision) {
    LerpRate r;
    for (int i = 0; i < 50; ++i)
        r.AddRate();
    EXPECT_FALSE(r.IsRateComplite()) << r.rateNow;
    EXPECT_GT(r.rateNow, 0.9999f);
    r.AddRate();
    EXPECT_TRUE(r.IsRateComplite());
    EXPECT_EQ(r.rateNow, 1.0f);
    r.AddRate();
    EXPECT_EQ(r.rateNow, 1.0f);
}

TEST(LerpRate, FallAcceleratesRiseUsesTheBaseStep) {
    LerpRate r;
    r.rateSpeed = 0.1f;
    r.rateSpeedPluse = 0.01f;
    r.ResetRateSpeed();
    r.rateNow = 1.0f;
    // The falling step grows before it is used: 1 - 0.11 = 0.89, then - 0.12 = 0.77, then - 0.13 =
    // 0.64.
    const float expected[] = {0.89f, 0.77f, 0.64f};
    for (float e : expected) {
        r.MinuseRate();
        EXPECT_NEAR(r.rateNow, e, 1e-6f);
    }
    const float before = r.rateSpeedNow;
    // Rising adds the base step 0.1, not the grown one, yet the call still raises the running step
    // by 0.01.
    r.AddRate();
    EXPECT_NEAR(r.rateNow, 0.74f, 1e-6f);
    EXPECT_NEAR(r.rateSpeedNow, before + 0.01f, 1e-6f);
    r.AddRate();
    EXPECT_NEAR(r.rateNow, 0.84f, 1e-6f);

    r.rateNow = 0.05f;
    r.MinuseRate();
    EXPECT_EQ(r.rateNow, 0.0f);
    EXPECT_TRUE(r.IsRateZero());
    r.CompliteRate();
    EXPECT_TRUE(r.IsRateComplite());
    // Resets the fraction and also returns the running step to its base, undoing the growth from
    // the calls above.
    r.ResetRate();
    EXPECT_EQ(r.rateNow, 0.0f);
    EXPECT_EQ(r.rateSpeedNow, 0.1f);
}

TEST(LerpRateLoop, PingPongPeriodOfTheShootBarNeedle) {
    LerpRateLoop loop;
    // With a step of 0.016, 62 calls reach 0.992 and the 63rd is clamped to 1. The way back takes
    // another 63, so a full period is 126 calls.
    loop.rateSpeed = 0.02f * 0.8f;
    loop.ResetRate();
    int calls = 0;
    std::vector<int> atOne, atZero;
    for (calls = 1; calls <= 126 * 3; ++calls) {
        loop.AddRate();
        if (loop.rateNow == 1.0f) atOne.push_back(calls);
        if (loop.rateNow == 0.0f) atZero.push_back(calls);
        ASSERT_GE(loop.rateNow, 0.0f);
        ASSERT_LE(loop.rateNow, 1.0f);
    }
    EXPECT_EQ(atOne, (std::vector<int>{63, 189, 315}));
    EXPECT_EQ(atZero, (std::vector<int>{126, 252, 378}));
}

TEST(LerpRateLoop, EndsClampAndTurnZeroNeverMoves) {
    LerpRateLoop loop;
    loop.rateSpeed = 0.3f;
    loop.rateNow = 0.8f;
    loop.AddRate();
    EXPECT_EQ(loop.rateNow, 1.0f);  // overshoot dropped, not reflected
    // The direction is kept in the sign of rateSpeed itself, so the field an owner sets is changed
    // at a turn.
    EXPECT_EQ(loop.rateSpeed, -0.3f);
    loop.AddRate();
    EXPECT_NEAR(loop.rateNow, 0.7f, 1e-6f);  // leaves the end by a full step

    LerpRateLoop still;
    still.rateSpeed = 0.0f;
    still.rateNow = 0.5f;
    for (int i = 0; i < 10; ++i)
        still.AddRate();
    EXPECT_EQ(still.rateNow, 0.5f);
    EXPECT_EQ(still.rateSpeed, 0.0f);
}

TEST(LerpMovePos, RestartKeepsStepSettingsAndInterpolates) {
    LerpMovePos m;
    // A quarter is exact in binary, so four steps give exactly 1 and the positions can be compared
    // for equality.
    m.rate.rateSpeed = 0.25f;
    m.RestartPos({0, 0, 0}, {4, 8, 0});
    // Reading the position does not advance it; AddRate does.
    EXPECT_EQ(m.GetNextPos(), engine::Vector3(0, 0, 0));
    m.AddRate();
    EXPECT_EQ(m.GetNextPos(), engine::Vector3(1, 2, 0));
    for (int i = 0; i < 3; ++i)
        m.AddRate();
    EXPECT_TRUE(m.IsMoveEnd());
    EXPECT_EQ(m.GetNextPos(), engine::Vector3(4, 8, 0));
    m.rate.rateNow = 1.5f;  // owners write the fraction directly; the position stays clamped
    EXPECT_EQ(m.GetNextPos(), engine::Vector3(4, 8, 0));
    // Has to set the fraction back from 1.5 to 0, or the new path would start at its end.
    m.RestartPos({1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(m.rate.rateSpeed, 0.25f);
    EXPECT_EQ(m.GetNextPos(), engine::Vector3(1, 1, 1));
}

class MoveRecordTest : public ::testing::Test {
protected:
    engine::testing::TestWorld world;
};

TEST_F(MoveRecordTest, TrailKeepsDistinctPositionsUpToTheMaximum) {
    engine::SceneObject* target = world.Create("Target");
    MoveRecord rec;
    EXPECT_EQ(rec.GetFirstPos(), engine::Vector3::zero());
    EXPECT_EQ(rec.GetLastPos(), engine::Vector3::zero());
    rec.UpdateRecord();  // no target: nothing
    EXPECT_TRUE(rec.PosList.empty());

    rec.RecordTarget = target;
    target->transform()->SetPosition({3, 0, 0});
    EXPECT_EQ(rec.GetLastPos(), engine::Vector3(3, 0, 0));  // empty trail follows the target
    // Ten updates without movement leave one entry, since a position is stored when it is far
    // enough from the last stored one.
    for (int i = 0; i < 10; ++i)
        rec.UpdateRecord();
    EXPECT_EQ(rec.PosList.size(), 1u);

    target->transform()->SetPosition({3.005f, 0, 0});  // closer than RecordDistance
    rec.UpdateRecord();
    EXPECT_EQ(rec.PosList.size(), 1u);

    for (int i = 1; i <= 20; ++i) {
        // Steps of 0.0101 are just over the recording distance, so each is stored. With the first
        // entry that makes 21 positions, of which 15 fit; the six oldest go, and the trail starts
        // at i = 6.
        target->transform()->SetPosition({3.0f + 0.0101f * static_cast<float>(i), 0, 0});
        rec.UpdateRecord();
        EXPECT_LE(rec.PosList.size(), 15u);
    }
    EXPECT_EQ(rec.PosList.size(), 15u);
    EXPECT_NEAR(rec.GetFirstPos().x, 3.0f + 0.0101f * 6.0f, 1e-5f);  // oldest dropped first
    EXPECT_NEAR(rec.GetLastPos().x, 3.0f + 0.0101f * 20.0f, 1e-5f);
    rec.ClearRecord();
    EXPECT_TRUE(rec.PosList.empty());

    // RecordTarget is not cleared by the test, so the recorder has to notice by itself that the
    // object is gone.
    world.engine().DestroyImmediate(target);
    rec.UpdateRecord();  // target gone: nothing
    EXPECT_TRUE(rec.PosList.empty());
}

TEST(MoveSpeedSpring, Defaults) {
    MoveSpeedSpring s;
    EXPECT_EQ(s.SpringStartDistance, 1.0f);
    EXPECT_EQ(s.SpringEndDistance, 0.1f);
    EXPECT_EQ(s.MaxSpeed, 2.0f);
    // An update with no further setup must leave the speed at 0.
    s.UpdateSpeed();
    EXPECT_EQ(s.Speed(), 0.0f);
}

}  // namespace
