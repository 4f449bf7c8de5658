/*
 * Runs the path movers and the distance follower in a simulated world and checks where their
 * objects stand after a known number of frames. A test adds a component, sets its fields and only
 * then steps, since the first step already works from those settings. On the frame that ends a
 * leg, the object is set exactly on the point, the pauses are loaded and a finished lap is
 * counted, so the expected frame numbers hang on that order. A mover that has no laps left, or
 * lacks the points or angles it needs, disables itself, which the tests read through enabled().
 */
#include "components/auto_move.h"

#include <gtest/gtest.h>

#include <cmath>

#include "components/auto_lock_distance.h"
#include "components/auto_move_3d.h"
#include "components/register_types.h"
#include "core/compment_helper.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Compares axis by axis within 0.001; `what` is printed on failure to tell several checks in one
// test apart.
void ExpectPos(Vector3 got, Vector3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// Frames of 0.25 s keep the leg arithmetic exact in float.
class AutoMoveTest : public ::testing::Test {
protected:
    AutoMoveTest() : world(engine::testing::TestWorldOptions(0.25f, 0.25f)) { RegisterComponentsTypes(); }
    // Other settings keep their defaults, under which a leg lasts 1 s, four frames of this world.
    AutoMove* Make(std::vector<Vector2> points) {
        auto* m = world.Create("platform")->AddComponent<AutoMove>();
        m->posList = std::move(points);
        return m;
    }
    Vector3 Pos(AutoMove* m) { return m->transform()->localPosition(); }
    engine::testing::TestWorld world;
};

TEST_F(AutoMoveTest, LegSnapsOnTheLastFrameAndTheLapPauseRunsBeforeThePointPause) {
    auto* m = Make({{4, 0}, {4, 4}});
    m->enddelayTime = 0.5f;
    m->oneMoveWaiteTime = 0.25f;
    world.Step(2);
    ExpectPos(Pos(m), Vector3(2, 0, 0), "half way");
    world.Step(2);  // 1 s: the snap frame
    ExpectPos(Pos(m), Vector3(4, 0, 0), "snapped");
    world.Step();  // the point pause
    ExpectPos(Pos(m), Vector3(4, 0, 0));
    world.Step(4);
    ExpectPos(Pos(m), Vector3(4, 4, 0), "second point");
    // The index has already wrapped to the first point on the frame that reached the last one.
    EXPECT_EQ(m->PosIndex, 0);
    EXPECT_FLOAT_EQ(m->delayTime, 0.5f);  // lap end pause set on the snap frame
    EXPECT_FLOAT_EQ(m->oneMoveWaiteTime_Left, 0.25f);
    // 0.5 s of lap pause takes two frames of 0.25 s, during which the point pause must not be used
    // up as well.
    world.Step(2);  // the lap pause runs first, the point pause untouched
    EXPECT_LE(m->delayTime, 0.0f);
    EXPECT_FLOAT_EQ(m->oneMoveWaiteTime_Left, 0.25f);
    world.Step();  // then the point pause
    ExpectPos(Pos(m), Vector3(4, 4, 0));
    world.Step();  // moving again, towards the first point
    // The first moving frame covers a quarter of the leg from (4, 4) to (4, 0), one unit, so y is
    // 3.
    ExpectPos(Pos(m), Vector3(4, 3, 0));
}

TEST_F(AutoMoveTest, LoopCountsLapsThenDisablesOnTheLastPoint) {
    struct Case {
        int loop;
        int laps;
    };
    // Loop is the number of laps, and zero or a negative number still gives one. With three
    // one-frame legs, Loop 2 is enabled after 5 frames and off after the 6th.
    for (const Case c : {Case{2, 2}, Case{1, 1}, Case{0, 1}, Case{-3, 1}}) {
        auto* m = Make({{1, 0}, {2, 0}, {3, 0}});
        m->oneMoveDruation = 0.25f;  // one frame per leg
        m->Loop = c.loop;
        world.Step(3 * c.laps - 1);
        EXPECT_TRUE(m->enabled()) << "loop " << c.loop;
        world.Step();
        EXPECT_FALSE(m->enabled()) << "loop " << c.loop;
        // Loop ends at 0 even when it started at -3.
        EXPECT_EQ(m->Loop, 0);
        ExpectPos(Pos(m), Vector3(3, 0, 0));
        // Further frames must not move the object once the component is off.
        world.Step(3);
        ExpectPos(Pos(m), Vector3(3, 0, 0));
        world.engine().Destroy(m->gameObject());
        world.Step();
    }
}

TEST_F(AutoMoveTest, ClosedPathEndsEachLapOnTheStart) {
    auto* m = Make({{1, 0}, {1, 1}});
    m->transform()->SetLocalPosition(Vector3(0, 0, 7));
    m->isClosePath = true;
    m->oneMoveDruation = 0.25f;
    world.Step(3);
    ExpectPos(Pos(m), Vector3(0, 0, 7));
    // The start position was appended as a third point, so a lap has three legs of one frame and
    // ends where it began.
    ASSERT_EQ(m->posList.size(), 3u);
    // The flag is cleared once the path is closed, which keeps the start from being appended a
    // second time.
    EXPECT_FALSE(m->isClosePath);
}

TEST_F(AutoMoveTest, AxisYMovesInXZAndKeepsY) {
    auto* m = Make({{3, 4}});
    m->axis = rotateAxis::y;
    m->transform()->SetLocalPosition(Vector3(0, 9, 0));
    m->oneMoveDruation = 0.5f;
    world.Step(2);
    // With axis y the second number of a point is used as z: (3, 4) leads to x 3 and z 4, while
    // the height of 9 stays.
    ExpectPos(Pos(m), Vector3(3, 9, 4));
}

TEST_F(AutoMoveTest, LockYKeepsThePathOnTheStartLine) {
    auto* m = Make({{1, 2}, {3, 7}});
    m->transform()->SetLocalPosition(Vector3(0, 5, 0));
    m->LockY = true;
    world.Step();
    // The stored points themselves are rewritten with the object's starting y of 5, in place of 2
    // and 7.
    EXPECT_EQ(m->posList[0], Vector2(1, 5));
    EXPECT_EQ(m->posList[1], Vector2(3, 5));
}

TEST_F(AutoMoveTest, ConstantSpeedTakesDistanceOverSpeedAndFallsBackForABadSpeed) {
    auto* m = Make({{10.4f, 0}});
    m->IsFireFlyMove = true;
    world.Step();
    // The duration is the distance divided by the speed: 10.4 units in 2 s correspond to a default
    // speed of 5.2 units per second.
    EXPECT_NEAR(m->nextOneMoveDruation, 2.0f, 1e-5f);
    auto* bad = Make({{10.4f, 0}});
    bad->IsFireFlyMove = true;
    // Dividing by this speed would give no usable duration, so the leg takes oneMoveDruation
    // instead.
    bad->FireFlyMoveSpeed = 0;
    bad->oneMoveDruation = 0.5f;
    world.Step();
    EXPECT_FLOAT_EQ(bad->nextOneMoveDruation, 0.5f);
}

TEST_F(AutoMoveTest, TurnsTowardsTheAngleOfEachPoint) {
    auto* m = Make({{1, 0}});
    m->IshaveRotation = true;
    m->rotationList = {90};
    m->oneMoveDruation = 1.0f;
    world.Step(2);
    // Two frames are half of the 1 s leg, so the turn is half of 90 degrees.
    EXPECT_NEAR(m->transform()->localEulerAngles().z, 45, 1e-3f);
}

TEST_F(AutoMoveTest, MissingPointsOrAnglesDisableWithoutMoving) {
    auto* none = Make({});
    auto* shortAngles = Make({{1, 0}, {2, 0}});
    shortAngles->IshaveRotation = true;
    // One angle for two points is too few; the component switches off before its first move rather
    // than read past the list.
    shortAngles->rotationList = {10};
    world.Step(3);
    EXPECT_FALSE(none->enabled());
    EXPECT_FALSE(shortAngles->enabled());
    ExpectPos(Pos(shortAngles), Vector3(0, 0, 0));
}

TEST_F(AutoMoveTest, ZeroDurationArrivesAtOnceEvenAtZeroFrameTime) {
    // In a world whose frame time is zero no time ever passes, so the arrival cannot depend on
    // elapsed time catching up, and 0 / 0 must not reach the position.
    engine::testing::TestWorld still(engine::testing::TestWorldOptions(0.0f, 0.02f));
    auto* m = still.Create("p")->AddComponent<AutoMove>();
    m->posList = {{2, 3}};
    m->oneMoveDruation = 0;
    m->Loop = 1;
    still.Step();
    ExpectPos(m->transform()->localPosition(), Vector3(2, 3, 0));
    EXPECT_FALSE(m->enabled());
}

TEST_F(AutoMoveTest, TakesItsPointsFromATweenPathAndMovesInWorldSpace) {
    auto* parent = world.Create("rig");
    // The offset parent tells the two spaces apart: if the path's world points were taken as local
    // ones, the first would land at x 21 instead of 11.
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    auto* obj = world.Create("firefly", parent);
    obj->AddComponent<engine::TweenPath>()->wps = {Vector3(11, 1, 5), Vector3(12, 2, 5)};
    auto* m = obj->AddComponent<AutoMove>();
    m->IsUseDoPath = true;
    m->oneMoveDruation = 0.25f;
    world.Step();
    ASSERT_EQ(m->posList.size(), 2u);
    // Only x and y come from the path; its z of 5 is dropped and the object's own 0 stays.
    ExpectPos(obj->transform()->position(), Vector3(11, 1, 0));
    world.Step();
    // The path component is removed once its points have been copied, so it no longer drives the
    // same object.
    EXPECT_EQ(obj->GetComponent<engine::TweenPath>(), nullptr);
}

TEST_F(AutoMoveTest, RemoveAllAutoMoveStripsAutoMoveAndAutoLockDistance) {
    auto* obj = world.Create("door");
    obj->AddComponent<AutoMove>()->posList = {{1, 0}};
    obj->AddComponent<AutoLockDistance>();
    CompmentHelper::RemoveAllAutoMove(obj->transform());
    // The removal is checked after a frame, when the destroyed components are really gone.
    world.Step();
    EXPECT_EQ(obj->GetComponent<AutoMove>(), nullptr);
    EXPECT_EQ(obj->GetComponent<AutoLockDistance>(), nullptr);
}

TEST_F(AutoMoveTest, AutoMove3DGoesStraightToEachPointAndClosesItsPath) {
    auto* obj = world.Create("drone");
    obj->transform()->SetLocalPosition(Vector3(0, 0, 0));
    auto* m = obj->AddComponent<AutoMove3D>();
    m->posList = {Vector3(4, 4, 4)};
    m->isClosePath = true;
    m->Loop = 1;
    world.Step(2);
    ExpectPos(obj->transform()->localPosition(), Vector3(2, 2, 2));
    world.Step(2);
    ExpectPos(obj->transform()->localPosition(), Vector3(4, 4, 4));
    // The way back to the appended start takes four frames. After three of them the lap is still
    // open; the fourth arrives and ends the only lap.
    world.Step(3);
    EXPECT_TRUE(m->enabled());
    world.Step();
    ExpectPos(obj->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_FALSE(m->enabled());
    auto* empty = world.Create("e")->AddComponent<AutoMove3D>();
    world.Step();
    EXPECT_FALSE(empty->enabled());
}

class AutoLockDistanceTest : public ::testing::Test {
protected:
    AutoLockDistanceTest() { RegisterComponentsTypes(); }
    engine::testing::TestWorld world;
};

TEST_F(AutoLockDistanceTest, ClosesAFifthOfTheGapPerStepDownToTheDistance) {
    auto* target = world.Create("pointer");
    target->transform()->SetPosition(Vector3(1, 0, 0));
    auto* pet = world.Create("pet");
    pet->AddComponent<AutoLockDistance>()->target = engine::Ref<engine::SceneObject>(target);
    world.Step();
    // A fifth of the gap of 1 is 0.2; the next step takes a fifth of the remaining 0.8, which adds
    // 0.16 and gives 0.36.
    EXPECT_NEAR(pet->transform()->position().x, 0.2f, 1e-5f);
    world.Step();
    EXPECT_NEAR(pet->transform()->position().x, 0.36f, 1e-5f);
    // The gap shrinks by the factor 0.8 per step: after five steps it is 0.328, still outside 0.3,
    // and after six 0.262. The pet has therefore settled well within these steps.
    world.Step(20);
    const float x = pet->transform()->position().x;
    EXPECT_GE(1 - x, 0.24f);  // stops at the first step inside 0.3: the gap then is over 0.24
    EXPECT_LE(1 - x, 0.3f);
    world.Step(5);
    EXPECT_FLOAT_EQ(pet->transform()->position().x, x);
    world.engine().Destroy(target);
    world.Step(3);
    // Without its target the follower removes itself, while the pet's object stays.
    EXPECT_EQ(pet->GetComponent<AutoLockDistance>(), nullptr);
}

}  // namespace
