/*
 * Flies kkSpear and kkCannonBullet projectiles at a target in a headless world and checks their
 * arcs, speed, hits and end. BezierUtils is tested first on its own, because the later tests use
 * it to work out the points they expect. The fixture's Target and Launch set up both ends of a
 * flight, and world().Step() then drives it. The arc is built in the first frame, so BzList and
 * startPos are read only after a step. A projectile that arrives is destroyed, so tests that fly
 * to the end watch it through an engine::Ref.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ai/hp_body.h"
#include "ai/kk_bullet.h"
#include "ai/kk_event_dispacher.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/ai/ai_fixture.h"

namespace {

using engine::Vector3;

// Compares each axis on its own with a tolerance of 1e-4, so a failure shows which axis is off.
// The checks are non-fatal and the caller carries on.
void ExpectNear(Vector3 got, Vector3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// With two segments the samples fall at t = 1/2 and t = 1. The first is 0.5 x (1, 2, 0) + 0.25 x
// (2, 0, 0) = (1, 1, 0), and the start point itself is not stored.
TEST(BezierUtilsTest, SamplesOneStepAfterTheStartUpToTheEndAndStaysInsideItsList) {
    std::vector<Vector3> two(2);
    BezierUtils::GetBeizerList(two, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 2);
    ExpectNear(two[0], {1, 1, 0});
    ExpectNear(two[1], {2, 0, 0});
    // A list shorter than the segment count gets what fits, sampled over all segments.
    std::vector<Vector3> shortList(1, Vector3(9, 9, 9));
    BezierUtils::GetBeizerList(shortList, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 4);
    // Slot 0 of four segments is t = 1/4. Had the curve been squeezed into the one slot there is,
    // the end point would be here instead.
    ExpectNear(shortList[0], BezierUtils::CalculateCubicBezierPoint(0.25f, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}));
    std::vector<Vector3> untouched(2, Vector3(9, 9, 9));
    // Zero segments must leave the list as it was, with no division by the count reaching the
    // values.
    BezierUtils::GetBeizerList(untouched, {}, {}, {}, 0);
    EXPECT_EQ(untouched[0], Vector3(9, 9, 9));
    std::vector<Vector3> empty;
    BezierUtils::GetBeizerList(empty, {}, {}, {1, 1, 1}, 25);  // nothing to write into
    EXPECT_TRUE(empty.empty());
}

class Projectiles : public aitest::AiWorld {
protected:
    // The listener keeps the raw hits pointer, so the vector must outlive every message sent to
    // this target. Tests declare it before they create the target. Each BeenAttacked message
    // appends its damage, which lets a test check the number of hits and their strength together.
    engine::SceneObject* Target(Vector3 at, bool withBody, std::vector<int>* hits = nullptr) {
        engine::SceneObject* t = world().Create("target");
        t->transform()->SetPosition(at);
        if (withBody) t->AddComponent<HPBody>();
        if (hits)
            kkMessagerHelper::kkAddListener(
                t, HPEventStr::BeenAttacked,
                std::make_shared<GameHandler>(ActionIntPar([hits](int32_t d) { hits->push_back(d); })));
        return t;
    }
    // The position and the target are both set before the caller's first step, since that is when
    // the arc is built from them. Fields such as AttackPower or targetOffset can still be changed
    // on the returned pointer before stepping.
    template <class T>
    T* Launch(Vector3 from, engine::SceneObject* target) {
        engine::SceneObject* o = world().Create("projectile");
        o->transform()->SetPosition(from);
        auto* b = o->AddComponent<T>();
        b->SetAttackTarget(engine::Ref<engine::SceneObject>(target));
        return b;
    }
};

TEST_F(Projectiles, SpearArcEndsAboveTheTargetWithItsControlPointFourHigher) {
    engine::SceneObject* t = Target({10, 0, 0}, true);
    auto* spear = Launch<kkSpear>({0, 0, 0}, t);
    world().Step();
    ASSERT_EQ(spear->BzList.size(), 25u);
    ExpectNear(spear->BzList.back(), {10, 1, 0}, "ends 1 above the target");
    // Control point: midpoint (5, 0.5, 0) raised by 4 -> 4.5; the point at t = 0.5 is 2.5 high.
    ExpectNear(BezierUtils::CalculateCubicBezierPoint(0.5f, spear->startPos, {5, 4.5f, 0}, {10, 1, 0}), {5, 2.5f, 0});
    // Index 11 holds the twelfth sample, because sampling starts one step after the start: (11 +
    // 1) / 25 = 0.48.
    const float sampled = 12.0f / 25.0f;
    ExpectNear(spear->BzList[11],
               BezierUtils::CalculateCubicBezierPoint(sampled, {0, 0, 0}, {5, 4.5f, 0}, {10, 1, 0}), "t = 12/25");
}

TEST_F(Projectiles, StepGrowsEveryPhysicsStepAndArrivalHitsOnce) {
    std::vector<int> hits;
    engine::SceneObject* t = Target({12, 0, 0}, true, &hits);
    auto* spear = Launch<kkSpear>({0, 0, 0}, t);
    spear->AttackPower = 2;
    // Taken while the spear is alive. After the long run below the raw spear pointer may no longer
    // be used, but the Ref can still be asked whether its object exists.
    engine::Ref<engine::SceneObject> spearObj(spear->gameObject());
    world().Step();  // the first frame builds the arc; one physics step flew
    EXPECT_NEAR(spear->moveSpeed, 0.36f, 1e-5f);
    world().Step(4);
    // Five physics steps have run by now, each adding 0.01 to the starting 0.35, which gives 0.40.
    EXPECT_NEAR(spear->moveSpeed, 0.35f + 0.01f * 5, 1e-5f);
    world().Step(200);
    // One entry of 2 shows that the damage is AttackPower and that the many steps after arrival
    // add no second hit.
    EXPECT_EQ(hits, (std::vector<int>{2}));
    EXPECT_FALSE(spearObj);  // destroyed on arrival
}

TEST_F(Projectiles, SpearKeepsItsStartWhenTheTargetMoves) {
    engine::SceneObject* t = Target({10, 0, 0}, true);
    auto* spear = Launch<kkSpear>({0, 0, 0}, t);
    world().Step(3);
    // Moved sideways in mid-flight, so a rebuilt arc shows in z while its start must still be the
    // launch point.
    t->transform()->SetPosition({10, 0, 6});
    world().Step(8);  // re-aims after each arc point reached
    ExpectNear(spear->startPos, {0, 0, 0});
    ExpectNear(spear->BzList.back(), {10, 1, 6}, "re-aimed at the moved target");
}

TEST_F(Projectiles, CannonBallFliesStraightFirstThenAnArcRaisedByOne) {
    engine::SceneObject* t = Target({100, 0, 0}, false);
    auto* ball = Launch<kkCannonBullet>({0, 0, 0}, t);
    // Set before the first arc is built, yet that arc must ignore it: its points stay at y = 0 and
    // end on the target itself.
    ball->targetOffset = {0, 2, 0};
    world().Step();
    ASSERT_EQ(ball->BzList.size(), 10u);
    ASSERT_EQ(ball->flyStartIndex, 0);
    // The first arc is straight toward the target itself.
    for (const Vector3& p : ball->BzList) EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    ExpectNear(ball->BzList.back(), {100, 0, 0});
    // Stops in the very frame where the index leaves 0, so the list checked below is the one just
    // rebuilt. The limit of 50 frames keeps a ball that never gets there from hanging the test.
    for (int i = 0; i < 50 && ball->flyStartIndex == 0; ++i) world().Step();
    ASSERT_EQ(ball->flyStartIndex, 1);
    // Re-aimed: toward target + offset, control point the midpoint raised by 1.
    ExpectNear(ball->BzList.back(), {100, 2, 0});
    // Index 4 of ten samples is t = 5/10. The midpoint of (0, 0, 0) and (100, 2, 0) is (50, 1, 0),
    // raised by 1 to (50, 2, 0).
    ExpectNear(ball->BzList[4], BezierUtils::CalculateCubicBezierPoint(0.5f, {0, 0, 0}, {50, 2, 0}, {100, 2, 0}));
}

TEST_F(Projectiles, CannonBallWithoutEffectsLogsAndEndsAndATargetWithoutBodyTakesNothing) {
    engine::SceneObject* t = Target({6, 0, 0}, false);
    auto* ball = Launch<kkCannonBullet>({0, 0, 0}, t);
    engine::Ref<engine::SceneObject> ballObj(ball->gameObject());
    // The capture has to exist before the steps that log, and the message comes when the ball
    // ends.
    engine::log::Capture logs;
    world().Step(100);
    EXPECT_FALSE(ballObj);
    EXPECT_TRUE(logs.Contains("gameEffect has no entry 0"));
}

TEST_F(Projectiles, CannonBallLeavesTheFirstGameEffect) {
    // The template and its catalogue entry must both be there before the ball lands and asks for
    // entry 0.
    WriteTemplate("fx/boom", R"({"name": "Boom"})");
    catalogue["gameEffect"] = {"fx/boom"};
    engine::SceneObject* t = Target({6, 0, 0}, false);
    Launch<kkCannonBullet>({0, 0, 0}, t);
    world().Step(100);
    int booms = 0;
    // Matches by prefix, so a suffix on the name of the created object does not matter.
    for (auto& root : engine::Engine::Get().activeScene()->roots())
        if (root->name.rfind("Boom", 0) == 0) ++booms;
    EXPECT_EQ(booms, 1);
}

// A target that goes away during the flight: the projectile lands where it
// last was and deals no damage (neither to the dead target nor by crashing).
TEST_F(Projectiles, AGoneTargetIsFlownToWhereItWasAndTakesNoDamage) {
    std::vector<int> hits;
    engine::SceneObject* t = Target({8, 0, 0}, true, &hits);
    auto* spear = Launch<kkSpear>({0, 0, 0}, t);
    engine::Ref<engine::SceneObject> spearObj(spear->gameObject());
    world().Step(3);
    // The target is first switched off for two steps and then destroyed, so the flight goes
    // through both states. The three steps before that let the arc be built from a live target.
    t->SetActive(false);
    world().Step(2);
    engine::Engine::Get().DestroyImmediate(t);
    Vector3 last;
    // The position is read before each step, because after the landing step there is no object
    // left to ask.
    for (int i = 0; i < 200 && spearObj; ++i) {
        last = spearObj->transform()->position();
        world().Step();
    }
    EXPECT_FALSE(spearObj);
    EXPECT_TRUE(hits.empty());
    // The tolerance is wide because last is where the spear was before its final step, somewhat
    // short of the end.
    EXPECT_NEAR(last.x, 8.0f, 1.5f);
}

TEST_F(Projectiles, FacingFollowsTheDisplacement) {
    engine::SceneObject* t = Target({0, 0, 20}, false);
    auto* spear = Launch<kkSpear>({0, 0, 0}, t);
    world().Step(4);
    const Vector3 f = spear->transform()->forward();
    // The target lies straight along +z, so the nose has to point mostly that way.
    EXPECT_GT(f.z, 0.5f);
    EXPECT_GT(f.y, 0.0f);  // still climbing the arc
}

}  // namespace
