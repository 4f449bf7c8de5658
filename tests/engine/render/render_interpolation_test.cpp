// Render interpolation: an object moved in 0.02 s physics steps, drawn at
// 60 Hz frames, is drawn at an even pace only when it opts in; what physics
// and game code read stays the real transform.
#include "engine/render/render_interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/anim/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

constexpr float kStepMove = 0.1f;  // world units per physics step

class StepMover : public Behaviour {
public:
    bool teleportNextUpdate = false;
    void FixedUpdate() override { transform()->Translate({kStepMove, 0, 0}, Space::World); }
    void Update() override {
        if (teleportNextUpdate) {
            teleportNextUpdate = false;
            transform()->Translate({10, 0, 0}, Space::World);
        }
    }
};

struct InterpolationTest : ::testing::Test {
    testing::TestWorld w{testing::TestWorldOptions(1.0f / 60.0f, 0.02f)};
    Camera* cam = nullptr;
    SceneObject* mover = nullptr;
    MeshRenderer* body = nullptr;
    StepMover* move = nullptr;
    Material material{Shader::Find("Standard")};

    void SetUp() override {
        SceneObject* c = w.Create("Main Camera");
        c->tag = "MainCamera";
        c->transform()->SetPosition({0, 0, -200});  // keeps the whole run in view
        cam = c->AddComponent<Camera>();
        mover = w.Create("runner");
        move = mover->AddComponent<StepMover>();
        mover->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
        body = mover->AddComponent<MeshRenderer>();
        body->SetSharedMaterial(&material);
    }
    // Where the frame draws `r`: the x of its draw matrix (the render pass's own list).
    float DrawnX(const Renderer* r) {
        for (const DrawItem& d : RenderWorld::Current()->CollectDrawList(cam))
            if (d.source.get() == r) return d.localToWorld(0, 3);
        ADD_FAILURE() << "not drawn";
        return 0.0f;
    }
    // Displacement drawn per frame over `frames` steady frames.
    std::vector<float> PerFrame(const Renderer* r, int frames) {
        std::vector<float> out;
        float last = DrawnX(r);
        for (int i = 0; i < frames; ++i) {
            w.Step();
            float x = DrawnX(r);
            out.push_back(x - last);
            last = x;
        }
        return out;
    }
};

TEST_F(InterpolationTest, OptedInMovesEvenlyPerFrameOthersJudder) {
    w.Step(12);  // settle
    std::vector<float> naive = PerFrame(body, 120);
    EXPECT_TRUE(std::any_of(naive.begin(), naive.end(), [](float d) { return d == 0.0f; }))
        << "without interpolation some frames show no movement";

    mover->AddComponent<RenderInterpolation>();
    w.Step(12);
    std::vector<float> smooth = PerFrame(body, 120);
    float mean = std::accumulate(smooth.begin(), smooth.end(), 0.0f) / static_cast<float>(smooth.size());
    EXPECT_NEAR(mean, kStepMove * (1.0f / 60.0f) / 0.02f, 1e-3f);
    auto [lo, hi] = std::minmax_element(smooth.begin(), smooth.end());
    EXPECT_LE((*hi - *lo) / mean, 0.05f) << "min " << *lo << " max " << *hi;

    // Physics and game code still read the real placement: one move per step so far.
    EXPECT_NEAR(mover->transform()->position().x, kStepMove * static_cast<float>(Time::fixedStepCount()),
                1e-2f);
    EXPECT_LT(DrawnX(body), mover->transform()->position().x);  // drawn up to one step behind
    EXPECT_GE(DrawnX(body), mover->transform()->position().x - kStepMove - 1e-4f);
}

TEST_F(InterpolationTest, ChildrenAndCamerasRideTheInterpolatedObject) {
    mover->AddComponent<RenderInterpolation>();
    SceneObject* hat = w.Create("hat", mover);
    hat->transform()->SetLocalPosition({0, 1, 0});
    hat->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    auto* hatR = hat->AddComponent<MeshRenderer>();
    hatR->SetSharedMaterial(&material);
    SceneObject* eye = w.Create("eye", mover);
    eye->transform()->SetLocalPosition({0, 0, -5});
    auto* eyeCam = eye->AddComponent<Camera>();
    w.Step(13);
    const float bodyX = DrawnX(body);
    EXPECT_NE(bodyX, mover->transform()->position().x);
    EXPECT_FLOAT_EQ(DrawnX(hatR), bodyX);
    // The riding camera's view is from the drawn placement: the runner stays centred on it.
    Vector3 onScreen = eyeCam->WorldToViewportPoint({bodyX, 0, 0});
    EXPECT_NEAR(onScreen.x, 0.5f, 1e-4f);
    EXPECT_NEAR(RenderPoseOf(eye->transform()).position.x, bodyX, 1e-5f);
    EXPECT_FLOAT_EQ(eye->transform()->position().x, mover->transform()->position().x);
}

TEST_F(InterpolationTest, MovedOutsideTheStepsIsDrawnWhereItIs) {
    mover->AddComponent<RenderInterpolation>();
    w.Step(13);
    move->teleportNextUpdate = true;
    w.Step();
    EXPECT_FLOAT_EQ(DrawnX(body), mover->transform()->position().x) << "no sweep across the jump";
    // Disabling the component draws the real placement at once.
    w.Step(7);
    mover->GetComponent<RenderInterpolation>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(DrawnX(body), mover->transform()->position().x);
}

TEST_F(InterpolationTest, AVirtualCameraFollowsTheDrawnPlacementSmoothly) {
    mover->AddComponent<RenderInterpolation>();
    cam->gameObject()->AddComponent<CameraBrain>();
    SceneObject* vo = w.Create("follow cam");
    auto* v = vo->AddComponent<VirtualCamera>();
    v->follow = mover->transform();
    v->followOffset = {0, 2, -8};
    v->damping = Vector3::zero();
    w.Step(12);
    std::vector<float> d;
    float last = cam->transform()->position().x;
    for (int i = 0; i < 120; ++i) {
        w.Step();
        float x = cam->transform()->position().x;
        d.push_back(x - last);
        last = x;
    }
    auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    float mean = std::accumulate(d.begin(), d.end(), 0.0f) / static_cast<float>(d.size());
    EXPECT_GT(mean, 0.0f);
    EXPECT_LE((*hi - *lo) / mean, 0.05f) << "min " << *lo << " max " << *hi;
    EXPECT_NEAR(cam->transform()->position().x, DrawnX(body), 1e-4f);
}

}  // namespace
}  // namespace engine
