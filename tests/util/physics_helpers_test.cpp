/*
 * Drives the 2D cast helper and the rigid body helpers against real colliders and bodies in a test
 * world. The first test looks at the returned flag and the output point, the second at how pushes
 * and stops treat the body's constraints and speeds. The world is stepped where a result depends
 * on the simulation having run.
 */
#include "util/physics_helpers.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/test_world.h"
#include "util/random_helper.h"

namespace {

using engine::RigidbodyConstraints;

TEST(Physics2DGameHelper, FirstHitPointOrUntouched) {
    engine::testing::TestWorld world;
    auto* mover = world.Create("Mover")->AddComponent<engine::BoxCollider2D>();
    auto* wall = world.Create("Wall");
    wall->transform()->SetPosition({5, 0, 0});
    wall->AddComponent<engine::BoxCollider2D>();
    world.Step();

    // A marker no hit could produce here, so a miss can be shown to leave the output untouched.
    engine::Vector2 hit{-7, -7};
    ASSERT_TRUE(Physics2DGameHelper::GetHitPos(mover, {1, 0}, hit));
    // The wall is centred at 5 and its near face lies half a unit before that, at 4.5.
    EXPECT_NEAR(hit.x, 4.5f, 0.05f) << "the near face of the wall";
    hit = {-7, -7};
    EXPECT_FALSE(Physics2DGameHelper::GetHitPos(mover, {0, 1}, hit));
    EXPECT_EQ(hit, (engine::Vector2{-7, -7}));
    EXPECT_FALSE(Physics2DGameHelper::GetHitPos(nullptr, {1, 0}, hit));
}

TEST(RigidbodyHelper, PushesClearConstraintsAndStopKeepsThem) {
    engine::testing::TestWorld world;
    auto* obj = world.Create("Body");
    obj->AddComponent<engine::BoxCollider>();
    auto* body = obj->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    const auto kept = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX;
    RandomHelper::SetSeed(5);

    body->SetConstraints(kept);
    RigidbodyHelper::RandMove(body, 10);
    EXPECT_EQ(body->constraints(), kept) << "RandMove leaves constraints";
    // The push shows up as velocity once the simulation has run a step.
    world.Step();
    EXPECT_GT(body->velocity().sqrMagnitude(), 0.0f);

    body->SetAngularVelocity({1, 2, 3});
    RigidbodyHelper::stopMove(body);
    EXPECT_EQ(body->constraints(), kept) << "restored at once";
    EXPECT_EQ(body->velocity(), engine::Vector3::zero());
    EXPECT_EQ(body->angularVelocity(), engine::Vector3::zero());

    RigidbodyHelper::addRandomTorque(body, 5);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    // The torque call cleared the constraints, so they are set again to show that the force call
    // clears them too.
    body->SetConstraints(kept);
    RigidbodyHelper::addRandomForce(body, 5);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    RigidbodyHelper::stopMove(nullptr);
    RigidbodyHelper::clearConstraints(nullptr);
    // The random helper's seed is shared beyond this test, so the 5 is not left in place.
    RandomHelper::SetSeed(12345);
}

}  // namespace
