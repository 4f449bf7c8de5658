/*
 * Runs the target scanner, the enemy brain and the turret inside a stepped test world and checks
 * what they do over time. Scanner tests call Detect directly on placed targets. The Brains tests
 * build an enemy or a shooter, register a player where one is needed, step the world, and then
 * read objectives, hit points and the number of spawned objects. Most waits are chosen against the
 * 0.02 s frame, so changing the frame length means working out the expected numbers again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/hp_body.h"
#include "ai/kk_brain.h"
#include "ai/kk_bullet.h"
#include "ai/kk_event_dispacher.h"
#include "ai/kk_fighter_ani.h"
#include "ai/kk_objective.h"
#include "engine/assets/instantiate.h"
#include "engine/core/debug_draw.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "tests/ai/ai_fixture.h"

namespace {

using engine::Vector3;

class Scanner : public aitest::AiWorld {
protected:
    engine::Transform* Detector() {
        engine::SceneObject* d = world().Create("detector");
        return d->transform();  // looks along +z
    }
    engine::SceneObject* At(Vector3 p) {
        engine::SceneObject* t = world().Create("target");
        t->transform()->SetPosition(p);
        return t;
    }
};

// The rows sit on both sides of each limit: angles of 120 and 180 degrees around 135, and
// distances of 9.9 and 10.1 around 10. The row at {0, 5, 9.9} is about 11.1 away in a straight
// line and still counts as seen, so height does not enter the range; only the optional height test
// turns it down.
TEST_F(Scanner, ConeRangeAndHeight) {
    kkTargetScanner scan;
    engine::Transform* d = Detector();
    const float r = 5.0f;
    struct Case {
        const char* what;
        Vector3 at;
        bool heightTest;
        bool seen;
    };
    // With r = 5 this puts the target near x = 4.33, z = -2.5: behind the detector's shoulder, yet
    // inside the cone.
    const float a = 120.0f * engine::Mathf::Deg2Rad;
    const Case cases[] = {
        {"straight behind (180 > 135)", {0, 0, -r}, false, false},
        {"120 degrees to the side", {r * std::sin(a), 0, r * std::cos(a)}, false, true},
        {"ahead, in range", {0, 0, 9.9f}, false, true},
        {"out of range", {0, 0, 10.1f}, false, false},
        {"5 higher, height test off", {0, 5, 9.9f}, false, true},
        {"5 higher, height test on", {0, 5, 9.9f}, true, false},
        {"1 higher, height test on", {0, 1, 9.0f}, true, true},
    };
    for (const Case& c : cases) {
        engine::SceneObject* t = At(c.at);
        // Detect returns the target itself when seen and null otherwise, so the comparison gives
        // the seen flag.
        EXPECT_EQ(scan.Detect(t, d, c.heightTest) == t, c.seen) << c.what;
        engine::Engine::Get().DestroyImmediate(t);
    }
    // Straight ahead at 3, well inside cone and range, so being inactive is the one reason left
    // for a null result.
    engine::SceneObject* hidden = At({0, 0, 3});
    hidden->SetActive(false);
    EXPECT_EQ(scan.Detect(hidden, d, false), nullptr) << "inactive";
    EXPECT_EQ(scan.Detect(nullptr, d, false), nullptr);
}

// Two rays: the body ray and one 1.5 above the target's position; seen if either is free.
TEST_F(Scanner, SeenWhenEitherRayIsFree) {
    kkTargetScanner scan;
    // Bit 0 of the mask stands for layer 0.
    scan.viewBlockerLayerMask = 1;  // the Default layer blocks
    engine::Transform* d = Detector();
    engine::SceneObject* t = At({0, 0, 6});
    engine::SceneObject* low = world().Create("low wall");
    low->transform()->SetPosition({0, 0, 3});
    auto* box = low->AddComponent<engine::BoxCollider>();
    box->SetSize({4, 1, 0.2f});  // covers heights -0.5 .. 0.5
    world().Step();
    EXPECT_EQ(scan.Detect(t, d, false), t) << "the ray over the wall is free";
    // Now covers heights -5 to 5, far above the 1.5 offset of the upper ray.
    box->SetSize({4, 10, 0.2f});
    world().Step();
    EXPECT_EQ(scan.Detect(t, d, false), nullptr) << "both rays blocked";
    // The tall wall still stands; an empty mask makes the scan ignore it.
    scan.viewBlockerLayerMask = 0;
    EXPECT_EQ(scan.Detect(t, d, false), t) << "no blocker layers";
}

// The enemy of the fight: a brain with objectives, a fighter-less shooter and a
// spear template; the catalogue holds its death template at index 1.
class Brains : public aitest::AiWorld {
protected:
    // The template files must exist before Enemy or a test loads them by path.
    Brains() {
        WriteTemplate("ai/spear", R"({"name": "Spear", "components": [{"type": "kkSpear"}]})");
        WriteTemplate("ai/dead", R"({"name": "DeadMonster"})");
        WriteTemplate("ai/arrow", R"({"name": "Arrow", "components": [{"type": "Rigidbody", "useGravity": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.1}, {"type": "kkArrow"}]})");
    }
    // Builds the enemy without an HPBody, yet the hit test finds one after the first step. The
    // shooter and the objective manager are added ahead of the brain, so both are there when it
    // starts.
    kkRangeMonsterBrain* Enemy(Vector3 at) {
        engine::SceneObject* o = world().Create("enemy");
        o->transform()->SetPosition(at);
        auto* shooter = o->AddComponent<kkShooter>();
        // With the flag left at its default a shooter fires on its own, as the shooter test shows;
        // off, spears come only when something asks for a shot.
        shooter->isShootTest = false;
        shooter->bullet = engine::Ref<engine::Template>(LoadTemplate("ai/spear"));
        o->AddComponent<kkObjectiveManager>();
        return o->AddComponent<kkRangeMonsterBrain>();
    }
    engine::SceneObject* Player(Vector3 at) {
        engine::SceneObject* p = world().Create("player");
        p->transform()->SetPosition(at);
        // The brain takes its player from this registry, so creating the object alone would not
        // make it a target.
        UnionManagerOnePlayer::instance()->player = engine::Ref<engine::SceneObject>(p);
        return p;
    }
    // Counts scene roots whose name starts with the prefix, so children are not included. Objects
    // already marked for destruction are left out, since they may still be listed among the roots
    // until they are removed.
    int Count(const std::string& prefix) {
        int n = 0;
        for (auto& root : engine::Engine::Get().activeScene()->roots())
            if (root->name.rfind(prefix, 0) == 0 && !root->destroyPending()) ++n;
        return n;
    }
};

// At 30 the player is outside the detection range of 10, so the brain patrols. Moved to 9 it is
// seen at the next look, the enemy closes in, and the objective changes from move to attack within
// the following second.
TEST_F(Brains, PatrolsUntilItSeesThePlayerThenChasesAndAttacksWithoutRescanning) {
    kkRangeMonsterBrain* brain = Enemy({0, 0, 0});
    engine::SceneObject* player = Player({0, 0, 30});
    world().Step();
    auto* mgr = brain->objectiveManager.get();
    ASSERT_NE(mgr, nullptr);
    ASSERT_EQ(UnionManagerOnePlayer::instance()->monsters.size(), 1u);
    world().StepSeconds(0.5f);
    EXPECT_EQ(mgr->objective, kkBrainObjective::patrol);
    player->transform()->SetPosition({0, 0, 9});
    world().StepSeconds(0.12f);  // the next look, 0.1 s later
    EXPECT_EQ(mgr->objective, kkBrainObjective::moveToTarget);
    EXPECT_EQ(brain->attackTarget.get(), player);
    world().StepSeconds(1.0f);
    EXPECT_EQ(mgr->objective, kkBrainObjective::attackTarget);
    // Out of sight for good: the brain keeps its target (it never scans again).
    player->transform()->SetPosition({0, 0, -40});
    // Long enough for many 0.1 s looks; a brain that still scanned would lose the player at -40
    // and go back to patrol.
    world().StepSeconds(2.5f);
    EXPECT_EQ(brain->attackTarget.get(), player);
    EXPECT_NE(mgr->objective, kkBrainObjective::patrol);
}

TEST_F(Brains, HitsShakeThenTheLastOneSpawnsTheDeathTemplateAndLaterHitsAreIgnored) {
    // The death template is taken from index 1, so the list needs two entries even though one
    // object is spawned.
    catalogue["monsterList"] = {"ai/dead", "ai/dead"};
    kkRangeMonsterBrain* brain = Enemy({1, 0, 2});
    // About 38 away from the enemy and so out of its sight; the change of position checked below
    // cannot come from a chase.
    Player({0, 0, 40});
    world().Step();
    auto* body = brain->GetComponent<HPBody>();
    ASSERT_NE(body, nullptr);
    // Hit points go from 3 to 2 with this hit, and the later hit of 2 takes them to 0.
    body->BeenAttacked(1);
    EXPECT_EQ(brain->hp.HP, 2);
    world().StepSeconds(0.1f);
    EXPECT_NE(brain->transform()->position(), Vector3(1, 0, 2));  // shaking
    world().StepSeconds(0.3f);
    body->BeenAttacked(2);
    EXPECT_FALSE(brain->gameObject()->activeSelf());
    ASSERT_EQ(Count("DeadMonster"), 1);
    body->BeenAttacked(1);  // deactivated: ignored
    EXPECT_EQ(brain->hp.HP, 0);
    EXPECT_EQ(Count("DeadMonster"), 1);
}

TEST_F(Brains, AShortMonsterListIsLoggedAndSkipped) {
    catalogue["monsterList"] = {"ai/dead"};
    kkRangeMonsterBrain* brain = Enemy({0, 0, 0});
    world().Step();
    // Must exist before SetToDead, or the message would be logged uncaptured.
    engine::log::Capture logs;
    brain->SetToDead();
    // The enemy is switched off even though there is no template to spawn in its place.
    EXPECT_FALSE(brain->gameObject()->activeSelf());
    EXPECT_EQ(Count("DeadMonster"), 0);
    EXPECT_TRUE(logs.Contains("monsterList has no entry 1"));
}

// Enemies destroyed with their level read as null and are pruned.
TEST_F(Brains, DestroyedMonstersArePrunedFromTheRegistry) {
    kkRangeMonsterBrain* a = Enemy({0, 0, 0});
    // The survivor: pruning must leave exactly this one, so a version that emptied the list would
    // fail with 0.
    Enemy({3, 0, 0});
    world().Step();
    auto& reg = *UnionManagerOnePlayer::instance();
    EXPECT_EQ(reg.monsters.size(), 2u);
    // Destroys at once, so the entry is already dead when PruneMonsters walks the list.
    engine::Engine::Get().DestroyImmediate(a->gameObject());
    reg.PruneMonsters();
    EXPECT_EQ(reg.monsters.size(), 1u);
}

// A target that dies while attacked: the brain clears it and patrols again.
TEST_F(Brains, ADeadTargetIsClearedAndTheBrainPatrolsAgain) {
    kkRangeMonsterBrain* brain = Enemy({0, 0, 0});
    engine::SceneObject* player = Player({0, 0, 5});
    world().StepSeconds(0.5f);
    ASSERT_EQ(brain->attackTarget.get(), player);
    // Being inactive is enough to count as dead; the object itself still exists.
    player->SetActive(false);
    world().StepSeconds(0.3f);
    // As the player object is still there, an invalid id means the brain has dropped its
    // reference.
    EXPECT_FALSE(brain->attackTarget.id().valid());
    EXPECT_EQ(brain->objectiveManager->objective, kkBrainObjective::patrol);
}

TEST_F(Brains, ShooterFiresEveryFiftiethOfASecondUnlessPlayIsStoppedAndDrawsItsMarks) {
    engine::SceneObject* o = world().Create("shooter");
    auto* s = o->AddComponent<kkShooter>();
    s->bullet = engine::Ref<engine::Template>(LoadTemplate("ai/arrow"));
    // 0.5 s is 25 frames, which hold eight full groups of three. A shot on the very first frame
    // would give nine: frames 1, 4 and so on up to 25.
    world().StepSeconds(0.5f);
    // At 50 frames a second the 0.05 s wait is over on every third frame.
    const int fired = Count("Arrow");
    EXPECT_EQ(fired, 8);
    // The installed hook reads this field on each query, so the change takes effect without a new
    // Install.
    playStopped = true;
    world().StepSeconds(0.5f);
    EXPECT_EQ(Count("Arrow"), fired);
    // Gizmos: a red sphere at the shooter and a ray along its forward direction.
    engine::DebugDraw::SetEnabled(true);
    // Drawing was switched on just above, so a further step is needed for the marks to be
    // recorded.
    world().Step();
    bool sphere = false, ray = false;
    for (const auto& sh : engine::DebugDraw::Shapes())
        sphere |= sh.kind == engine::DebugShape::Kind::Sphere && sh.color.r == 1.0f && sh.size.x == 0.1f;
    // The shooter was left at the origin without rotation, hence a ray from zero to (0, 0, 1).
    for (const auto& l : engine::DebugDraw::Lines()) ray |= l.start == Vector3() && l.end == Vector3(0, 0, 1);
    // The switch is static and would otherwise stay on beyond this test.
    engine::DebugDraw::SetEnabled(false);
    EXPECT_TRUE(sphere);
    EXPECT_TRUE(ray);
}

TEST_F(Brains, TurretScansEveryHalfSecondAndWaitsItsCooldownAfterAShot) {
    catalogue["bulletList"] = {"ai/spear"};
    engine::SceneObject* t = world().Create("turret");
    // The shooter sits on a child, so the turret has to find it below its own object.
    engine::SceneObject* barrel = world().Create("barrel", t);
    auto* s = barrel->AddComponent<kkShooter>();
    s->isShootTest = false;
    auto* turret = t->AddComponent<CannonShooter>();
    turret->atkcoolTime = 1.0f;
    world().Step();
    // Loading the same path again gives the same template pointer, which makes this comparison
    // valid.
    EXPECT_EQ(s->bullet.get(), LoadTemplate("ai/spear"));
    world().StepSeconds(1.0f);
    EXPECT_EQ(Count("Spear"), 0);
    EXPECT_LT(turret->scanTargetCD.GetLeftTime(), 0.5f);  // rescans every 0.5 s
    kkRangeMonsterBrain* enemy = Enemy({0, 0, 6});
    // 26 frames, just over one scan interval, so at least one scan happens with the enemy present.
    world().StepSeconds(0.52f);
    EXPECT_EQ(Count("Spear"), 1);
    EXPECT_EQ(turret->target.get(), enemy->gameObject());
    // Ends about 1.32 s after the enemy appeared. By then the first spear has hit and is gone,
    // while the second shot is still held back by the cooldown.
    world().StepSeconds(0.8f);
    EXPECT_EQ(enemy->hp.HP, 2) << "one spear arrived";
    EXPECT_EQ(Count("Spear"), 0) << "waiting out atkcoolTime";
    world().StepSeconds(0.3f);
    // The second spear may be flying or may have landed. In flight the sum is 1 + 0, after the hit
    // 0 + 1, so the check holds either way.
    EXPECT_EQ(Count("Spear") + (2 - enemy->hp.HP), 1) << "the second shot";
}

TEST_F(Brains, TurretWithoutBulletsLogsAndSkips) {
    engine::SceneObject* t = world().Create("turret");
    t->AddComponent<kkShooter>()->isShootTest = false;
    t->AddComponent<CannonShooter>();
    // Starts after the components are added, so the message has to come from the first step.
    engine::log::Capture logs;
    world().Step();
    EXPECT_TRUE(logs.Contains("bulletList has no entry 0"));
}

// The enemy stands at the origin, so a line belongs to the arc when one of its ends lies 10 away
// from zero. Edges running from the centre out to the arc are counted too, which is why the check
// asks for at least 24 lines and not for an exact number.
TEST_F(Brains, ScannerConeIsDrawnAsGizmoLines) {
    kkRangeMonsterBrain* brain = Enemy({0, 0, 0});
    world().Step();
    engine::DebugDraw::SetEnabled(true);
    world().Step();
    size_t cone = 0;
    for (const auto& l : engine::DebugDraw::Lines())
        if (std::fabs(Vector3::Distance(l.start, Vector3()) - 10.0f) < 1e-3f ||
            std::fabs(Vector3::Distance(l.end, Vector3()) - 10.0f) < 1e-3f)
            ++cone;
    engine::DebugDraw::SetEnabled(false);
    EXPECT_GE(cone, 24u);  // the arc at the detection radius
    EXPECT_TRUE(brain->isActiveAndEnabled());
}

}  // namespace
