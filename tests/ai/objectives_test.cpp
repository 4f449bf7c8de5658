/*
 * Drives the objective manager and its patrol, move and attack objectives by hand, without a
 * brain. A test makes an enemy, steps once so that the manager registers its objectives and starts
 * the patrol, then switches with ChangeObjective and steps again. Positions are compared frame by
 * frame against a movement of 0.15 per frame, so speed and frame length are both part of the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ai/kk_event_dispacher.h"
#include "ai/kk_objective.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "tests/ai/ai_fixture.h"

namespace {

using engine::Vector3;

class Objectives : public aitest::AiWorld {
protected:
    // The dispatcher is what the attack objective sends through. The three objectives are not
    // added here; they are present after the first step.
    kkObjectiveManager* MakeEnemy(Vector3 at = {}) {
        engine::SceneObject* o = world().Create("enemy");
        o->transform()->SetPosition(at);
        o->AddComponent<kkEventDispacher>();
        auto* m = o->AddComponent<kkObjectiveManager>();
        return m;
    }
    template <class T>
    static T* Get(kkObjectiveManager* m) {
        return m->gameObject()->GetComponent<T>();
    }
};

TEST_F(Objectives, ManagerRegistersThreeStartsPatrolAndGivesTargetsOnlyToMoveAndAttack) {
    kkObjectiveManager* m = MakeEnemy();
    // Registration and the start of the patrol happen in this step, so the checks must follow it.
    world().Step();
    ASSERT_EQ(m->objectiveDic.size(), 3u);
    EXPECT_EQ(m->objective, kkBrainObjective::patrol);
    EXPECT_TRUE(Get<kkPatrol>(m)->IsRunning());
    EXPECT_TRUE(Get<kkMoveToTarget>(m)->IsStoped());
    EXPECT_TRUE(Get<kkAttackTarget>(m)->IsStoped());
    engine::Ref<engine::SceneObject> player(world().Create("player"));
    m->ChangeObjective(kkBrainObjective::attackTarget, player);
    // Switching stops the previous objective, so one runs at a time.
    EXPECT_EQ(m->RunningObjecive(), Get<kkAttackTarget>(m));
    EXPECT_EQ(Get<kkAttackTarget>(m)->target.get(), player.get());
    EXPECT_TRUE(Get<kkPatrol>(m)->IsStoped());
    m->ChangeObjective(kkBrainObjective::moveToTarget, player);
    EXPECT_EQ(Get<kkMoveToTarget>(m)->target.get(), player.get());
    EXPECT_TRUE(Get<kkAttackTarget>(m)->IsStoped());
    Get<kkMoveToTarget>(m)->SetParamitorObject("Target", {});  // other names change nothing
    EXPECT_EQ(Get<kkMoveToTarget>(m)->target.get(), player.get());
    m->StopAllObjective();
    EXPECT_EQ(m->RunningObjecive(), Get<kkMoveToTarget>(m));  // the last started, whatever its state
    EXPECT_TRUE(m->RunningObjecive()->IsStoped());
}

TEST_F(Objectives, PatrolStartsOnWaypointZeroAdvancesWithinOnePointFiveSpeedSquaredAndWraps) {
    engine::SceneObject* root = world().Create("path");
    const Vector3 points[] = {{0, 0, 0}, {0.3f, 0, 0}, {0.3f, 0, 0.3f}};
    // The points are raised by 5 so that the locked height of 1 clearly comes from LockedY and not
    // from the waypoints.
    for (Vector3 p : points) world().Create("wp", root)->transform()->SetPosition(p + Vector3(0, 5, 0));
    kkObjectiveManager* m = MakeEnemy({4, 0, 4});
    // Added before the first frame, so its path is already set when the manager starts the patrol.
    auto* patrol = m->gameObject()->AddComponent<kkPatrol>();
    patrol->pathObjectRoot = engine::Ref<engine::Transform>(root->transform());
    patrol->LockedY = 1.0f;
    world().Step();
    ASSERT_EQ(patrol->pathMovePos.size(), 3u);
    EXPECT_EQ(patrol->pathMovePos[1], Vector3(0.3f, 1.0f, 0.0f));  // heights locked
    // Placed on waypoint 0 at the first frame; the first step finds it within
    // reach there and heads to waypoint 1.
    EXPECT_EQ(patrol->pathMoveIndex, 1);
    // The enemy began at (4, 0, 4), so 0.15 means it was first put on waypoint 0 and then made one
    // step towards waypoint 1.
    EXPECT_NEAR(m->transform()->position().x, 0.15f, 1e-4f);
    world().Step();  // 0.3: on waypoint 1, advances to 2
    EXPECT_EQ(patrol->pathMoveIndex, 2);
    // The leg from waypoint 1 to 2 is 0.3 long, two steps of 0.15; reaching its end moves the
    // index from 2 back to 0.
    world().Step(2);
    EXPECT_EQ(patrol->pathMoveIndex, 0);  // wrapped
    const Vector3 before = m->transform()->position();
    // The empty target gives the move nothing to walk to, so any movement after this would come
    // from the patrol.
    m->ChangeObjective(kkBrainObjective::moveToTarget, {});
    world().Step(3);
    EXPECT_EQ(m->transform()->position(), before);  // a stopped patrol stays put
}

TEST_F(Objectives, PatrolWithOneWaypointSettlesOnIt) {
    engine::SceneObject* root = world().Create("path");
    world().Create("wp", root)->transform()->SetPosition({2, 0, 0});
    kkObjectiveManager* m = MakeEnemy({0, 0, 0});
    auto* patrol = m->gameObject()->AddComponent<kkPatrol>();
    patrol->pathObjectRoot = engine::Ref<engine::Transform>(root->transform());
    // With a single point the index wraps from 0 to 0. Ten frames would reveal an enemy that
    // overshoots and swings around it.
    world().Step(10);
    EXPECT_EQ(m->transform()->position(), Vector3(2, 0, 0));
}

TEST_F(Objectives, MoveCompletesInsideDistanceTimesRootOnePointTwoFive) {
    struct Case {
        float distance;
        bool completesAtOnce;
    };
    // The two distances lie just on either side of the limit. From 7.83 one step of 0.15 leaves
    // 7.68, which is inside it.
    const Case cases[] = {{7.8f, true}, {7.83f, false}};
    for (const Case& c : cases) {
        kkObjectiveManager* m = MakeEnemy({0, 0, 0});
        engine::Ref<engine::SceneObject> player(world().Create("player"));
        player->transform()->SetPosition({c.distance, 0, 0});
        world().Step();
        m->ChangeObjective(kkBrainObjective::moveToTarget, player);
        world().Step();
        EXPECT_EQ(m->RunningObjecive()->IsComplite(), c.completesAtOnce) << c.distance;
        // A move that is already within reach completes without taking a step.
        EXPECT_NEAR(m->transform()->position().x, c.completesAtOnce ? 0.0f : 0.15f, 1e-5f) << c.distance;
        world().Step(3);
        EXPECT_TRUE(m->RunningObjecive()->IsComplite()) << c.distance;
        // Both objects go at once, so the next row starts without the previous enemy and player.
        engine::Engine::Get().DestroyImmediate(m->gameObject());
        engine::Engine::Get().DestroyImmediate(player.get());
    }
}

TEST_F(Objectives, MoveToAGoneTargetCompletesAndDropsIt) {
    kkObjectiveManager* m = MakeEnemy();
    engine::Ref<engine::SceneObject> player(world().Create("player"));
    // Far out of reach, so the completion checked below comes from losing the target and not from
    // arriving.
    player->transform()->SetPosition({50, 0, 0});
    world().Step();
    m->ChangeObjective(kkBrainObjective::moveToTarget, player);
    world().Step();
    engine::Engine::Get().DestroyImmediate(player.get());
    world().Step();
    auto* move = Get<kkMoveToTarget>(m);
    EXPECT_TRUE(move->IsComplite());
    EXPECT_FALSE(move->target.id().valid());
    // Completed does not mean arrived: without a target there is no distance to be inside of.
    EXPECT_FALSE(move->IsInDistance());
}

// Attack sends "OE_AttackOnce" at once, then every AttackCD; the cooldown
// recharges while the objective is stopped.
TEST_F(Objectives, AttackSendsAtOnceThenEveryCooldownAndRechargesWhileStopped) {
    kkObjectiveManager* m = MakeEnemy();
    engine::Ref<engine::SceneObject> player(world().Create("player"));
    player->transform()->SetPosition({0, 0, 3});
    int attacks = 0;
    m->gameObject()->GetComponent<kkEventDispacher>()->addListener(ObjectiveEventStr::OEvent_AttackOnce,
                                                                   [&] { ++attacks; });
    world().Step();
    m->ChangeObjective(kkBrainObjective::attackTarget, player);
    // The first attack needs no waiting; it goes out in the first frame of the objective.
    world().Step();
    EXPECT_EQ(attacks, 1);
    // The cooldown ends between 2.1 and 2.3 s after the first attack, so the count stays at 1 here
    // and reaches 2 after the next 0.2 s.
    world().StepSeconds(2.1f);
    EXPECT_EQ(attacks, 1);
    world().StepSeconds(0.2f);
    EXPECT_EQ(attacks, 2);
    m->ChangeObjective(kkBrainObjective::patrol, {});
    // As long as the wait that was enough above. If the cooldown stood still while stopped, the
    // single step after the switch back would send nothing.
    world().StepSeconds(2.3f);  // recharged while stopped
    m->ChangeObjective(kkBrainObjective::attackTarget, player);
    world().Step();
    EXPECT_EQ(attacks, 3);
    // A target that goes away stops the attack: nothing left to attack.
    player->SetActive(false);
    // One frame is enough for the attack to notice the inactive player, stop and clear its target.
    world().Step();
    EXPECT_TRUE(Get<kkAttackTarget>(m)->IsStoped());
    EXPECT_FALSE(Get<kkAttackTarget>(m)->target.id().valid());
}

}  // namespace
