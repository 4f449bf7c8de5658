// Patrolling characters: straight moves with short-way turns, the patrol
// orders, and the knock-down after a hit.
#include <gtest/gtest.h>

#include <vector>

#include "components/auto_move_hero.h"
#include "components/hero_move_to.h"
#include "components/register_types.h"
#include "core/fuction_delay_run.h"
#include "core/game_handler.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector3;

// Frames of 0.25 s keep the move arithmetic exact in float.
class PatrolTest : public ::testing::Test {
protected:
    // The first option is the frame time and the second the physics step; equal values give one
    // physics step in each frame.
    PatrolTest() : world(engine::testing::TestWorldOptions(0.25f, 0.25f)) { RegisterComponentsTypes(); }
    float Yaw(engine::SceneObject* o) { return o->transform()->localEulerAngles().y; }
    engine::testing::TestWorld world;
};

TEST_F(PatrolTest, AFifteenUnitMoveTakesTwoSecondsAndEndsExactlyOnThePoint) {
    auto* obj = world.Create("hero");
    obj->transform()->SetPosition(Vector3(1, 0, 0));
    auto* mover = obj->AddComponent<HeroMoveTo>();
    int arrivals = 0;
    // The callback counts arrivals, so the test can tell a single call at the end from one
    // repeated in later frames.
    mover->MoveEndCall = std::make_shared<GameHandler>(std::function<void()>([&] { ++arrivals; }));
    const Vector3 end(10, 0, 12);  // 15 from (1, 0, 0)
    mover->StartMove(end);
    EXPECT_FLOAT_EQ(mover->MoveTime, 2.0f);
    // Four frames are 1 s, half of the move, so x has gone from 1 to 1 + 9 / 2 = 5.5.
    world.Step(4);
    EXPECT_NEAR(obj->transform()->position().x, 5.5f, 1e-4f);
    // Seven frames make 1.75 s, so the hero is still on its way; the eighth completes the 2 s and
    // places it exactly on the point.
    world.Step(3);
    EXPECT_EQ(arrivals, 0);
    world.Step();
    EXPECT_EQ(obj->transform()->position(), end);
    EXPECT_EQ(arrivals, 1);
    world.Step(3);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(PatrolTest, TurnsTakeTheShortWayAndBackMovesFaceAway) {
    // Each case gives a start yaw, a point to turn to from the origin, and the expected end and
    // size of the turn. The first two cross the 0/360 seam in opposite directions, where a plain
    // difference would turn 340 degrees instead of 20. The third moves backwards towards +x, so it
    // faces 270 instead of 90.
    struct Case {
        float from;
        Vector3 target;
        bool back;
        float end;   // final yaw, modulo 360
        float turn;  // degrees turned
    };
    // Targets from the origin: +z is yaw 0, +x yaw 90.
    const Vector3 at10(std::sin(10 * engine::Mathf::Deg2Rad), 0, std::cos(10 * engine::Mathf::Deg2Rad));
    const Vector3 at350(-at10.x, 0, at10.z);
    for (const Case c :
         {Case{350, at10, false, 10, 20}, Case{10, at350, false, 350, 20},
          Case{0, Vector3(1, 0, 0), true, 270, 90}, Case{90, Vector3(0, 0, 5), false, 0, 90}}) {
        auto* obj = world.Create("hero");
        obj->transform()->SetLocalEulerAngles(Vector3(0, c.from, 0));
        auto* mover = obj->AddComponent<HeroMoveTo>();
        mover->IsBackMove = c.back;
        mover->StartRotate(c.target);
        EXPECT_NEAR(std::fabs(mover->roateEnd - mover->roateStart), c.turn, 1e-3f) << "from " << c.from;
        // The default speed is 15 degrees per 0.02 s, so a turn of 90 degrees takes 90 * 0.02 / 15
        // = 0.12 s.
        EXPECT_NEAR(mover->RotateTime, c.turn * 0.02f / 15, 1e-5f);
        // Half way (the default 750 degrees per second would be done in one frame).
        mover->roateSpeed = c.turn * 0.02f / 0.5f;
        // No frame has passed since the first StartRotate, so the yaw is still c.from. The new
        // speed makes the turn last 0.5 s, which is two frames.
        mover->StartRotate(c.target);
        world.Step();
        const float mid = std::fmod(Yaw(obj) + 360, 360.0f);
        // The difference is brought into -180 to 180, halved and added to the start; the extra 360
        // keeps fmod's argument positive. For the backward case, 270 - 0 becomes -90, half is -45,
        // and 0 - 45 + 360 gives 315.
        const float wantMid = std::fmod(c.from +
                                            (c.end - c.from > 180    ? c.end - c.from - 360
                                             : c.end - c.from < -180 ? c.end - c.from + 360
                                                                     : c.end - c.from) /
                                                2 +
                                            360,
                                        360.0f);
        EXPECT_NEAR(mid, wantMid, 1e-2f) << "from " << c.from;
        world.Step();
        EXPECT_NEAR(std::fmod(Yaw(obj) + 360, 360.0f), c.end, 1e-2f) << "from " << c.from;
        world.engine().Destroy(obj);
    }
}

TEST_F(PatrolTest, ZeroLengthMoveArrivesAtOnceEvenInAFrameOfNoTime) {
    // A world of its own with a frame time of 0, so an arrival cannot come from time passing. The
    // move itself must be treated as finished.
    engine::testing::TestWorld still(engine::testing::TestWorldOptions(0.0f, 0.02f));
    auto* obj = still.Create("hero");
    obj->transform()->SetPosition(Vector3(2, 0, 3));
    obj->transform()->SetLocalEulerAngles(Vector3(0, 40, 0));
    auto* mover = obj->AddComponent<HeroMoveTo>();
    int arrivals = 0;
    mover->MoveEndCall = std::make_shared<GameHandler>(std::function<void()>([&] { ++arrivals; }));
    // The target equals the position, so there is no direction to turn to and no distance to
    // divide by the speed.
    mover->StartMove(Vector3(2, 0, 3));
    still.Step();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(obj->transform()->position(), Vector3(2, 0, 3));
    EXPECT_NEAR(obj->transform()->localEulerAngles().y, 40, 1e-3f)
        << "standing on the point keeps the facing";
    mover->moveSpeed = 0;  // no speed: arrives instead of never
    // MoveEndCall is still set from the first move, so this second arrival raises the count to 2.
    mover->StartMove(Vector3(5, 0, 3));
    still.Step();
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(obj->transform()->position(), Vector3(5, 0, 3));
}

class PatrolOrderTest : public PatrolTest {
protected:
    /// The points walked to, one per frame (each move is shorter than a frame).
    std::vector<Vector3> Walk(AutoLoopType loop, int moves) {
        // The guard is created at the origin, which is point A, so the first walk in both loop
        // types goes to B.
        auto* obj = world.Create("guard");
        auto* hero = obj->AddComponent<AutoMoveHero>();
        hero->IsUseDoPath = false;
        hero->posList = {A, B, C};
        hero->loopType = loop;
        // At this speed legs of 0.1 or 0.2 units end within one frame, and the next order is given
        // in the following one. Reading endPos after each frame therefore gives the orders one by
        // one.
        hero->moveSpeed = 1;
        std::vector<Vector3> got;
        for (int i = 0; i < moves; ++i) {
            world.Step();
            got.push_back(hero->heroMove->endPos);
        }
        world.engine().Destroy(obj);
        return got;
    }
    const Vector3 A{0, 0, 0}, B{0.1f, 0, 0}, C{0.2f, 0, 0};
};

TEST_F(PatrolOrderTest, YoyoWalksEachEndTwiceAndRestartGoesRoundTheCircuit) {
    // At an end, yoyo reverses and orders the same point again before walking back, so the indices
    // run 1, 2, 2, 1, 0, 0, 1, 2, 2. The repeated order is a move of no length. Restart wraps from
    // C to A.
    EXPECT_EQ(Walk(AutoLoopType::yoyo, 9), (std::vector<Vector3>{B, C, C, B, A, A, B, C, C}));
    EXPECT_EQ(Walk(AutoLoopType::restart, 7), (std::vector<Vector3>{B, C, A, B, C, A, B}));
}

TEST_F(PatrolOrderTest, PointsComeFromATweenPathWithYLockedAndNoPointsDisables) {
    auto* obj = world.Create("guard");
    obj->AddComponent<engine::TweenPath>()->wps = {Vector3(1, 5, 2), Vector3(3, 6, 4)};
    auto* hero = obj->AddComponent<AutoMoveHero>();
    world.Step();
    // The path's heights 5 and 6 are dropped for 0, the height the guard stands at. The path
    // component is used up: its points are copied and it is removed.
    EXPECT_EQ(hero->posList, (std::vector<Vector3>{Vector3(1, 0, 2), Vector3(3, 0, 4)}));
    EXPECT_EQ(obj->GetComponent<engine::TweenPath>(), nullptr);
    // With neither a posList nor a TweenPath there is nowhere to walk, so the component switches
    // itself off.
    auto* empty = world.Create("idle")->AddComponent<AutoMoveHero>();
    world.Step();
    EXPECT_FALSE(empty->enabled());
}

TEST(PatrolHitTest, AHitStopsTheWalkAndTurnsTheCollidersOffATenthOfASecondLater) {
    engine::testing::TestWorld world;  // frames of 0.02 s
    RegisterComponentsTypes();
    auto* obj = world.Create("guard");
    auto* own = obj->AddComponent<engine::BoxCollider>();
    auto* child = world.Create("head", obj);
    auto* childCollider = child->AddComponent<engine::SphereCollider>();
    auto* grandChild = world.Create("hat", child);
    auto* deep = grandChild->AddComponent<engine::SphereCollider>();
    auto* stars = world.Create("stars", obj);
    auto* hero = obj->AddComponent<AutoMoveHero>();
    hero->IsUseDoPath = false;
    hero->posList = {Vector3(0, 0, 10)};
    hero->stunEffect = engine::Ref<engine::SceneObject>(stars);
    // Five frames let the hero start, which hides the stars, and walk a little, so that the hit
    // really interrupts a move.
    world.Step(5);
    EXPECT_FALSE(stars->activeSelf());
    const Vector3 at = obj->transform()->position();
    hero->Hited();
    EXPECT_FALSE(hero->isMoving);
    EXPECT_TRUE(stars->activeSelf());
    // Four frames are 0.08 s after the hit, and the two more further down bring it to 0.12 s, past
    // the 0.1 s delay.
    world.Step(4);
    EXPECT_TRUE(own->enabled()) << "still on before 0.1 s";
    hero->Hited();  // ignored: no second delayed call
    EXPECT_EQ(obj->GetComponent<FuctionDelayRun>()->delayCalls.size(), 1u);
    world.Step(2);
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(childCollider->enabled());
    EXPECT_TRUE(deep->enabled()) << "only direct children";
    EXPECT_EQ(obj->transform()->position(), at) << "stays down";
    // A further second without movement shows that the patrol does not start again after the
    // colliders are off.
    world.Step(50);
    EXPECT_EQ(obj->transform()->position(), at);
}

}  // namespace
