/*
 * Checks a rotator one physics step at a time, reading the angle about its axis after each step
 * and comparing the whole sequence. The expected lists show the default turn of 5 degrees per step
 * being cut short, held back or reversed by the portion, pause, delay and yoyo settings. Readings
 * pass through a quaternion and come back in [0, 360), so they are brought to a signed range
 * before they are compared. The random-start tests fix the seed and compare with the angle found
 * after the first step instead of a known number.
 */
#include "components/auto_rotation.h"

#include <gtest/gtest.h>

#include <vector>

#include "components/register_types.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"
#include "util/random_helper.h"
#include "util/rotation_helper.h"

namespace {

using engine::Vector3;

// Angle readings come back from a quaternion in [0, 360); compare the signed difference.
float Signed(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a <= -180.0f) a += 360.0f;
    // The result lies in (-180, 180]: 353 becomes -7, and 180 stays 180. Sequences that turn past
    // half a circle would wrap, so the expected angles stay below that.
    return a;
}

class AutoRotationTest : public ::testing::Test {
protected:
    AutoRotationTest() { RegisterComponentsTypes(); }

    // One frame holds one physics step at the test world's fixed times.
    std::vector<float> Angles(AutoRotation* r, int steps) {
        std::vector<float> out;
        for (int i = 0; i < steps; ++i) {
            world.Step();
            out.push_back(Signed(RotationHelper::GetlocalEulerAnglesByAxis(r->axis, r->transform())));
        }
        return out;
    }
    static void ExpectAngles(const std::vector<float>& got, const std::vector<float>& want) {
        // A length mismatch has to stop here, as the loop indexes both lists by the size of
        // `want`.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << "step " << i + 1;
    }
    engine::testing::TestWorld world;
};

TEST_F(AutoRotationTest, PlainRotationAdvancesEveryPhysicsStepAboutItsAxis) {
    struct Case {
        rotateAxis axis;
        float rotate;
    };
    for (const Case c : {Case{rotateAxis::z, 5}, Case{rotateAxis::y, -7}, Case{rotateAxis::x, 4}}) {
        auto* r = world.Create("fan")->AddComponent<AutoRotation>();
        r->axis = c.axis;
        r->rotate = c.rotate;
        // The steps add up: -7 about y gives -7, -14, -21, which only match after the signed
        // conversion.
        ExpectAngles(Angles(r, 3), {c.rotate, 2 * c.rotate, 3 * c.rotate});
        world.engine().Destroy(r->gameObject());
        world.Step();
    }
}

TEST_F(AutoRotationTest, PortionsEndExactlyThenPauseIncludingTheStepThatEndsThePause) {
    auto* r = world.Create("fan")->AddComponent<AutoRotation>();
    r->IsWaitRotate = true;
    // 12 is not a multiple of the 5-degree step, so the third step must be cut to 2 for the
    // portion to end exactly.
    r->MoveRoate = -12;  // its magnitude is used
    r->WaitRotateLastTime = 0.04f;  // two steps of 0.02
    // 5, 5, 2 (the rest of the portion), pause, pause, then the next portion.
    ExpectAngles(Angles(r, 9), {5, 10, 12, 12, 12, 17, 22, 24, 24});
}

TEST_F(AutoRotationTest, YoyoTurnsBackAfterASwingOfMoreThanItsSize) {
    auto* r = world.Create("gate")->AddComponent<AutoRotation>();
    r->IsYOYORotate = true;
    // The turn comes once the swing exceeds 12, at 15 and not at 10. The way back is measured
    // afresh from there, so it also runs 15 degrees and ends at 0.
    r->YoyoRoate = 12;
    ExpectAngles(Angles(r, 9), {5, 10, 15, 10, 5, 0, 5, 10, 15});
}

TEST_F(AutoRotationTest, DelayHoldsTheFirstSteps) {
    auto* r = world.Create("fan")->AddComponent<AutoRotation>();
    r->delayTime = 0.03f;  // two steps: 0.03 -> 0.01 -> -0.01
    ExpectAngles(Angles(r, 3), {0, 0, 5});
}

TEST_F(AutoRotationTest, KeepsTheStartAngleOfTheObject) {
    auto* obj = world.Create("blade");
    obj->transform()->SetLocalEulerAngles(Vector3(0, 0, 40));
    auto* r = obj->AddComponent<AutoRotation>();
    // The rotation is added to the 40 degrees the object was given, instead of starting from zero.
    ExpectAngles(Angles(r, 2), {45, 50});
}

TEST_F(AutoRotationTest, RandomStartThenDestroyAtStartKeepsTheRandomAngleAndSpinsNothing) {
    // A fixed seed makes the random angle the same on each run.
    RandomHelper::SetSeed(7);
    auto* obj = world.Create("blade");
    obj->transform()->SetLocalEulerAngles(Vector3(10, 0, 0));
    auto* r = obj->AddComponent<AutoRotation>();
    r->StartRandomRotate = true;
    r->destroyAtStart = true;
    world.Step();
    // Taken after the first step, when the random angle has been applied; the three steps below
    // must leave it alone.
    const float after = obj->transform()->localEulerAngles().z;
    world.Step(3);
    EXPECT_EQ(obj->GetComponent<AutoRotation>(), nullptr);
    EXPECT_NEAR(obj->transform()->localEulerAngles().z, after, 1e-3f);
    EXPECT_GT(after, 0.5f);  // RangeInt(1, 360) adds at least a degree
    EXPECT_NEAR(obj->transform()->localEulerAngles().x, 10, 1e-3f);  // the other angles are kept
}

TEST_F(AutoRotationTest, RandomStartWithoutDestroySpinsOnFromTheRandomAngle) {
    RandomHelper::SetSeed(3);
    auto* obj = world.Create("blade");
    auto* r = obj->AddComponent<AutoRotation>();
    r->StartRandomRotate = true;
    world.Step();
    const float first = obj->transform()->localEulerAngles().z;
    world.Step();
    // The signed difference copes with a pass through 360: from 358 to 3 is -355, which becomes 5.
    EXPECT_NEAR(Signed(obj->transform()->localEulerAngles().z - first), 5, 1e-3f);
    // Had the random angle been overwritten, the first step would have ended at 5 degrees, so a
    // reading near 5 means it was lost.
    EXPECT_FALSE(std::fabs(Signed(first - 5)) < 0.5f) << "the random start angle was lost";
}

}  // namespace
