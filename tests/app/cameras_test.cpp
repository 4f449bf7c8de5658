// Camera fitting and the debug camera, headless: the screen sizes published
// for 2D scenes, the widened field of view of perspective scenes, refits when
// the screen changes, and the follow camera's pull-in, orbit and zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "app/camera_adjust.h"
#include "app/camera_controller.h"
#include "app/camera_ctro.h"
#include "data/app_config.h"
#include "engine/core/objects.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"

namespace {

using engine::Vector3;

// AppConfig and the target frame rate are global, so they are put back on the way out and
// AppConfig also on the way in. Otherwise a fitted size would carry over into the next test.
class Cameras : public ::testing::Test {
protected:
    Cameras() { AppConfig::Reset(); }
    ~Cameras() override {
        AppConfig::Reset();
        engine::Application::targetFrameRate = -1;
    }
    // The default size of 6.4 is relied on by the test that expects an orthographic camera to be
    // left alone.
    engine::Camera* MainCamera(bool orthographic, float size = 6.4f) {
        engine::SceneObject* o = world.Create("Main Camera");
        o->tag = "MainCamera";
        auto* cam = o->AddComponent<engine::Camera>();
        cam->orthographic = orthographic;
        cam->orthographicSize = size;
        return cam;
    }
    engine::testing::TestWorld world;
};

// Each case builds its own world, so this is a plain test without the fixture and resets the
// global settings itself. The published size is portrait whichever way the screen is turned, and
// the drag rate is 1280 divided by the longer side. The size factor is 720/1280 x height/width:
// for 1080 x 2340 that is 0.5625 x 2.1667 = 1.21875, so a camera of size 5 becomes 6.09375.
TEST(CameraFitting, ControllerPublishesTheScreenAndKeepsTheDesignWidth) {
    struct Case {
        int w, h;
        // The halves are whole numbers with the fraction dropped: 1001 gives 500 and 1601 gives
        // 800.
        int sw, sh, swh, shh;
        float dragRate, sizeFactor;
    } cases[] = {
        {1080, 1920, 1080, 1920, 540, 960, 1280.0f / 1920.0f, 1.0f},
        {1920, 1080, 1080, 1920, 540, 960, 1280.0f / 1920.0f, 1.0f},  // landscape alike
        {720, 1280, 720, 1280, 360, 640, 1.0f, 1.0f},
        {1080, 2340, 1080, 2340, 540, 1170, 1280.0f / 2340.0f, 720.0f / 1280.0f * 2340.0f / 1080.0f},
        {1001, 1601, 1001, 1601, 500, 800, 1280.0f / 1601.0f, 720.0f / 1280.0f * 1601.0f / 1001.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.w << " x " << k.h);
        engine::testing::TestWorld w;
        AppConfig::Reset();
        engine::Application::targetFrameRate = -1;
        engine::Screen::SetResolution(k.w, k.h);
        engine::SceneObject* canvas = w.Create("Canvas");
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->matchWidthOrHeight = 1.0f;
        engine::SceneObject* o = w.Create("Main Camera");
        o->tag = "MainCamera";
        auto* cam = o->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5.0f;
        o->SetActive(false);
        auto* fit = o->AddComponent<CameraController>();
        fit->cav = scaler;
        o->SetActive(true);  // created now, with its scaler set as a scene would have it
        // No frame has run yet, so these values must be published by the activation alone.
        EXPECT_EQ(AppConfig::SCREEN_WIDTH, k.sw);
        EXPECT_EQ(AppConfig::SCREEN_HEIGHT, k.sh);
        EXPECT_EQ(AppConfig::SCREEN_WIDTH_HALF, k.swh);
        EXPECT_EQ(AppConfig::SCREEN_HEIGHT_HALF, k.shh);
        EXPECT_FLOAT_EQ(AppConfig::MouseDragMoveRate, k.dragRate);
        EXPECT_NEAR(cam->orthographicSize, 5.0f * k.sizeFactor, 1e-5f);
        EXPECT_FLOAT_EQ(AppConfig::CameraSize, cam->orthographicSize);
        EXPECT_EQ(engine::Application::targetFrameRate, 60);
        w.Step();  // the first frame measures the visible area
        const float h = cam->orthographicSize;
        // The measured values use the real screen, not the portrait one: at 1920 x 1080 the aspect
        // is 1.78 although SCREEN_WIDTH is 1080.
        const float aspect = static_cast<float>(k.w) / static_cast<float>(k.h);
        EXPECT_FLOAT_EQ(fit->screenWidth(), static_cast<float>(k.w));
        // The scale is taken against the design width of 720, so 1080 gives 1.5.
        EXPECT_FLOAT_EQ(fit->screeScaleW(), static_cast<float>(k.w) / 720.0f);
        EXPECT_FLOAT_EQ(fit->aspectRatio(), aspect);
        EXPECT_FLOAT_EQ(fit->cameraSizeHeightHalf(), h);
        EXPECT_FLOAT_EQ(fit->cameraSizeHeight(), 2 * h);
        EXPECT_FLOAT_EQ(fit->cameraSizeWidthHalf(), aspect * h);
        EXPECT_FLOAT_EQ(fit->cameraSizeWidth(), 2 * aspect * h);
    }
    // No fixture cleans up after this test, so the last case's values are cleared here.
    AppConfig::Reset();
    engine::Application::targetFrameRate = -1;
}

TEST_F(Cameras, ControllerSetsTheScalerToMatchByWidth) {
    engine::Screen::SetResolution(1080, 1920);
    engine::SceneObject* canvas = world.Create("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    // Starts at the opposite value, so that the 0 expected below can only come from the
    // controller.
    scaler->matchWidthOrHeight = 1.0f;
    engine::Camera* cam = MainCamera(true);
    cam->gameObject()->SetActive(false);
    auto* fit = cam->gameObject()->AddComponent<CameraController>();
    fit->cav = scaler;
    cam->gameObject()->SetActive(true);  // creation happens now, with the scaler known
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
    EXPECT_EQ(CameraController::cavas.get(), canvas);
}

TEST_F(Cameras, AResizedScreenRefitsFromTheSceneSizesNotTheLastFit) {
    engine::Screen::SetResolution(1080, 1920);
    engine::Camera* ortho = MainCamera(true, 5.0f);
    auto* fit = ortho->gameObject()->AddComponent<CameraController>();
    world.Step();
    EXPECT_NEAR(ortho->orthographicSize, 5.0f, 1e-5f);

    engine::Screen::SetResolution(1080, 2400);
    world.Step();
    // 5 x 0.5625 x 2.2222 = 6.25.
    EXPECT_NEAR(ortho->orthographicSize, 5.0f * 720.0f / 1280.0f * 2400.0f / 1080.0f, 1e-5f);
    EXPECT_EQ(AppConfig::SCREEN_HEIGHT, 2400);
    EXPECT_FLOAT_EQ(fit->screenHeight(), 2400.0f);
    EXPECT_FLOAT_EQ(fit->cameraSizeHeightHalf(), ortho->orthographicSize);
    engine::Screen::SetResolution(1920, 1080);  // turned: the same sizes as at the start
    world.Step();
    // Back to 5 only if the fit starts from the scene's size. Working on from the last result
    // would leave it at 6.25 or more.
    EXPECT_NEAR(ortho->orthographicSize, 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fit->aspectRatio(), 1920.0f / 1080.0f);
}

TEST_F(Cameras, AMainCameraMadeAfterTheControllerIsFittedWhenItComes) {
    engine::Screen::SetResolution(1080, 2400);
    // There is no camera at all for this first frame, which the controller has to get through
    // before it can fit anything.
    auto* fit = world.Create("Fitter")->AddComponent<CameraController>();
    world.Step();
    engine::Camera* late = MainCamera(true, 5.0f);
    world.Step();
    EXPECT_NEAR(late->orthographicSize, 5.0f * 720.0f / 1280.0f * 2400.0f / 1080.0f, 1e-5f);
    EXPECT_FLOAT_EQ(AppConfig::CameraSize, late->orthographicSize);
    world.Step(3);  // and only once
    // A second fit on top of the first would turn 6.25 into 7.8125.
    EXPECT_NEAR(late->orthographicSize, 5.0f * 720.0f / 1280.0f * 2400.0f / 1080.0f, 1e-5f);
    (void)fit;
}

// Below a width-to-height ratio of 0.8 the angle grows by 0.8 / ratio; from 0.8 upwards it stays
// at 60. 800 x 1000 sits exactly on the limit and is not widened, while 720 x 1600 has a ratio of
// 0.45 and gives about 106.7.
TEST_F(Cameras, AdjustWidensTheViewOnNarrowScreensOnly) {
    struct Case {
        int w, h;
        float fov;
    } cases[] = {
        {1080, 1920, 60.0f * 0.8f / (1080.0f / 1920.0f)},  // about 85.3
        {800, 1000, 60.0f},
        {1000, 1000, 60.0f},
        {1920, 1080, 60.0f},
        {720, 1600, 60.0f * 0.8f / (720.0f / 1600.0f)},
    };
    // Not attached to any object, so the calculation is tested without a camera or a screen.
    CameraAdjust adjust;
    for (const Case& k : cases)
        EXPECT_NEAR(adjust.FieldOfViewFor(k.w, k.h), k.fov, 1e-4f) << k.w << " x " << k.h;
    EXPECT_NEAR(adjust.FieldOfViewFor(1080, 1920), 85.333f, 1e-3f);

    engine::Screen::SetResolution(1080, 1920);
    engine::Camera* cam = MainCamera(false);
    auto* a = cam->gameObject()->AddComponent<CameraAdjust>();
    world.Step();
    EXPECT_NEAR(cam->fieldOfView, 85.333f, 1e-3f);
    engine::Screen::SetResolution(1000, 800);  // a window made wide at run time
    world.Step();
    // Returning to 60 shows that the refit starts from the scene's angle and not from the widened
    // 85.3.
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-4f);
    a->Height = 0;  // nonsense reference: left alone, with a line in the log
    engine::Screen::SetResolution(1080, 1920);
    world.Step();
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-4f);
}

