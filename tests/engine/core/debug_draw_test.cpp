/*
 * Checks that the debug overlay records lines and shapes only while it is switched on, and that
 * the recorded items are drawn. Calls on Debug and Gizmos fill lists that DebugDraw hands back,
 * and the null render backend counts the draws. The switch and the lists are static, not part of a
 * test world, so each test turns the overlay off before it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/debug_draw.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/testing/test_world.h"

using namespace engine;

TEST(DebugDraw, OffByDefaultAndTimedLinesExpire) {
    engine::testing::TestWorld world;
    DebugDraw::Clear();
    Debug::DrawLine({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(DebugDraw::Lines().empty());  // off: nothing is recorded
    DebugDraw::SetEnabled(true);
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red());         // this frame only
    Debug::DrawLine({0, 0, 0}, {0, 1, 0}, Color::green(), 0.1f);  // 0.1 s
    EXPECT_EQ(DebugDraw::Lines().size(), 2u);
    world.Step();
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    // With 0.02 s frames this makes seven steps, 0.14 s in all, so the 0.1 s line has run out.
    world.Step(6);
    EXPECT_TRUE(DebugDraw::Lines().empty());
    // A cube has 12 edges and each becomes one line.
    Gizmos::DrawWireCube({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(DebugDraw::Lines().size(), 12u);
    DebugDraw::SetEnabled(false);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

namespace {

struct GizmoMaker : Component {
    int calls = 0;
    void OnDrawGizmos() override {
        ++calls;
        Gizmos::color = Color::red();
        // The sphere takes a radius but is stored by its full extent: 0.5 becomes size (1, 1, 1).
        Gizmos::DrawSphere(transform()->position(), 0.5f);
        Gizmos::DrawCube({0, 0, 0}, {1, 2, 3});
        // The second argument is an offset, not an end point: from (1, 0, 0) the ray ends at (1,
        // 0, 2).
        Gizmos::DrawRay(transform()->position(), {0, 0, 2});
    }
};

}  // namespace

// The overlay calls OnDrawGizmos on live components only while it is on, and
// the screen's cameras draw the lines and filled shapes after the scene.
TEST(DebugDraw, GizmoHookRunsWhileTheOverlayIsOnAndItsShapesAreDrawn) {
    engine::testing::TestWorld world;
    RenderWorld* rw = RenderWorld::Current();
    ASSERT_NE(rw, nullptr);
    SceneObject* camObj = world.Create("camera");
    camObj->transform()->SetPosition({0, 0, -10});
    camObj->AddComponent<Camera>();
    SceneObject* o = world.Create("maker");
    o->transform()->SetPosition({1, 0, 0});
    auto* maker = o->AddComponent<GizmoMaker>();
    SceneObject* hidden = world.Create("hidden");
    auto* hiddenMaker = hidden->AddComponent<GizmoMaker>();
    hidden->SetActive(false);
    world.Step(2);
    EXPECT_EQ(maker->calls, 0);  // overlay off
    // Baseline with the overlay off, so the later checks do not depend on how much the scene
    // itself draws.
    const int plainDraws = rw->nullBackend()->stats().lastFrameDrawCount();
    DebugDraw::SetEnabled(true);
    world.Step();
    EXPECT_EQ(maker->calls, 1);
    EXPECT_EQ(hiddenMaker->calls, 0);
    ASSERT_EQ(DebugDraw::Shapes().size(), 2u);
    EXPECT_EQ(DebugDraw::Shapes()[0].kind, DebugShape::Kind::Sphere);
    EXPECT_EQ(DebugDraw::Shapes()[0].size, Vector3(1, 1, 1));
    EXPECT_EQ(DebugDraw::Shapes()[1].size, Vector3(1, 2, 3));
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].end, Vector3(1, 0, 2));
    EXPECT_EQ(rw->nullBackend()->stats().lastFrameDrawCount(), plainDraws + 3);  // two shapes and the lines
    DebugDraw::SetEnabled(false);
    world.Step();
    EXPECT_EQ(maker->calls, 1);
    EXPECT_TRUE(DebugDraw::Shapes().empty());
    EXPECT_EQ(rw->nullBackend()->stats().lastFrameDrawCount(), plainDraws);
}
