/*
 * Checks angle wrapping, the angle between directions, the mapping of an axis to its plane, and
 * the setting of rotations on objects. The pure functions are tested on plain values, the rest on
 * a transform in a test world. Two conventions run through the cases: some angles count clockwise
 * and others counterclockwise, and an axis value outside the enum has a defined result that
 * differs from function to function.
 */
#include "util/rotation_helper.h"

#include <gtest/gtest.h>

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

TEST(RotateAxis, ValuesRunZYX) {
    // The numbers are pinned because code that casts integers to rotateAxis would turn about
    // another axis if the enumerators were reordered.
    EXPECT_EQ(static_cast<int>(rotateAxis::z), 0);
    EXPECT_EQ(static_cast<int>(rotateAxis::y), 1);
    EXPECT_EQ(static_cast<int>(rotateAxis::x), 2);
}

TEST(RotationHelper, WrapsOnceAndTakesTheNearTurn) {
    struct Case {
        float in, wrapped, near;
    };
    // Only one turn is added or subtracted, so 800 becomes 440 and -720 becomes -360. The near
    // form then takes off 360 for wrapped values above 180 up to 360: 270 gives -90 and 360 gives
    // 0, but 440 stays as it is.
    for (const Case& c :
         {Case{-30, 330, -30}, Case{400, 40, 40}, Case{800, 440, 440}, Case{270, 270, -90},
          Case{-200, 160, 160}, Case{180, 180, 180}, Case{360, 360, 0}, Case{-720, -360, -360}}) {
        EXPECT_FLOAT_EQ(RotationHelper::Get360Degree(c.in), c.wrapped) << c.in;
        EXPECT_FLOAT_EQ(RotationHelper::getNearRotation(c.in), c.near) << c.in;
    }
}

TEST(RotationHelper, DegreesFromUpInBothSenses) {
    struct Case {
        Vector2 dir;
        float ccw, cw;
    };
    // Zero is straight up. The two senses add up to 360 except at up itself, where both are 0. A
    // zero or nearly zero vector has no direction and also gives 0.
    for (const Case& c :
         {Case{{0, 1}, 0, 0}, Case{{1, 0}, 270, 90}, Case{{-1, 0}, 90, 270}, Case{{0, -1}, 180, 180},
          Case{{1, 1}, 315, 45}, Case{{0, 0}, 0, 0}, Case{{0.0000005f, 0}, 0, 0}}) {
        EXPECT_NEAR(RotationHelper::getDegreeFromZero(c.dir, false), c.ccw, kEps)
            << c.dir.x << "," << c.dir.y;
        EXPECT_NEAR(RotationHelper::getDegreeFromZero(c.dir, true), c.cw, kEps) << c.dir.x << "," << c.dir.y;
    }
    // The result is the second counterclockwise angle minus the first, 90 - 270 = -180. The next
    // case, 270 - 0, stays 270 instead of becoming -90.
    EXPECT_NEAR(RotationHelper::getFaceToRotation({1, 0}, {-1, 0}), -180, kEps);
    EXPECT_NEAR(RotationHelper::getFaceToRotation({0, 1}, {1, 0}), 270, kEps) << "not normalised";
}

TEST(RotationHelper, VectorAnglesAreClockwise) {
    // Measured clockwise from the first vector to the second: up to right is 90, up to left is
    // 270, or -90 in the signed form.
    EXPECT_NEAR(RotationHelper::VectorAngle_360({0, 1}, {1, 0}), 90, kEps);
    EXPECT_NEAR(RotationHelper::VectorAngle_360({0, 1}, {-1, 0}), 270, kEps);
    EXPECT_NEAR(RotationHelper::VectorAngle_180_m180({0, 1}, {-1, 0}), -90, kEps);
    EXPECT_NEAR(RotationHelper::VectorAngle_180_m180({0, 1}, {1, 0}), 90, kEps);
    EXPECT_NEAR(RotationHelper::VectorAngle_360({0, 1}, {0, 1}), 0, kEps);
    // RotateVec2 turns counterclockwise for positive degrees, opposite to the VectorAngle
    // functions, so an angle taken from those must be negated before it is passed here.
    ExpectVec(RotationHelper::RotateVec2({0, 1}, 90), {-1, 0});
    ExpectVec(RotationHelper::RotateVec2({1, 0}, -90), {0, -1});
}