TEST_F(Cameras, AdjustLeavesAnOrthographicCameraAlone) {
    engine::Screen::SetResolution(1080, 1920);
    engine::Camera* cam = MainCamera(true);
    // An unusual value, so that any write to the angle would show. On this narrow screen a
    // perspective camera would be widened.
    cam->fieldOfView = 42.0f;
    cam->gameObject()->AddComponent<CameraAdjust>();
    world.Step(2);
    EXPECT_EQ(cam->fieldOfView, 42.0f);
    EXPECT_EQ(cam->orthographicSize, 6.4f);
}

TEST_F(Cameras, AdjustOldScalesThisCamerasView) {
    engine::Screen::SetResolution(720, 1280);
    engine::Camera* cam = MainCamera(false);
    auto* a = cam->gameObject()->AddComponent<CameraAdjust>();
    world.Step();
    // Set after the first step, because that step does the normal fit. AdjustOld then multiplies
    // whatever angle the camera has at the time, here by 2276 / 720 to about 94.8.
    cam->fieldOfView = 30.0f;
    a->AdjustOld();  // 1280 / 720 x 1280 = 2275.6, rounded 2276
    EXPECT_NEAR(cam->fieldOfView, 30.0f * 2276.0f / 720.0f, 1e-3f);
    // No step follows the resize, so the normal refit does not mix into the result. With b at 720
    // the factor is 720 / 720 = 1.
    engine::Screen::SetResolution(1280, 600);  // height / width below 720 / 1280: b stays 720
    cam->fieldOfView = 30.0f;
    a->AdjustOld();
    EXPECT_EQ(cam->fieldOfView, 30.0f);
}

