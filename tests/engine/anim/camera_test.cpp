/*
 * Tests how a CameraBrain drives its object from the active VirtualCamera components: which one it
 * picks, when it cuts or blends, and how follow, damping and lens values reach the real camera. A
 * choice is made as the world steps, so the tests change priorities or activation between steps
 * and then read the brain's pose. Blend positions follow from the step count at 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"

#include "engine/anim/virtual_camera.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

class CameraTest : public ::testing::Test {
protected:
    // The component is added while the object is still active, and active is applied last. A
    // camera made inactive gets its latest activation when a test switches it on, which matters
    // for ties in priority.
    VirtualCamera* MakeCam(const std::string& name, Vector3 pos, int priority = 10, bool active = true) {
        SceneObject* o = world.Create(name);
        o->transform()->SetPosition(pos);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        o->SetActive(active);
        return v;
    }
    Vector3 CamPos() const { return brain->transform()->position(); }

    // Must come before real and brain, whose initializers use it in declaration order.
    TestWorld world;  // 0.02 s frames
    SceneObject* real = world.Create("Main Camera");
    CameraBrain* brain = real->AddComponent<CameraBrain>();
};

}  // namespace

TEST_F(CameraTest, HoldsItsPoseWithNoActiveCamera) {
    real->transform()->SetPosition(Vector3(1, 2, 3));
    VirtualCamera* a = MakeCam("A", Vector3(0, 5, -10), 10, false);
    world.Step(10);
    EXPECT_EQ(CamPos(), Vector3(1, 2, 3));
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_FALSE(brain->IsBlending());
    (void)a;
}

TEST_F(CameraTest, FirstActivationCutsAndLaterOnesBlend) {
    VirtualCamera* a = MakeCam("A", Vector3(0, 5, -10));
    VirtualCamera* b = MakeCam("B", Vector3(10, 5, -10), 10, false);
    world.Step(1);
    EXPECT_EQ(CamPos(), Vector3(0, 5, -10)) << "the first camera is cut to";
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending());

    // Both changes fall between two steps, so the brain does not meet a frame without a camera.
    // Such a frame would turn the blend into a cut.
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    world.Step(50);  // 1 s of the default 2 s ease-in-out blend: halfway
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_NEAR(CamPos().x, 5.0f, 1e-3);
    EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-4);
    // 60 of 100 steps: a linear blend would be at x = 6.0, so a value above 6.2 shows the easing.
    world.Step(10);  // eases: past halfway it moves more than linearly
    EXPECT_GT(CamPos().x, 6.2f);
    // 101 steps make 2.02 s, just past the blend, so the pose must equal the target exactly.
    world.Step(41);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CamPos(), Vector3(10, 5, -10));
}

TEST_F(CameraTest, NoneActiveThenOneCutsAgain) {
    VirtualCamera* a = MakeCam("A", Vector3(0, 5, -10));
    world.Step(1);
    a->gameObject()->SetActive(false);
    world.Step(5);
    EXPECT_EQ(CamPos(), Vector3(0, 5, -10)) << "held";
    // The brain has gone five frames without an active camera, so it cuts to B and does not blend
    // from the held pose.
    VirtualCamera* b = MakeCam("B", Vector3(-4, 1, 0));
    world.Step(1);
    EXPECT_EQ(CamPos(), Vector3(-4, 1, 0));
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(CameraTest, HighestPriorityWinsAndTiesGoToTheLatest) {
    VirtualCamera* low = MakeCam("Low", Vector3(1, 0, 0), 5);
    VirtualCamera* high = MakeCam("High", Vector3(2, 0, 0), 20);
    world.Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    EXPECT_EQ(CamPos(), Vector3(2, 0, 0));
    brain->defaultBlend.style = BlendStyle::Cut;
    low->priority = 30;
    world.Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    EXPECT_EQ(CamPos(), Vector3(1, 0, 0)) << "a cut blend jumps";
    high->priority = 30;
    world.Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high) << "equal: the more recently activated wins";
    // Switching off and on again makes this the latest activation, which wins the tie at 30
    // although the camera was created first.
    low->gameObject()->SetActive(false);
    low->gameObject()->SetActive(true);
    world.Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    low->SetEnabled(false);
    world.Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high) << "a disabled component does not count";
    // With high disabled, low is the sole candidate, so neither priority nor activation order
    // plays a part.
    low->SetEnabled(true);
    high->SetEnabled(false);
    world.Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low) << "a disabled component does not count";
}

TEST_F(CameraTest, FollowLookAtDampingAndLens) {
    SceneObject* runner = world.Create("Runner");
    VirtualCamera* v = MakeCam("Follow", Vector3::zero());
    v->follow = runner->transform();
    v->lookAt = runner->transform();
    v->followOffset = Vector3(0, 3, -6);
    v->damping = Vector3(0, 0, 0);
    v->lens.fieldOfView = 40.0f;
    LensSettings seen;
    // The callback receives the lens as the world steps, which lets the test check it without a
    // Camera component.
    brain->applyLens = [&](CameraBrain&, const LensSettings& l) { seen = l; };
    world.Step(1);
    EXPECT_EQ(CamPos(), Vector3(0, 3, -6));
    Vector3 fwd = brain->transform()->forward();
    // From (0, 3, -6) to the runner at the origin the direction is (0, -3, 6). A dot product of 1
    // between unit vectors means they point the same way.
    EXPECT_NEAR(Vector3::Dot(fwd, Vector3(0, -3, 6).normalized()), 1.0f, 1e-4) << "looks at the runner";
    EXPECT_FLOAT_EQ(seen.fieldOfView, 40.0f);

    runner->transform()->SetPosition(Vector3(0, 0, 10));
    world.Step(1);
    EXPECT_EQ(CamPos(), Vector3(0, 3, 4)) << "rigid follow";

    v->damping = Vector3(0, 0, 1.0f);  // 99 % of a gap closed in 1 s
    runner->transform()->SetPosition(Vector3(0, 0, 20));
    // The target moves from z = 4 to 20 - 6 = 14, a gap of 10. After 1 s, 1 % of it is left, so z
    // is 13.9.
    world.Step(50);
    EXPECT_NEAR(CamPos().z, 14.0f - 0.1f, 0.01f);
}

TEST_F(CameraTest, CustomBlendForAPairAndLensBlends) {
    VirtualCamera* a = MakeCam("Launch", Vector3(0, 0, 0));
    a->lens.fieldOfView = 30.0f;
    VirtualCamera* b = MakeCam("Run", Vector3(4, 0, 0), 10, false);
    b->lens.fieldOfView = 70.0f;
    CameraBlendRule rule;
    // Stands for any outgoing camera, so the rule applies to the switch from Launch to Run and
    // replaces the default 2 s blend.
    rule.from = "**ANY CAMERA**";
    rule.to = "Run";
    rule.blend.style = BlendStyle::Linear;
    rule.blend.time = 0.5f;
    brain->customBlends.push_back(rule);
    world.Step(1);
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    world.Step(5);  // 0.1 of 0.5 s, linear
    // A fifth of the blend is done: x is 4 * 0.2 = 0.8, and the field of view is 30 + 40 * 0.2 =
    // 38.
    EXPECT_NEAR(CamPos().x, 0.8f, 1e-3);
    EXPECT_NEAR(brain->currentState().lens.fieldOfView, 38.0f, 1e-2);
    world.Step(20);
    EXPECT_EQ(CamPos(), Vector3(4, 0, 0));
}

TEST_F(CameraTest, TheBrainWritesTheLensOfTheCameraOnItsObject) {
    Camera* cam = brain->gameObject()->AddComponent<Camera>();
    brain->defaultBlend = CameraBlendDefinition{BlendStyle::Linear, 1.0f};
    VirtualCamera* a = MakeCam("Wide", Vector3(0, 0, 0));
    a->lens.fieldOfView = 80.0f;
    a->lens.orthographicSize = 9.0f;
    a->lens.nearClipPlane = 0.5f;
    a->lens.farClipPlane = 300.0f;
    VirtualCamera* b = MakeCam("Narrow", Vector3(0, 0, 0), 10, false);
    b->lens.fieldOfView = 40.0f;
    b->lens.orthographicSize = 3.0f;
    b->lens.nearClipPlane = 0.5f;
    b->lens.farClipPlane = 300.0f;
    world.Step(1);  // the first camera is cut to
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80.0f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 9.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300.0f);
    // Wide stays active too. The priorities are equal, so Narrow wins as the later activation.
    b->gameObject()->SetActive(true);
    // Halfway from 80 to 40 is 60, and from 9 to 3 is 6. The clip planes are the same in both
    // cameras.
    world.Step(25);  // half of the 1 s linear blend
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-3);
    EXPECT_NEAR(cam->orthographicSize, 6.0f, 1e-3);
    world.Step(30);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    // The projection the frame draws with follows the lens.
    const Matrix4x4 drawn = cam->projectionMatrix();
    // Takes the aspect from the camera itself, so the comparison does not depend on the size of
    // the view.
    const Matrix4x4 want = Matrix4x4::Perspective(40.0f, cam->aspect(), 0.5f, 300.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(drawn.m[i], want.m[i]) << i;
}

TEST_F(CameraTest, SwitchingMidBlendStartsFromWhereTheCameraIs) {
    brain->defaultBlend = CameraBlendDefinition{BlendStyle::Linear, 1.0f};
    VirtualCamera* a = MakeCam("A", Vector3(0, 0, 0));
    VirtualCamera* b = MakeCam("B", Vector3(10, 0, 0), 10, false);
    VirtualCamera* c = MakeCam("C", Vector3(0, 10, 0), 10, false);
    world.Step(1);
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    world.Step(25);  // halfway to B
    Vector3 mid = CamPos();
    EXPECT_NEAR(mid.x, 5.0f, 1e-3);
    b->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    // One step is 0.02 of the new blend. From (5, 0, 0) to (0, 10, 0) is about 11.2 units, so the
    // camera moves about 0.22. Starting from A's or B's own pose would jump by about 5.
    world.Step(1);
    EXPECT_LT(Vector3::Distance(CamPos(), mid), 0.3f) << "no jump when the target changes mid-blend";
    world.Step(60);
    EXPECT_EQ(CamPos(), Vector3(0, 10, 0));
}
