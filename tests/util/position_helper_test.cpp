/*
 * Checks the conversions between world and screen units, the yaw, distance and area helpers, and
 * the stepping of MoveHelper. The fixture gives each test a new world with one transform in it and
 * resets AppConfig afterwards, because the conversion rate follows static settings that the first
 * test changes. Expected values are small enough to work out by hand, and vectors are compared
 * component by component within kEps.
 */
#include "util/position_helper.h"

#include <gtest/gtest.h>

#include "data/app_config.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kEps = 1e-3f;

void ExpectVec(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
}
void ExpectVec(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.z, want.z, kEps);
}

class PositionHelperTest : public ::testing::Test {
protected:
    // AppConfig is static and outlives the fixture. Without the reset, the rate of 200 set in the
    // first test would carry over and double the screen distances expected further down.
    void TearDown() override { AppConfig::Reset(); }
    engine::testing::TestWorld world;
    // Must stay below world: members are initialised in declaration order, and this initialiser
    // already uses it.
    engine::Transform* t = world.Create("Placed")->transform();
};

TEST_F(PositionHelperTest, ScreenUnitsFollowTheConfigurationOnEveryCall) {
    EXPECT_FLOAT_EQ(PositionHelper::WorldToScreenRate(), 100.0f);
    t->SetPosition({1.5f, -2.0f, 4.0f});
    ExpectVec(PositionHelper::GetPos(t), {150, -200});
    ExpectVec(PositionHelper::GetPos(t->gameObject()), {150, -200});
    // SetPos also writes z: the 4 set above becomes 0.
    PositionHelper::SetPos(t, {150, -200});
    ExpectVec(t->position(), {1.5f, -2.0f, 0.0f});

    // Camera fitting changes both values; nothing is cached.
    AppConfig::SCREEN_HEIGHT = 1920;
    AppConfig::CameraSize = 4.8f;
    // 1920 / (2 * 4.8) = 200 screen units per world unit, and the inverse rate is 1 / 200 = 0.005.
    EXPECT_FLOAT_EQ(PositionHelper::WorldToScreenRate(), 200.0f);
    EXPECT_FLOAT_EQ(PositionHelper::ScreenToWorldToRate(), 0.005f);
    ExpectVec(PositionHelper::GetPos(t), {300, -400});
    ExpectVec(PositionHelper::GetWorldPos({100, 50}), {0.5f, 0.25f, 0});
    ExpectVec(PositionHelper::GetGameMapPos({1, 2}), {200, 400, 0});
    // 200 * 0.005 = 1 goes into x alone; y keeps its -2.
    PositionHelper::SetPosX(t, 200);
    ExpectVec(t->position(), {1.0f, -2.0f, 0.0f});
    PositionHelper::SetPosY(t, 100);
    ExpectVec(t->position(), {1.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(PositionHelper::GetScreenPosY(t), 100.0f);
}

TEST_F(PositionHelperTest, OutOfScreenBoundsAreNotSymmetric) {
    struct Case {
        Vector2 p;
        bool out;
    };
    // The upper edges are pinned exactly, with 660 and 940 still inside. The lower ones are only
    // bracketed: x between -600 and -560, y between -900 and -840.
    for (const Case& c : {Case{{-600, 0}, true}, Case{{600, 0}, false}, Case{{660, 0}, false},
                          Case{{661, 0}, true}, Case{{-560, 0}, false}, Case{{0, 940}, false},
                          Case{{0, 941}, true}, Case{{0, -900}, true}, Case{{0, -840}, false}})
        EXPECT_EQ(PositionHelper::IsPosOutOfScreen(c.p), c.out) << c.p.x << "," << c.p.y;
}

TEST_F(PositionHelperTest, YawFacingAndFaceDirection) {
    // Yaw is measured from +z towards +x and ignores height, so the y of 5 changes nothing.
    // Results stay positive: -x gives 270, not -90.
    EXPECT_NEAR(PositionHelper::FactToRatationY({0, 0, 0}, {1, 5, 0}), 90, kEps);
    EXPECT_NEAR(PositionHelper::FactToRatationY({0, 0, 0}, {-1, 0, 0}), 270, kEps);
    EXPECT_NEAR(PositionHelper::FactToRatationY({0, 0, 0}, {0, 0, 1}), 0, kEps);
    t->SetLocalEulerAngles({0, 0, 90});
    ExpectVec(PositionHelper::GetFaceDir(t), {-1, 0});
    ExpectVec(PositionHelper::GetXZDir({1, 9, 1}, {4, 0, 5}), {0.6f, 0.8f});
}

TEST_F(PositionHelperTest, DistancesAndAreas) {
    EXPECT_FALSE(PositionHelper::IsNeedMoveXZ({0, 0, 0}, {0, 50, 0}, 0.1f));
    EXPECT_TRUE(PositionHelper::IsNeedMove({0, 0, 0}, {0, 50, 0}, 0.1f));
    EXPECT_TRUE(PositionHelper::IsNeedMoveXZ({0, 0, 0}, {0, 0, 0.2f}, 0.1f));
    EXPECT_FLOAT_EQ(PositionHelper::GetXZDistance({0, 7, 0}, {3, -1, 4}), 5.0f);
    // The larger of the two axis differences counts, max(3, 2) = 3, not their sum.
    EXPECT_FLOAT_EQ(PositionHelper::GetXYAbsDistance(Vector2{0, 0}, Vector2{-3, 2}), 3.0f);
    ExpectVec(PositionHelper::AddXZDir({1, 2, 3}, {10, 20}), {11, 2, 23});
    auto* other = world.Create("Other")->transform();
    other->SetPosition({0.3f, 0.4f, 0});
    t->SetPosition({0, 0, 9});
    // The z of 9 is ignored: sqrt(0.3² + 0.4²) = 0.5 world units, times 100.
    EXPECT_NEAR(PositionHelper::GetDistance(t, other), 50.0f, kEps) << "in screen units";
    EXPECT_NEAR(PositionHelper::GetXYAbsDistance(t, other), 40.0f, kEps);
    // The arguments are centre and full size, so a size of 2 reaches 1 to each side. The
    // min-and-max variant below takes two corners instead.
    EXPECT_TRUE(PositionHelper::IsAreaContainPos({1, 1}, {0, 0}, {2, 2})) << "edges included";
    EXPECT_FALSE(PositionHelper::IsAreaContainPos({1.01f, 0}, {0, 0}, {2, 2}));
    EXPECT_TRUE(PositionHelper::IsMinAndMaxAreaContainPos({-1, 3}, {-1, 0}, {0, 3}));
    ExpectVec(PositionHelper::GetMaxPos({1, 5}, {2, -1}), {2, 5});
    ExpectVec(PositionHelper::GetMinPos({1, 5}, {2, -1}), {1, -1});
}

TEST(MoveHelper, StepLandsOnTheTargetOrMovesBySpeed) {
    // The target is 5 away. A step of 5 or more lands on it without overshooting, while a step of
    // 1 moves by (3/5, 4/5).
    ExpectVec(MoveHelper::GetNextPos(Vector2{0, 0}, Vector2{3, 4}, 5.0f), {3, 4});
    ExpectVec(MoveHelper::GetNextPos(Vector2{0, 0}, Vector2{3, 4}, 7.0f), {3, 4});
    ExpectVec(MoveHelper::GetNextPos(Vector2{0, 0}, Vector2{3, 4}, 1.0f), {0.6f, 0.8f});
    // Start and target coincide, so there is no direction to normalise; the result must still be
    // the point itself.
    ExpectVec(MoveHelper::GetNextPos(Vector3{1, 1, 1}, Vector3{1, 1, 1}, 0.0f), {1, 1, 1});
    ExpectVec(MoveHelper::GetNextPos(Vector3{0, 0, 0}, Vector3{0, 0, -10}, 2.0f), {0, 0, -2});
}

}  // namespace