// ---------------------------------------------------------------- the debug camera

class DebugCamera : public Cameras {
protected:
    // The player stands at the origin and no frame has run yet. A test can therefore still remove
    // it, and the offsets set here apply from the first step on.
    DebugCamera() {
        player = world.Create("Player");
        player->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
        cam = MainCamera(false);
        ctro = cam->gameObject()->AddComponent<CameraCtro>();
        ctro->myUp = 3.0f;
        ctro->myForward = -6.0f;
        ctro->mySpeed = 10.0f;
    }
    // A sheet 20 wide and 20 high but only 0.2 thick, centred on z. It cuts every line from the
    // player to a camera behind it, whatever the camera's height. At z = -0.45 it reaches from
    // -0.55 to -0.35 and so overlaps the player's sphere of radius 0.4.
    engine::SceneObject* Wall(const std::string& name, float z) {
        engine::SceneObject* w = world.Create(name);
        w->transform()->SetPosition({0, 0, z});
        w->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 0.2f});
        return w;
    }
    engine::SceneObject* player = nullptr;
    engine::Camera* cam = nullptr;
    CameraCtro* ctro = nullptr;
};

TEST_F(DebugCamera, StartsBehindAndAboveThePlayerLookingAtIt) {
    world.Step();
    EXPECT_EQ(ctro->type, 1);
    EXPECT_EQ(ctro->temp, 1.0f);
    const Vector3 p = cam->transform()->position();
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.z, -6.0f, 1e-4f);
    // The player is at the origin, so -p points from the camera to it, and a dot product of 1
    // means the camera looks exactly that way.
    EXPECT_NEAR(Vector3::Dot(cam->transform()->forward(), (-p).normalized()), 1.0f, 1e-4f);
    world.Step(20);
    EXPECT_EQ(ctro->temp, 1.0f) << "nothing in the way";
}

