/*
 * Builds small physics worlds, advances them by fixed steps and compares velocities and positions
 * with values worked out by hand. Most tests make their bodies through one fixture helper; those
 * that loop over cases build a fresh world per case, so no motion carries over. A call on a body
 * may act at once or only in the next step, so where the reads stand relative to the step calls is
 * part of what is tested. The transform is the second witness: simulated bodies write to it, while
 * frozen and kinematic ones read from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

class Bodies : public ::testing::Test {
protected:
    TestWorld world;

    // The position is set before the collider and body are added, so the body starts there. The
    // returned pointer belongs to a component of the new object and is not for the caller to
    // delete.
    Rigidbody* Body(const std::string& name, Vector3 pos, float mass = 1.0f) {
        SceneObject* o = world.Create(name);
        o->transform()->SetPosition(pos);
        o->AddComponent<BoxCollider>();
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
};

}  // namespace

TEST_F(Bodies, GravityMovesDynamicBodiesAndTheTransformFollows) {
    Rigidbody* falling = Body("falling", {0, 10, 0});
    Rigidbody* floating = Body("floating", {5, 10, 0});
    floating->SetUseGravity(false);
    world.Step(50);
    // One second of free fall in 50 semi-implicit steps: v = g t, drop = g dt² (1 + ... + 50).
    float drop = 10.0f - falling->transform()->position().y;
    // The steps sum to 1275 (50 * 51 / 2), so the drop is about 5.003, not the 4.905 of the exact
    // integral. The tolerance of 0.01 tells the two apart.
    EXPECT_NEAR(drop, 9.81f * 0.02f * 0.02f * 1275.0f, 0.01f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(falling->position().y, falling->transform()->position().y, 1e-4f);
    EXPECT_NEAR(floating->transform()->position().y, 10.0f, 1e-5f);
}

TEST(BodyForces, ForceModesChangeVelocityAsTheirNamesSay) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectAfterOneStep;  // z velocity after one step of 0.02 s with a push of 2 along z
    };
    // Impulse and Force divide by the mass, Acceleration and Force multiply by the step time. With
    // mass 4 and a push of 2 that gives 2, 2/4 = 0.5, 2 * 0.02 = 0.04 and 2/4 * 0.02 = 0.01.
    const std::vector<Case> cases = {
        {ForceMode::VelocityChange, 4.0f, 2.0f},
        {ForceMode::Impulse, 4.0f, 0.5f},
        {ForceMode::Acceleration, 4.0f, 2.0f * 0.02f},
        {ForceMode::Force, 4.0f, 0.5f * 0.02f},
    };
    for (const Case& c : cases) {
        TestWorld w;
        SceneObject* o = w.Create("b");
        o->AddComponent<BoxCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(c.mass);
        rb->SetUseGravity(false);
        rb->AddForce({0, 0, 2}, c.mode);
        w.Step();
        EXPECT_NEAR(rb->velocity().z, c.expectAfterOneStep, 1e-4f) << static_cast<int>(c.mode);
        // Continuous forces last one step only.
        w.Step();
        EXPECT_NEAR(rb->velocity().z, c.expectAfterOneStep, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(Bodies, FreezingAnAxisZeroesItsVelocityAtOnceAndHoldsIt) {
    Rigidbody* rb = Body("b", {0, 10, 0});
    rb->SetVelocity({3, 4, 5});
    rb->SetAngularVelocity({1, 2, 3});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX);
    // Read before any step: setting the constraints must itself clear the frozen components and
    // leave the others alone.
    EXPECT_EQ(rb->velocity(), Vector3(3, 0, 5));
    EXPECT_EQ(rb->angularVelocity(), Vector3(0, 2, 3));
    world.StepSeconds(0.5f);
    EXPECT_NEAR(rb->transform()->position().y, 10.0f, 1e-4f);  // gravity cannot move it down
    // The free x axis keeps its speed of 3, so half a second covers 1.5.
    EXPECT_NEAR(rb->transform()->position().x, 1.5f, 0.01f);

    // Freeze and restore at once (a stop): the velocity is gone, the constraints are back.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    rb->SetConstraints(RigidbodyConstraints::None);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
}

TEST(BodyFollow, FullyFrozenAndKinematicBodiesFollowTheirTransform) {
    for (bool kinematic : {false, true}) {
        TestWorld w;
        SceneObject* o = w.Create("b");
        o->transform()->SetPosition({0, 5, 0});
        o->AddComponent<BoxCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        if (kinematic) {
            rb->SetIsKinematic(true);
        } else {
            rb->SetConstraints(RigidbodyConstraints::FreezeAll);
        }
        // Gravity is still on here, so a body that was simulated would have dropped within these
        // ten steps.
        w.Step(10);
        EXPECT_EQ(o->transform()->position(), Vector3(0, 5, 0)) << kinematic;  // never written back
        o->transform()->SetPosition({2, 5, 0});
        w.Step();
        EXPECT_NEAR(rb->position().x, 2.0f, 1e-5f) << kinematic;
        EXPECT_EQ(o->transform()->position(), Vector3(2, 5, 0)) << kinematic;
        // On a free body this would add 100 units per second, a shift of 2 units in the next step.
        rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);  // no effect on such a body
        w.Step();
        EXPECT_EQ(o->transform()->position(), Vector3(2, 5, 0)) << kinematic;
    }
}

TEST_F(Bodies, MovePositionOfAKinematicBodyLandsAfterTheStepAndPushes) {
    SceneObject* floor = world.Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    // The floor is 1 thick and centred at -0.5, so its top is at y = 0.
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    Rigidbody* pusher = Body("pusher", {-3, 0.5f, 0});
    pusher->SetIsKinematic(true);
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    world.Step(10);  // settle
    pusher->MovePosition({-2.5f, 0.5f, 0});
    EXPECT_EQ(pusher->transform()->position(), Vector3(-3, 0.5f, 0));  // not before the step
    world.Step();
    EXPECT_NEAR(pusher->transform()->position().x, -2.5f, 1e-5f);
    for (int i = 0; i < 60; ++i) {
        // Each target builds on where the last step left the pusher, so 60 moves of 0.05 take it
        // from -2.5 to about 0.5, past the crate's starting x of 0.
        Vector3 p = pusher->transform()->position();
        pusher->MovePosition(p + Vector3(0.05f, 0, 0));
        world.Step();
    }
    // The pusher swept 3 units; the crate in its way was pushed along.
    EXPECT_GT(crate->transform()->position().x, 0.3f);
}

TEST_F(Bodies, BodiesLeaveWithTheirObjectAndKeepTheirVelocity) {
    Rigidbody* rb = Body("b", {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 1});
    SceneObject* o = rb->gameObject();
    o->SetActive(false);
    world.Step(5);
    // Five steps at speed 1 would have moved an active body by 0.1.
    EXPECT_EQ(o->transform()->position(), Vector3::zero());
    o->SetActive(true);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
    world.StepSeconds(1.0f);
    EXPECT_NEAR(o->transform()->position().z, 1.0f, 0.03f);
}

TEST_F(Bodies, SleepAndWakeUp) {
    Rigidbody* rb = Body("b", {0, 10, 0});
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    world.Step(5);
    // Awake, five steps of gravity would lower it by about 0.06, far outside this tolerance.
    EXPECT_NEAR(rb->transform()->position().y, 10.0f, 1e-5f);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    world.Step(5);
    EXPECT_LT(rb->transform()->position().y, 10.0f);
}

TEST_F(Bodies, ExplosionPushesAwayAndFadesWithDistance) {
    Rigidbody* nearBody = Body("near", {1, 0, 0});
    Rigidbody* farBody = Body("far", {0, 0, 3});
    Rigidbody* outside = Body("outside", {0, 0, -9});
    for (Rigidbody* rb : {nearBody, farBody, outside}) {
        rb->SetUseGravity(false);
        rb->AddExplosionForce(10.0f, Vector3::zero(), 5.0f, 0.0f, ForceMode::VelocityChange);
    }
    // The push fades linearly with distance: 10 * (1 - 1/5) = 8 here and 10 * (1 - 3/5) = 4 for
    // the far body. At distance 9 the third body is beyond the radius of 5 and gets nothing. No
    // step is needed before reading.
    EXPECT_NEAR(nearBody->velocity().x, 8.0f, 1e-4f);
    EXPECT_NEAR(farBody->velocity().z, 4.0f, 1e-4f);
    EXPECT_EQ(outside->velocity(), Vector3::zero());
}
