// Touches on world objects and sprite buttons, driven through scripted input
// in a test world with a camera looking at z = 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/compment_helper.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/object_button.h"
#include "ui/register_types.h"
#include "ui/ui_placement.h"
#include "ui/world_touch.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using V = std::vector<std::string>;

namespace {

// Each test gets its own world, camera and event log. Touchables and buttons append to the log as
// things happen, so comparing it checks the order of events as well as their presence.
struct TouchTargets : ::testing::Test {
    engine::testing::TestWorld w;
    engine::Camera* cam = nullptr;
    V log;

    void SetUp() override {
        RegisterUiKitTypes();
        SceneObject* c = w.Create("Main Camera");
        c->transform()->SetPosition({0, 0, -10});
        cam = c->AddComponent<engine::Camera>();
    }
    void TearDown() override { CompmentHelper::RestoreDefaultButtonBinders(); }
    // Drops the depth, so tests can name touch points in world coordinates. It needs the camera
    // made in SetUp.
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The collider kind decides which search can find the object: 2D by default, 3D on request.
    WorldTouchAble* Touchable(const std::string& name, Vector3 at, bool box3d = false) {
        SceneObject* o = w.Create(name);
        o->transform()->SetPosition(at);
        if (box3d)
            o->AddComponent<engine::BoxCollider>();
        else
            o->AddComponent<engine::BoxCollider2D>();
        auto* t = o->AddComponent<WorldTouchAble>();
        // The name is captured by value, because the listener runs long after the parameter is
        // gone.
        t->onDown.AddListener([this, name] { log.push_back(name + ":down"); });
        t->onClick.AddListener([this, name] { log.push_back(name + ":click"); });
        t->onBackToNormal.AddListener([this, name] { log.push_back(name + ":normal"); });
        return t;
    }
    /// Presses at `from` now and releases at `to` on the next frame.
    void Touch(Vector2 from, Vector2 to) {
        w.input().MouseDownNow(from);
        // The press gets a frame of its own, so it is handled before the release arrives.
        w.Step();
        // The pointer moves first, so that the release counts at the new place.
        w.input().MoveMouseNow(to);
        w.input().MouseUpNow(to);
        w.Step();
    }
};

TEST_F(TouchTargets, ClickNeedsTheSameObjectAtDownAndUp) {
    w.Create("touch")->AddComponent<WorldTouchEvent>();
    Touchable("a", {0, 0, 0});
    Touchable("b", {3, 0, 0});
    // One frame passes before the first touch, so the new components are running by then.
    w.Step();
    Touch(ScreenOf({0, 0, 0}), ScreenOf({0, 0, 0}));
    // The release first clicks the object under it and then sends back-to-normal to both
    // touchables, including b, which was never pressed.
    EXPECT_EQ(log, (V{"a:down", "a:click", "a:normal", "b:normal"}));
    log.clear();
    Touch(ScreenOf({0, 0, 0}), ScreenOf({3, 0, 0}));
    // Ending on b: b was never down, so nobody clicks.
    EXPECT_EQ(log, (V{"a:down", "a:normal", "b:normal"}));
    log.clear();
    // The release point has no object under it. Nobody clicks, yet both objects still return to
    // normal, so a pressed look cannot get stuck.
    Touch(ScreenOf({3, 0, 0}), ScreenOf({6, 0, 0}));
    EXPECT_EQ(log, (V{"b:down", "a:normal", "b:normal"}));
    EXPECT_NE(WorldTouchEvent::instance.get(), nullptr);
}

TEST_F(TouchTargets, EveryOverlapping2DColliderGetsTheTouchAnd3DUsesTheRay) {
    auto* ev = w.Create("touch")->AddComponent<WorldTouchEvent>();
    Touchable("under", {0, 0, 0});
    // Shifted by only 0.3, so this box overlaps the first one and a touch at x = 0.1 lies inside
    // both.
    Touchable("over", {0.3f, 0, 0});
    Touchable("cube", {5, 0, 0}, true);
    w.Step();
    w.input().MouseDownNow(ScreenOf({0.1f, 0, 0}));
    w.Step();
    EXPECT_EQ(log, (V{"under:down", "over:down"}));
    log.clear();
    w.input().MouseUpNow(ScreenOf({0.1f, 0, 0}));
    w.Step();
    log.clear();
    // The 2D search does not see 3D colliders; the 3D one does.
    Touch(ScreenOf({5, 0, 0}), ScreenOf({5, 0, 0}));
    // Counted by name instead of comparing the whole log, since the release also adds
    // back-to-normal entries.
    EXPECT_EQ(std::count(log.begin(), log.end(), "cube:down"), 0);
    // The switch takes effect on the next touch, without adding the component again.
    ev->Is3D = true;
    log.clear();
    Touch(ScreenOf({5, 0, 0}), ScreenOf({5, 0, 0}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "cube:down"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cube:click"), 1);
}

TEST_F(TouchTargets, TouchOverUiReachesNoWorldObject) {
    w.Create("touch")->AddComponent<WorldTouchEvent>();
    Touchable("a", {0, 0, 0});
    SceneObject* canvasObj = w.Create("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    SceneObject* panel = w.Create("panel", canvasObj);
    auto* rt = panel->AddComponent<engine::RectTransform>();
    // Anchors from corner to corner and a size delta of zero stretch the panel over the whole
    // canvas, so its image covers the point above object a.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    panel->AddComponent<engine::Image>();
    w.Step();
    Touch(ScreenOf({0, 0, 0}), ScreenOf({0, 0, 0}));
    // Only down and click are ruled out; other entries, such as back-to-normal, do not fail the
    // test.
    for (const std::string& e : log) EXPECT_NE(e, "a:down");
    for (const std::string& e : log) EXPECT_NE(e, "a:click");
}

struct ButtonLog {
    V* log;
    ObjectButton* b;
};

TEST_F(TouchTargets, ObjectButtonScalesWhilePressedAndCallsBack) {
    SceneObject* o = w.Create("btn");
    o->AddComponent<engine::SpriteRenderer>();
    o->AddComponent<engine::BoxCollider2D>();
    auto* b = o->AddComponent<ObjectButton>();
    b->IsScaleType = true;
    EXPECT_FLOAT_EQ(b->scaleRate, 1.2f);
    b->AddDownUp([this] { log.push_back("down"); }, [this] { log.push_back("up"); });
    b->AddClick([this] { log.push_back("click"); });
    w.Step();
    // The button finds the sprite renderer on its own object; nothing in the test assigns it.
    EXPECT_EQ(b->spr.get(), o->GetComponent<engine::SpriteRenderer>());
    w.input().MouseDownNow(ScreenOf({0, 0, 0}));
    w.Step();
    EXPECT_EQ(log, (V{"down"}));
    Vector3 s = o->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, 1.2f);
    EXPECT_FLOAT_EQ(s.y, 1.2f);
    // Only x and y grow by the rate, while z keeps its value.
    EXPECT_FLOAT_EQ(s.z, 1.0f);
    w.input().MouseUpNow(ScreenOf({0, 0, 0}));
    w.Step();
    // The release, then the click report runs the release steps again.
    EXPECT_EQ(log, (V{"down", "up", "up", "click"}));
    s = o->transform()->localScale();
    // The release steps ran twice, yet the scale is back at exactly 1, so repeating them must not
    // shrink the button further.
    EXPECT_FLOAT_EQ(s.x, 1.0f);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
    EXPECT_FLOAT_EQ(s.z, 1.0f);
    // Released elsewhere: no click.
    log.clear();
    // The release lands outside the button: the up callback still runs once, so the press is
    // undone without a click.
    Touch(ScreenOf({0, 0, 0}), ScreenOf({4, 4, 0}));
    EXPECT_EQ(log, (V{"down", "up"}));
}

TEST_F(TouchTargets, DisabledObjectButtonTakesNoPress) {
    SceneObject* o = w.Create("btn");
    o->AddComponent<engine::SpriteRenderer>();
    o->AddComponent<engine::BoxCollider2D>();
    auto* b = o->AddComponent<ObjectButton>();
    b->AddClick([this] { log.push_back("click"); });
    w.Step();
    // Disabling works through the collider: once that is off, touches no longer find the button.
    b->SetClickEnable(false);
    EXPECT_FALSE(o->GetComponent<engine::BoxCollider2D>()->enabled());
    Touch(ScreenOf({0, 0, 0}), ScreenOf({0, 0, 0}));
    EXPECT_TRUE(log.empty());
    b->SetClickEnable(true);
    Touch(ScreenOf({0, 0, 0}), ScreenOf({0, 0, 0}));
    EXPECT_EQ(log, (V{"click"}));
}

// Checks which button type receives a call when an object carries several: a standard Button comes
// first, then an ObjectButton, then an AnimatedButton. Only one of them is bound. The types also
// differ on repeated binding, as ObjectButton holds a single callback while the animated button
// keeps a list of listeners.
TEST_F(TouchTargets, SetButtonCallOrderStandardThenObjectButtonThenAnimated) {
    int std1 = 0, obj1 = 0, obj2 = 0, anim = 0;
    // ObjectButton: a second binding replaces the first.
    SceneObject* ob = w.Create("ob");
    auto* b = ob->AddComponent<ObjectButton>();
    CompmentHelper::SetButtonCall(ob->transform(), [&] { ++obj1; });
    CompmentHelper::SetButtonCall(ob->transform(), [&] { ++obj2; });
    // An empty callback stops the test here, before the direct call below.
    ASSERT_TRUE(b->clickcall);
    b->clickcall();
    EXPECT_EQ(obj1, 0);
    EXPECT_EQ(obj2, 1);
    // The animated button adds: binding twice runs twice.
    SceneObject* an = w.Create("an");
    auto* a = an->AddComponent<engine::AnimatedButton>();
    CompmentHelper::SetButtonCall(an->transform(), [&] { ++anim; });
    CompmentHelper::SetButtonCall(an->transform(), [&] { ++anim; });
    a->onClick.Invoke();
    EXPECT_EQ(anim, 2);
    // An ObjectButton beside an animated button gets the call; a standard button beats both.
    SceneObject* both = w.Create("both");
    auto* bb = both->AddComponent<ObjectButton>();
    auto* ba = both->AddComponent<engine::AnimatedButton>();
    CompmentHelper::SetButtonCall(both->transform(), [&] { ++obj1; });
    EXPECT_TRUE(bb->clickcall);
    // No listener on the animated button means the call was not bound to both.
    EXPECT_EQ(ba->onClick.listenerCount(), 0u);
    SceneObject* s = w.Create("std");
    auto* sb = s->AddComponent<engine::Button>();
    auto* so = s->AddComponent<ObjectButton>();
    CompmentHelper::SetButtonCall(s->transform(), [&] { ++std1; });
    EXPECT_EQ(sb->onClick.listenerCount(), 1u);
    // The ObjectButton stays without a callback, so one click cannot run the call twice.
    EXPECT_FALSE(so->clickcall);
}

// The result is 1 from a width to height ratio of 16:9 upwards and 0 below it. 1920 x 1080 sits
// exactly on the limit and gives 1; 1777 / 1000 = 1.777 falls just under 1.7778 and gives 0, while
// 1.778 is just above and gives 1.
TEST(UIScaleMatch, SwitchesAtSixteenByNine) {
    struct Case {
        int w, h;
        float want;
    };
    const Case cases[] = {{1920, 1080, 1.0f}, {1080, 1920, 0.0f}, {2400, 1080, 1.0f},
                          {1777, 1000, 0.0f}, {1778, 1000, 1.0f}, {1024, 768, 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(UIScale::MatchFor(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST_F(TouchTargets, LockUIToTargetFollowsOrPlacesOnce) {
    SceneObject* target = w.Create("target");
    target->transform()->SetPosition({1, 1, 0});
    SceneObject* follow = w.Create("follow");
    auto* f = follow->AddComponent<LockUIToTarget>();
    f->targetObject = target;
    // The offset is added in screen units after projection, so the follower's y is the target's
    // screen y plus 40.
    f->offset = {0, 40, 0};
    SceneObject* once = w.Create("once");
    auto* o = once->AddComponent<LockUIToTarget>();
    o->targetObject = target;
    o->IsOnce = true;
    w.Step();
    const Vector3 first = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(once->transform()->position().x, first.x, 1e-3);
    EXPECT_NEAR(follow->transform()->position().y, first.y + 40, 1e-3);
    // Moving the target separates the two modes: the follower has to arrive at the new screen
    // point, while the one-time object keeps its first place and has dropped its component.
    target->transform()->SetPosition({-2, 0, 0});
    w.Step(2);
    const Vector3 moved = cam->WorldToScreenPoint({-2, 0, 0});
    EXPECT_NEAR(follow->transform()->position().x, moved.x, 1e-3);
    EXPECT_NEAR(once->transform()->position().x, first.x, 1e-3);
    EXPECT_EQ(once->GetComponent<LockUIToTarget>(), nullptr);
}

}  // namespace