TEST_F(DebugCamera, PullsInWhileSomethingHidesThePlayerAndReturnsExactlyToFullDistance) {
    engine::SceneObject* wall = Wall("Pillar", -0.45f);  // near the player: in the way at every distance
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        seen.push_back(ctro->temp);
    }
    EXPECT_NEAR(seen[0], 1.0f - 0.017f, 1e-5f);
    // Each frame either takes off one full step of 0.017 or changes nothing; temp must not rise
    // while the wall stands.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_TRUE(std::abs(seen[i - 1] - seen[i] - 0.017f) < 1e-4f || seen[i] == seen[i - 1]) << i;
    EXPECT_LE(ctro->temp, 0.3f);
    // After 41 steps temp is 0.303, still above 0.3; the 42nd brings it to 0.286 and the pull-in
    // stops. The 60 frames leave room for that.
    EXPECT_NEAR(ctro->temp, 1.0f - 42 * 0.017f, 1e-4f);
    ASSERT_FALSE(ctro->hits.empty());
    EXPECT_EQ(ctro->hits.front().collider->name(), "Pillar");
    // Closed in along the forward offset, keeping at least half the height.
    EXPECT_GT(cam->transform()->position().z, -3.0f);
    EXPECT_GT(cam->transform()->position().y, 1.5f);

    // Removed at once, so the very next frame already has a clear view.
    engine::DestroyImmediate(wall);
    float previous = ctro->temp;
    for (int i = 0; i < 80; ++i) {
        world.Step();
        EXPECT_GE(ctro->temp, previous);
        previous = ctro->temp;
    }
    // Compared exactly on purpose: the way back has to end on 1 itself and not just near it.
    EXPECT_EQ(ctro->temp, 1.0f);
}

