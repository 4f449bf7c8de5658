/*
 * Checks a timer that counts spent time upwards from 0 and is over once it reaches its maximum.
 * Update advances it and clamps at the maximum, while the other setters store values as given. The
 * tests also read the stored time, mLeft, directly.
 */
#include "core/cool_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CoolTime, TenSecondsOfFixedStepsInSinglePrecision) {
    CoolTime t(10.0f);
    for (int i = 0; i < 499; ++i)
        t.Update(0.02f);
    EXPECT_FALSE(t.IsColdDown()) << t.mLeft;
    // Step 500 brings the float sum to the maximum despite rounding, and clamping makes the result
    // exactly 10.
    t.Update(0.02f);
    EXPECT_TRUE(t.IsColdDown());
    EXPECT_EQ(t.GetLeftTime(), 10.0f);
}

TEST(CoolTime, AdvanceClampsAtTheMaximumAndStopsThere) {
    CoolTime t(1.0f);
    t.mLeft = 0.6f;
    // 0.6 + 0.6 = 1.2, which is cut to 1.
    t.Update(0.6f);
    EXPECT_EQ(t.mLeft, 1.0f);
    EXPECT_TRUE(t.IsColdDown());
    t.Update(0.6f);
    EXPECT_EQ(t.mLeft, 1.0f);
    EXPECT_EQ(t.GetRate(), 1.0f);
}

TEST(CoolTime, AccessorsMeanSpentNotRemaining) {
    CoolTime t(5.0f);
    t.Update(2.0f);
    EXPECT_EQ(t.GetLeftTime(), 2.0f);
    EXPECT_EQ(t.GetCoolTimeLeft(), 3.0f);
    EXPECT_FLOAT_EQ(t.GetRate(), 0.4f);
    EXPECT_EQ(t.GetMaxTime(), 5.0f);
}

TEST(CoolTime, EndIntoAndReset) {
    CoolTime t(3.0f);
    t.EndCoolDown();
    EXPECT_TRUE(t.IsColdDown());
    t.IntoCoolDown(0.0f);
    EXPECT_FALSE(t.IsColdDown());
    // IntoCoolDown and ResetCoolTime store what they get, unclamped.
    t.IntoCoolDown(7.0f);
    EXPECT_EQ(t.mLeft, 7.0f);
    EXPECT_GT(t.GetRate(), 1.0f);
    t.ResetCoolTime(4.0f, 0.0f);
    EXPECT_EQ(t.GetMaxTime(), 4.0f);
    EXPECT_EQ(t.GetLeftTime(), 0.0f);
    EXPECT_FALSE(t.IsColdDown());
    t.Update(-1.0f);  // a negative step moves a running timer back
    EXPECT_EQ(t.mLeft, -1.0f);
}

TEST(CoolTime, ZeroOrNegativeMaximumIsOverFromTheStart) {
    CoolTime zero(0.0f), negative(-1.0f);
    EXPECT_TRUE(zero.IsColdDown());
    EXPECT_TRUE(negative.IsColdDown());
    // A finished timer does not advance, so the spent time stays 0 and the rate is 0 / 0.
    zero.Update(1.0f);
    EXPECT_EQ(zero.mLeft, 0.0f);
    EXPECT_TRUE(std::isnan(zero.GetRate()));
}

}  // namespace
