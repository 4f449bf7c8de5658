/*
 * Checks TimeHelper against values worked out by hand: dates formatted under a pinned time zone,
 * the millisecond part of a stopwatch span, and the fixed step under a changed time scale. The
 * time zone, StartDataTime and the time scale are shared static state, so each test sets what it
 * reads first.
 */
#include "util/time_helper.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/testing/scoped_env.h"
#include "engine/testing/test_world.h"

namespace {

/// A fixed zone for the scope of a test (POSIX form: no zone files needed);
/// the old zone is read again once TZ is back.
class ScopedZone {
public:
    explicit ScopedZone(const char* tz) : env_(std::in_place, "TZ", tz) { tzset(); }
    // reset() must come before tzset(), and the optional makes that possible: a plain member would
    // be restored only after this body, and tzset() would read the test's zone again.
    ~ScopedZone() {
        env_.reset();
        tzset();
    }

private:
    std::optional<engine::testing::ScopedEnv> env_;
};

TEST(TimeHelper, StampsReadInTheLocalZone) {
    {
        ScopedZone zone("UTC0");
        EXPECT_EQ(TimeHelper::ConvertToDate(0), "1970-01-01");
        EXPECT_EQ(TimeHelper::ConvertToDate2(1700000000), "2023-11-14 22:13:20");
    }
    {
        ScopedZone zone("XYZ-3");  // three hours east of UTC
        EXPECT_EQ(TimeHelper::ConvertToDate2(0), "1970-01-01 03:00:00");
        // 22 h plus the zone's 3 h make 25 h, so the stamp falls at 01:00 of the next day.
        EXPECT_EQ(TimeHelper::ConvertToDate2(22 * 3600), "1970-01-02 01:00:00");
        const std::tm t = TimeHelper::ConvertToDate3(86400 * 31);
        // tm_mon counts from 0, so 31 days after 1 January is month 1, February.
        EXPECT_EQ(t.tm_mon, 1);
        EXPECT_EQ(t.tm_mday, 1);
    }
}

TEST(TimeHelper, StopwatchGivesTheMillisecondsPartOfTheSpan) {
    EXPECT_EQ(TimeHelper::MinDate(), TimeHelper::DateTime{} - std::chrono::microseconds(62135596800000000LL));
    // Far from the current time, so the check below shows that the call writes the field.
    TimeHelper::StartDataTime = TimeHelper::MinDate();
    const auto start = TimeHelper::SaveAStartTime();
    EXPECT_EQ(TimeHelper::StartDataTime, start);
    // 2.5 s ago, as if SaveAStartTime had run then: the part is 500, not 2500.
    TimeHelper::StartDataTime = start - std::chrono::milliseconds(2500);
    const int ms = TimeHelper::GetPassedMilliseconds();
    EXPECT_GE(ms, 500);
    EXPECT_LT(ms, 600);
    EXPECT_GE(TimeHelper::GetPassedTS(), std::chrono::milliseconds(2500));
}

class StepCounter : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(TimeHelper, TimeScaleSetsThePhysicsStepAndZeroPausesIt) {
    engine::testing::TestWorld world(engine::testing::TestWorldOptions{0.1f, 0.02f});
    auto* counter = world.Create("Counter")->AddComponent<StepCounter>();

    TimeHelper::SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f);
    world.Step(10);  // 1 s of real time
    // Ten frames of 0.1 s at scale 0.5 are 0.5 s of game time; in steps of 0.01 s that is 50
    // calls.
    EXPECT_NEAR(counter->steps, 50, 1) << "50 steps per real second";

    TimeHelper::SetTimeScale(0.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f) << "the step keeps its length";
    const int before = counter->steps;
    world.Step(10);
    EXPECT_EQ(counter->steps, before) << "paused";

    TimeHelper::SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    world.Step(10);
    EXPECT_NEAR(counter->steps - before, 50, 1);
}

}  // namespace