TEST_F(DebugCamera, TheNearestHitDecidesAndOneNamedPlayerIsNoObstacle) {
    // Lets the camera settle at full distance before a second object called "Player" appears.
    world.Step();
    Wall("Pillar", -2.0f);
    Wall("Player", -1.0f);  // a collider named "Player" nearer than the pillar
    world.Step(10);
    // Had the pillar counted, ten frames would have taken off 0.17 and left 0.83.
    EXPECT_EQ(ctro->temp, 1.0f);
    ASSERT_GE(ctro->hits.size(), 2u);
    // The nearest hit can only be taken from the front if the list is in order of distance.
    for (size_t i = 1; i < ctro->hits.size(); ++i)
        EXPECT_LE(ctro->hits[i - 1].distance, ctro->hits[i].distance);
}

TEST_F(DebugCamera, ControlZSwitchesToTheOrbitThatKeepsItsOffset) {
    world.Step();
    world.input().PressNow(engine::KeyCode::LeftControl);
    world.Step();
    world.input().PressNow(engine::KeyCode::Z);
    world.Step();
    EXPECT_EQ(ctro->type, 0);
    // Remembered before the player moves. In orbit mode the camera must stay at player plus this
    // offset.
    const Vector3 offset = ctro->dis;
    player->transform()->SetPosition({4, 0, 10});
    world.Step(3);
    EXPECT_NEAR((cam->transform()->position() - player->transform()->position() - offset).magnitude(), 0.0f, 1e-4f);

    // The right mouse button turns the camera round the player at its distance.
    const float distance = offset.magnitude();
    world.input().MouseDownNow({100, 100}, 1);
    world.Step();
    // Dragging 60 pixels sideways must change the direction of the offset but not its length.
    world.input().MoveMouseNow({160, 100});
    world.Step();
    EXPECT_GT((ctro->dis - offset).magnitude(), 0.1f);
    EXPECT_NEAR(ctro->dis.magnitude(), distance, 1e-3f);

    // Z has to come up and go down again to switch once more. Control is held throughout, so one
    // new press is enough to return to type 1.
    world.input().ReleaseNow(engine::KeyCode::Z);
    world.Step();
    world.input().PressNow(engine::KeyCode::Z);
    world.Step();
    EXPECT_EQ(ctro->type, 1);
    world.input().ReleaseNow(engine::KeyCode::LeftControl);
    world.input().ReleaseNow(engine::KeyCode::Z);
    world.Step();
    world.input().PressNow(engine::KeyCode::Z);  // Z without Control does nothing
    world.Step();
    EXPECT_EQ(ctro->type, 1);
}

TEST_F(DebugCamera, ScrollZoomsWithinTenToEightyDegrees) {
    world.Step();
    world.input().Queue(engine::InputEvent::Scroll(2.0f));
    world.Step();
    // A scroll of 2 narrows the angle by 1.6 to 58.4; positive scrolling zooms in.
    EXPECT_NEAR(cam->fieldOfView, 60.0f - 8.0f * 0.2f, 1e-3f);
    world.input().Queue(engine::InputEvent::Scroll(500.0f));
    world.Step();
    // Scrolls of 500 go far past either limit, so the exact values 10 and 80 show the clamping.
    EXPECT_EQ(cam->fieldOfView, 10.0f);
    world.input().Queue(engine::InputEvent::Scroll(-500.0f));
    world.Step();
    EXPECT_EQ(cam->fieldOfView, 80.0f);
}

TEST_F(DebugCamera, WaitsForAPlayerThatIsNotThereYet) {
    // Removed before the first frame, so the controller never sees this player.
    engine::DestroyImmediate(player);
    world.Step(5);
    EXPECT_FALSE(ctro->playerTran);
    EXPECT_TRUE(ctro->hits.empty());
    engine::SceneObject* late = world.Create("Player");
    // Placed away from the origin, so a camera that only took its offset without following would
    // end at z = -6 and not at -1.
    late->transform()->SetPosition({0, 0, 5});
    world.Step(40);
    ASSERT_TRUE(ctro->playerTran);
    EXPECT_NEAR(cam->transform()->position().z, -1.0f, 0.05f);  // followed it: 5 - 6
}

}  // namespace
