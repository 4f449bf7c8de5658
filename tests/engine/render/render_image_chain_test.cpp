// A camera whose components never post-process (they keep the base
// OnRenderImage) draws straight to its target after the first frame, without
// a temporary image and a copy; one that does still gets its chain.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

struct Follower : Behaviour {};  // a camera script with no image work

struct Copier : Behaviour {
    int calls = 0;
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        ++calls;
        Graphics::Blit(src, dst, nullptr, -1);
    }
};

TEST(RenderImageChain, ComponentsWithoutImageWorkStopCostingACopy) {
    testing::TestWorld w;
    SceneObject* o = w.Create("cam");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::green();
    o->AddComponent<Follower>();
    auto* nb = RenderWorld::Current()->nullBackend();
    w.Step();
    w.Step();
    EXPECT_TRUE(nb->stats().lastFrameBlits.empty());
    ASSERT_FALSE(nb->stats().lastFrame.empty());  // the camera first, then the UI overlay
    EXPECT_FALSE(nb->stats().lastFrame[0].toTexture);
    EXPECT_EQ(nb->PixelAt(nullptr, 5, 5), Color32(0, 255, 0, 255));

    // A component that draws is still called every frame, and its image reaches the screen.
    auto* copier = o->AddComponent<Copier>();
    w.Step(3);
    EXPECT_EQ(copier->calls, 3);
    EXPECT_FALSE(nb->stats().lastFrameBlits.empty());
    EXPECT_TRUE(nb->stats().lastFrame[0].toTexture);
    EXPECT_EQ(nb->PixelAt(nullptr, 5, 5), Color32(0, 255, 0, 255));
}

}  // namespace
}  // namespace engine
