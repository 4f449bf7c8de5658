// The movement-kit samples do what their labels say.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/engine_setup.h"
#include "components/auto_move.h"
#include "components/auto_move_hero.h"
#include "components/auto_rotation.h"
#include "components/lr_steering.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/testing/test_world.h"

namespace {

/// A sample in a 720 x 1280 test world: an anchored UI position is a pixel from the centre.
class MovementSample : public ::testing::Test {
protected:
    // Call this first in each test, since the world does not exist before it. One frame is run so
    // that the scene's objects have started.
    void Open(const std::string& name) {
        RegisterAllTypes();
        world_ =
            std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.02f, 0.02f});
        ASSERT_TRUE(engine::SceneManager::LoadScene("samples/" + name));
        world_->Step();
    }
    // Shifts a position measured from the centre to one measured from the corner: 0, -300 becomes
    // 360, 340.
    static engine::Vector2 Pixel(float x, float y) { return {360.0f + x, 640.0f + y}; }
    // Runs a few frames after the tap so its effect can be checked straight away.
    void Tap(float x, float y) {
        world_->input().TapNow(Pixel(x, y));
        world_->Step(3);
    }
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(MovementSample, SteeringDragOf50PixelsSendsTheRunnerToTheEndOfItsRail) {
    Open("Steering");
    auto* runner = engine::Find("Runner")->GetComponent<TouchControlLR>();
    ASSERT_NE(runner, nullptr);
    // The press gets a frame of its own before the mouse moves, so that the drag has a starting
    // point to be measured from.
    world_->input().MouseDownNow(Pixel(0, -300));
    world_->Step();
    world_->input().MoveMouseNow(Pixel(50, -300));
    // The runner slides to its target over several frames, so the position is checked after 30 of
    // them.
    world_->Step(30);
    EXPECT_FLOAT_EQ(runner->moveTargetRate, 1.0f);
    EXPECT_FLOAT_EQ(runner->transform()->position().x, 2.6f);
    world_->input().MouseUpNow(Pixel(50, -300));
    world_->Step();
    EXPECT_EQ(engine::FindObjectsOfType<AIControlLR>().size(), 1u);
}

TEST_F(MovementSample, PatrolAClickedGuardDropsAndItsColliderGoesOff) {
    Open("Patrol");
    world_->Step(20);
    engine::SceneObject* guard = engine::Find("Guard");
    auto* hero = guard->GetComponent<AutoMoveHero>();
    ASSERT_TRUE(hero->isMoving);
    // Seen from above: world (x, z) is the pixel (x, z) * 100 from the centre.
    const engine::Vector3 at = guard->transform()->position();
    // The guard is walking, so its position is read immediately before the tap. At x 1.2 and z 0.5
    // the tap lands on pixel 480, 690.
    world_->input().TapNow(Pixel(at.x * 100, at.z * 100));
    world_->Step(10);
    EXPECT_FALSE(hero->isMoving);
    EXPECT_TRUE(guard->transform()->Find("Stars")->gameObject()->activeSelf());
    EXPECT_FALSE(guard->GetComponent<engine::Collider>()->enabled());
    // The other walker keeps going, so the tap stopped one guard and not the whole patrol.
    EXPECT_TRUE(engine::Find("Sentry")->GetComponent<AutoMoveHero>()->isMoving);
}

TEST_F(MovementSample, SceneToolsClearStripAndRebuildTheRow) {
    Open("SceneTools");
    // Looks the row up anew on each call, because rebuilding may replace the object.
    auto row = [] { return engine::Find("CubeRow"); };
    ASSERT_NE(row(), nullptr);
    EXPECT_EQ(row()->transform()->childCount(), 5);
    world_->Step(20);
    // Points into the current row, so it must not be used once CLEAR has emptied it.
    engine::Transform* bobber = row()->transform()->Find("Slot0/Cube");
    Tap(0, -120);  // STRIP
    EXPECT_TRUE(engine::FindObjectsOfType<AutoRotation>().empty());
    EXPECT_TRUE(engine::FindObjectsOfType<AutoMove>().empty());
    const engine::Vector3 stopped = bobber->localPosition();
    // The cube must have been caught away from its origin, or the ZERO check below would pass
    // without the button doing anything.
    EXPECT_NE(stopped, engine::Vector3::zero());
    world_->Step(10);
    EXPECT_EQ(bobber->localPosition(), stopped) << "stripped: it stays where it was";
    Tap(230, -120);  // ZERO
    EXPECT_EQ(bobber->localPosition(), engine::Vector3::zero());
    Tap(-230, -120);  // CLEAR
    EXPECT_EQ(row()->transform()->childCount(), 0);
    Tap(-115, -230);  // REBUILD
    ASSERT_NE(row(), nullptr);
    EXPECT_EQ(row()->transform()->childCount(), 5);
    EXPECT_EQ(engine::FindObjectsOfType<AutoRotation>().size(), 5u);
    Tap(115, -230);  // SWITCH, twice
    Tap(115, -230);
    // The switches need time to play out before the final state is checked: the windmill is there
    // and the row is gone.
    world_->StepSeconds(3.0f);
    EXPECT_NE(engine::Find("Windmill"), nullptr);
    EXPECT_EQ(engine::Find("CubeRow"), nullptr);
}

}  // namespace
