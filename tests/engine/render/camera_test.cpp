/*
 * Checks a camera's conversions between world, screen and viewport space, first against each other
 * and then against values worked out by hand, and goes on to how the main camera is picked and
 * where pixel size comes from. Each test builds its own TestWorld first, and the expected pixels
 * rest on a 720 by 1280 screen. The round-trip test runs once per CameraCase: it sets up the
 * camera, sends screen points to the world and back, and holds the ray to the same world point.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraCase {
    // Becomes the suffix of the test name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    bool ortho;
    Vector3 position;
    Vector3 euler;
};

class CameraRoundTrip : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraRoundTrip, WorldScreenWorld) {
    TestWorld w;
    const auto& c = GetParam();
    auto* go = w.Create("Cam");
    go->transform()->SetPosition(c.position);
    go->transform()->SetEulerAngles(c.euler);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = c.ortho;
    cam->orthographicSize = 4.0f;
    cam->fieldOfView = 50.0f;
    for (Vector3 screen :
         {Vector3(0, 0, 5), Vector3(360, 640, 10), Vector3(719, 1279, 2.5f), Vector3(100, 900, 40)}) {
        Vector3 world = cam->ScreenToWorldPoint(screen);
        // Wider than the default tolerance because coordinates near 1279 lose more float precision
        // on the way there and back.
        ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f);
        // The ray through the point passes through the world point.
        Ray r = cam->ScreenPointToRay(screen);
        Vector3 toPoint = world - r.origin;
        EXPECT_NEAR(Vector3::Cross(r.direction, toPoint).magnitude() / std::max(1.0f, toPoint.magnitude()),
                    0.0f, 1e-3f);
        // The cross product is also zero for a point behind the ray, so the dot product has to
        // show that it lies ahead.
        EXPECT_GT(Vector3::Dot(r.direction, toPoint), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraRoundTrip,
                         ::testing::Values(CameraCase{"PerspectiveAtOrigin", false, {0, 0, 0}, {0, 0, 0}},
                                           CameraCase{"PerspectiveTurned", false, {3, 5, -10}, {20, 35, 0}},
                                           CameraCase{"OrthoAtOrigin", true, {0, 0, 0}, {0, 0, 0}},
                                           CameraCase{"OrthoTurned", true, {-2, 8, 4}, {90, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, HandComputedProjections) {
    TestWorld w;
    auto* cam = w.Create("Cam")->AddComponent<Camera>();
    // Perspective: the screen centre looks straight ahead; a point up at tan(fov/2)*z is the top edge.
    cam->fieldOfView = 90.0f;
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {360, 640, 10});
    // tan(45°) is 1, so at z = 10 the half height is 10 units: y = 10 lands at 640 + 640 = 1280.
    ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {360, 1280, 10});
    ExpectNear(cam->WorldToViewportPoint({10 * 720.0f / 1280.0f, 0, 10}), {1, 0.5f, 10});
    Ray centre = cam->ScreenPointToRay({360, 640, 0});
    ExpectNear(centre.direction, {0, 0, 1});
    // The ray starts 0.3 in front of the camera, not at the camera's own position.
    ExpectNear(centre.origin, {0, 0, 0.3f});
    // Orthographic: size is half the visible height.
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    ExpectNear(cam->WorldToScreenPoint({0, 5, 3}), {360, 1280, 3});
    // The half width is 5 * 720 / 1280 = 2.8125, so the lower left pixel sits at (-2.8125, -5).
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 2}), {-5.0f * 720 / 1280, -5, 2});
    ExpectNear(cam->ScreenPointToRay({0, 640, 0}).direction, {0, 0, 1});
    EXPECT_EQ(cam->pixelWidth(), 720);
    EXPECT_EQ(cam->pixelHeight(), 1280);
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(cam->pixelWidth(), 1080);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 1}), {540, 960, 1});
}

TEST(Camera, MainIsTheEnabledTaggedCameraElseTheFirst) {
    TestWorld w;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = w.Create("A")->AddComponent<Camera>();
    auto* bObj = w.Create("B");
    bObj->tag = "MainCamera";
    auto* b = bObj->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), b);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    // An inactive object takes its camera out of the running, so the untagged one is the fallback.
    bObj->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 0);
    bObj->SetActive(true);
    EXPECT_EQ(Camera::main(), b);
}

TEST(Camera, TargetTextureSetsPixelSize) {
    TestWorld w;
    auto* cam = w.Create("Cam")->AddComponent<Camera>();
    RenderTexture rt(256, 128);
    cam->targetTexture = &rt;
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    EXPECT_EQ(cam->pixelWidth(), 128);
    // The right half of 256 starts at 128 and is 128 wide, so its centre is 128 + 64 = 192.
    EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 10}).x, 192.0f);
}

}  // namespace
}  // namespace engine
