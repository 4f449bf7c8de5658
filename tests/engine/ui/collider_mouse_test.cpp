// Collider mouse calls from the pointer: the frame's pick runs after the UI
// events, and a press the UI takes never reaches the collider behind it.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

using V = std::vector<std::string>;

// Writes each mouse callback to a log as the object's name plus the event, so objects sharing one
// log also show the order of calls between them.
class MouseLog : public Behaviour {
public:
    // Must be set before a mouse call arrives, since the handlers dereference it unchecked;
    // Logged() points it at the fixture's log.
    V* out = nullptr;
    // Stamped on Down entries only: the number of Updates this component had run when the press
    // reached it.
    int updatesSeen = 0;
    void OnMouseDown() override {
        out->push_back(gameObject()->name + ":Down@" + std::to_string(updatesSeen));
    }
    void OnMouseUp() override { out->push_back(gameObject()->name + ":Up"); }
    void OnMouseUpAsButton() override { out->push_back(gameObject()->name + ":Click"); }
    void Update() override { ++updatesSeen; }
};

struct ColliderMouseTest : ::testing::Test {
    testing::TestWorld w;
    V log;
    Camera* cam = nullptr;
    // The camera at z -10 sees the world origin here, so a pointer at this spot hits an object
    // left at the origin.
    Vector2 centre{360, 640};
    Vector2 corner{5, 5};

    void SetUp() override {
        SceneObject* c = w.Create("Main Camera");
        c->transform()->SetPosition({0, 0, -10});
        cam = c->AddComponent<Camera>();
    }
    MouseLog* Logged(SceneObject* o) {
        auto* m = o->AddComponent<MouseLog>();
        m->out = &log;
        return m;
    }
    // Drops the depth, leaving the pixel position that the input calls take.
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST_F(ColliderMouseTest, PressAndReleaseOverAColliderGiveDownUpAndClick) {
    SceneObject* cube = w.Create("cube");
    cube->AddComponent<BoxCollider>();
    Logged(cube);
    SceneObject* disc = w.Create("disc");
    // Moved aside so that the tap at the centre logs the cube alone.
    disc->transform()->SetPosition({2, 0, 0});
    disc->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Logged(disc);
    // Runs one Update before the tap, which is why the press below reads Down@1.
    w.Step();

    w.input().TapNow(centre);
    w.Step();
    // The press is seen in the frame's UI pass, before that frame's Update.
    EXPECT_EQ(log, (V{"cube:Down@1"}));
    w.Step();
    EXPECT_EQ(log, (V{"cube:Down@1", "cube:Up", "cube:Click"}));

    log.clear();
    w.input().TapNow(ScreenOf({2, 0, 0}));
    w.Step(2);
    // Three steps have run by now (setup, press, release), so the disc's count is 3 when its press
    // comes in the fourth.
    EXPECT_EQ(log, (V{"disc:Down@3", "disc:Up", "disc:Click"}));
}

TEST_F(ColliderMouseTest, ReleaseElsewhereGivesUpWithoutClick) {
    SceneObject* cube = w.Create("cube");
    cube->AddComponent<BoxCollider>();
    Logged(cube);
    w.Step();
    w.input().MouseDownNow(centre);
    w.Step();
    // Up goes to the collider that took the press, wherever the pointer is now; Click also needs
    // the release to be over it.
    w.input().MouseUpNow(corner);
    w.Step();
    EXPECT_EQ(log, (V{"cube:Down@1", "cube:Up"}));

    // Pressed on nothing, released over the cube: nothing at all.
    log.clear();
    w.input().MouseDownNow(corner);
    w.Step();
    w.input().MouseUpNow(centre);
    w.Step();
    EXPECT_TRUE(log.empty());
}

TEST_F(ColliderMouseTest, AUiButtonOverTheColliderTakesTheClick) {
    SceneObject* cube = w.Create("cube");
    cube->AddComponent<BoxCollider>();
    Logged(cube);
    SceneObject* canvasObj = w.Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<CanvasScaler>();
    SceneObject* b = w.Create("button", canvasObj);
    auto* rt = b->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // With both anchors at the canvas centre, this makes a 200 x 200 button covering the point
    // being tapped.
    rt->SetSizeDelta({200, 200});
    auto* img = b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    w.Step();

    w.input().TapNow(centre);
    w.Step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());

    // Not a raycast target: the pointer goes through to the collider.
    img->raycastTarget = false;
    w.input().TapNow(centre);
    w.Step(2);
    EXPECT_EQ(clicks, 1);
    // The count is 3 because the setup step and the two steps of the first tap each ran an Update
    // on the cube, even though the button took that tap.
    EXPECT_EQ(log, (V{"cube:Down@3", "cube:Up", "cube:Click"}));
}

TEST_F(ColliderMouseTest, TouchZeroPicksLikeTheMouse) {
    SceneObject* cube = w.Create("cube");
    cube->AddComponent<BoxCollider>();
    Logged(cube);
    w.Step();
    // Scheduled for the coming frame, so the two steps below cover both press and release, and the
    // press still precedes the second Update.
    w.input().TouchTap(Time::frameCount() + 1, centre);
    w.Step(2);
    EXPECT_EQ(log, (V{"cube:Down@1", "cube:Up", "cube:Click"}));
}

}  // namespace
}  // namespace engine
