/*
 * Checks a component that copies one coordinate from a target object and takes itself off its own
 * object when there is no target. Each test places the objects, adds the lock, steps whole frames
 * and then compares the full position, so a change in x or y would fail as well. The lock acts
 * during a frame, which leaves time to set its target after it has been added.
 */
#include "components/lock_pos_z.h"

#include <gtest/gtest.h>

#include "components/register_types.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector3;

class LockPosZTest : public ::testing::Test {
protected:
    LockPosZTest() { RegisterComponentsTypes(); }
    engine::testing::TestWorld world;
};

TEST_F(LockPosZTest, FollowsTheTargetsDepthOnly) {
    auto* obj = world.Create("road");
    obj->transform()->SetPosition(Vector3(1, 2, 3));
    auto* target = world.Create("runner");
    target->transform()->SetPosition(Vector3(10, 20, 30));
    auto* lock = obj->AddComponent<LockPosZ>();
    lock->target = engine::Ref<engine::SceneObject>(target);
    world.Step();
    EXPECT_EQ(obj->transform()->position(), Vector3(1, 2, 30));
    target->transform()->SetPosition(Vector3(-4, 7, 42.5f));
    world.Step();
    EXPECT_EQ(obj->transform()->position(), Vector3(1, 2, 42.5f));
}

TEST_F(LockPosZTest, RemovesItselfWhenTheTargetIsGoneLeavingTheObjectWhereItWas) {
    auto* obj = world.Create("road");
    auto* target = world.Create("runner");
    target->transform()->SetPosition(Vector3(0, 0, 5));
    obj->AddComponent<LockPosZ>()->target = engine::Ref<engine::SceneObject>(target);
    world.Step();
    // Destroy only marks the target here, so the lock can still follow it for the rest of the
    // coming frame and finds it gone in the one after.
    world.engine().Destroy(target);
    world.Step();  // the target goes at the end of this frame
    world.Step();  // the lock notices and removes itself
    world.Step();
    EXPECT_EQ(obj->GetComponent<LockPosZ>(), nullptr);
    EXPECT_EQ(obj->transform()->position(), Vector3(0, 0, 5));
}

TEST_F(LockPosZTest, ALockWithoutATargetRemovesItselfOnItsFirstFrame) {
    auto* obj = world.Create("road");
    obj->transform()->SetPosition(Vector3(1, 2, 3));
    obj->AddComponent<LockPosZ>();
    world.Step();
    EXPECT_EQ(obj->GetComponent<LockPosZ>(), nullptr);
    EXPECT_EQ(obj->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