TEST(RotationHelper, PlanesOfTheAxes) {
    // The named axis drops out and the other two components keep their x, y, z order, so axis y
    // leaves (x, z).
    ExpectVec(RotationHelper::Get2DVecByAxis(rotateAxis::x, {1, 2, 3}), {2, 3});
    ExpectVec(RotationHelper::Get2DVecByAxis(rotateAxis::y, {1, 2, 3}), {1, 3});
    ExpectVec(RotationHelper::Get2DVecByAxis(rotateAxis::z, {1, 2, 3}), {1, 2});
    // An unknown axis falls back to the z plane when reading, while Add2dDirByRotateAxis below
    // returns the position unchanged.
    ExpectVec(RotationHelper::Get2DVecByAxis(static_cast<rotateAxis>(7), {1, 2, 3}), {1, 2});
    // The 2D pair goes to x and z: 1 + 10 and 3 + 20, with the height 2 untouched.
    ExpectVec(RotationHelper::Add2dDirByRotateAxis(rotateAxis::y, {1, 2, 3}, {10, 20}), {11, 2, 23});
    ExpectVec(RotationHelper::Add2dDirByRotateAxis(rotateAxis::x, {1, 2, 3}, {10, 20}), {1, 12, 23});
    ExpectVec(RotationHelper::Add2dDirByRotateAxis(static_cast<rotateAxis>(7), {1, 2, 3}, {10, 20}),
              {1, 2, 3});
    // Set overwrites the two components of the plane where Add sums them; the component along the
    // axis is kept in both.
    ExpectVec(RotationHelper::Set2dPosByRotateAxis(rotateAxis::y, {1, 2, 3}, {10, 20}), {10, 2, 20});
    ExpectVec(RotationHelper::Set2dPosByRotateAxis(rotateAxis::z, {1, 2, 3}, {10, 20}), {10, 20, 3});
    ExpectVec(RotationHelper::Set2dPosByRotateAxis(rotateAxis::x, {1, 2, 3}, {10, 20}), {1, 10, 20});
}

class RotationOnObjects : public ::testing::Test {
protected:
    engine::testing::TestWorld world;
    engine::Transform* t = world.Create("Turned")->transform();
};

TEST_F(RotationOnObjects, SetRotationByAxisWritesOrTurns) {
    t->SetLocalEulerAngles({10, 20, 30});
    // With false the other two angles are kept.
    RotationHelper::SetRotationZ(t, 45, false);
    ExpectVec(t->localEulerAngles(), {10, 20, 45});
    // With true they are cleared: x 10 and z 45 both become 0.
    RotationHelper::SetRotationY(t, 50, true);
    ExpectVec(t->localEulerAngles(), {0, 50, 0});
    RotationHelper::SetRotation(t, 15);
    ExpectVec(t->localEulerAngles(), {0, 50, 15});

    // x turns about the local x axis by the difference: from Euler (30, 50, 0) a
    // target of 60 is a turn of 30, the same as writing Euler x 60 here.
    t->SetLocalEulerAngles({30, 50, 0});
    RotationHelper::SetRotationX(t, 60, true);  // clearOld has no effect on x
    ExpectVec(t->localEulerAngles(), {60, 50, 0});
    EXPECT_NEAR(RotationHelper::GetlocalEulerAnglesByAxis(rotateAxis::x, t), 60, kEps);
    EXPECT_NEAR(RotationHelper::GetlocalEulerAnglesByAxis(rotateAxis::y, t), 50, kEps);
    // An unknown axis reads as 0, and setting it on the next line changes nothing.
    EXPECT_NEAR(RotationHelper::GetlocalEulerAnglesByAxis(static_cast<rotateAxis>(5), t), 0, kEps);
    RotationHelper::SetRotationByAxis(static_cast<rotateAxis>(5), t, 99, true);
    ExpectVec(t->localEulerAngles(), {60, 50, 0});
    RotationHelper::SetRotationZ(nullptr, 1, true);  // no object: nothing
}

TEST_F(RotationOnObjects, XTurnsByTheDifferenceFromTheAngleItReads) {
    // Past 90 the Euler reading folds (x 120 reads as 60 with y and z at 180),
    // so a second call with the same target turns on by 60: the rotation is
    // relative to what is read, never an absolute write of Euler x.
    t->SetLocalEulerAngles({0, 0, 0});
    RotationHelper::SetRotationX(t, 120, false);
    // Compared as a direction because the Euler reading is ambiguous past 90. Forward pitched by
    // 120 degrees is (0, -sin 120, cos 120) = (0, -0.866, -0.5).
    ExpectVec(t->localRotation() * Vector3::forward(), {0, -0.8660254f, -0.5f});
    ASSERT_NEAR(t->localEulerAngles().x, 60, kEps);
    RotationHelper::SetRotationX(t, 120, false);
    ExpectVec(t->localRotation() * Vector3::forward(), {0, 0, -1});
}

TEST_F(RotationOnObjects, LerpRotateToTurnsPartWayTowardsThePoint) {
    t->SetPosition({0, 0, 0});
    // The object starts out facing +z and the target lies along +x, a yaw of 90, so half the way
    // is 45.
    RotationHelper::LerpRotateTo(t, {10, 0, 0}, 0.5f);
    EXPECT_NEAR(t->eulerAngles().y, 45, 0.01f);
    RotationHelper::LerpRotateTo(t, {10, 0, 0}, 2.0f);  // clamped to 1
    EXPECT_NEAR(t->eulerAngles().y, 90, 0.01f);
    RotationHelper::LerpRotateTo(t, {0, 0, 0}, 1.0f);  // its own position: unchanged
    EXPECT_NEAR(t->eulerAngles().y, 90, 0.01f);
}

}  // namespace
