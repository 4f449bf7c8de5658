/*
 * Checks the component lookups of CompmentHelper and how it attaches callbacks to buttons.
 * SetButtonCall offers the object to one binder for each kind of button, in a fixed order, and
 * stops at the first that accepts it. The binders are static state shared by the tests, so the
 * fixture restores the defaults before and after each one. Some tests only count listeners, while
 * others send taps through simulated input to elements on a canvas and watch the click counter.
 */
#include "core/compment_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace {

using engine::SceneObject;
using engine::testing::TestWorld;

// Its value lets a test recognise the component it prepared, since a newly added one holds 0.
class Marker : public engine::Behaviour {
public:
    int value = 0;
};

/// Stand-in for the UI kit's sprite button, whose binder the kit installs.
class FakeSpriteButton : public engine::Behaviour {
public:
    std::vector<std::function<void()>> clicks;
};

// Shows what a binder has to do: return false when the object lacks its kind of button, so that
// the next kind is tried, and true once the callback is attached, which ends the search.
CompmentHelper::ButtonBinder SpriteBinder() {
    return [](SceneObject& obj, const std::function<void()>& call) {
        auto* b = obj.GetComponent<FakeSpriteButton>();
        if (!b) return false;
        b->clicks.push_back(call);
        return true;
    };
}

class CompmentHelperTest : public ::testing::Test {
protected:
    // Restoring first removes anything left in the static binders, and only then is the sprite
    // slot filled, as the restore would wipe it.
    void SetUp() override {
        CompmentHelper::RestoreDefaultButtonBinders();
        CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Sprite, SpriteBinder());
        canvasObj = world.Create("Canvas");
        canvasObj->AddComponent<engine::Canvas>();
    }
    void TearDown() override { CompmentHelper::RestoreDefaultButtonBinders(); }

    /// A 100x100 element at `pos` (bottom-left corner, screen units) that raycasts hit.
    SceneObject* Element(const std::string& name, engine::Vector2 pos, SceneObject* parent = nullptr) {
        SceneObject* go = world.Create(name, parent ? parent : canvasObj);
        auto* rt = go->AddComponent<engine::RectTransform>();
        // With anchors and pivot all in the bottom-left corner, the anchored position is the
        // offset between the parent's corner and the element's own. An element at {200, 0} on the
        // canvas thus covers x from 200 to 300.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({100, 100});
        rt->SetAnchoredPosition(pos);
        // The image is the graphic that raycasts find, which makes the element a target for taps.
        go->AddComponent<engine::Image>();
        return go;
    }
    /// A press and release over the point, and the frames the UI needs to see both.
    void Tap(engine::Vector2 p) {
        world.input().TapNow(p);
        world.Step(3);
    }

    TestWorld world;
    SceneObject* canvasObj = nullptr;
    int clicks = 0;
    std::function<void()> count = [this] { ++clicks; };
};

TEST_F(CompmentHelperTest, GetOrAddReturnsTheExistingOneOrAddsOne) {
    SceneObject* obj = world.Create("Obj");
    Marker* m = CompmentHelper::GetOrAddCompment<Marker>(obj);
    ASSERT_NE(m, nullptr);
    // Each of these forms must return the component already there; the count of 1 below shows that
    // none of them added a second.
    EXPECT_EQ(CompmentHelper::GetOrAddCompment<Marker>(obj), m);
    EXPECT_EQ(CompmentHelper::GetAddCompment<Marker>(obj), m);
    EXPECT_EQ(CompmentHelper::GetOrAddCompmentToObject<Marker>(obj), m);
    EXPECT_EQ(CompmentHelper::GetOrAddCompment<Marker>(obj->transform()), m);
    EXPECT_EQ(obj->GetComponents<Marker>().size(), 1u);
    // The cast picks the SceneObject overload, because a bare nullptr would fit the transform
    // overload just as well and not compile.
    EXPECT_EQ(CompmentHelper::GetOrAddCompment<Marker>(static_cast<SceneObject*>(nullptr)), nullptr);

    CompmentHelper::RemoveCompmentToObject<Marker>(obj);
    world.Step();
    EXPECT_EQ(obj->GetComponent<Marker>(), nullptr);
    CompmentHelper::RemoveCompmentToObject<Marker>(obj);  // none: nothing
}

TEST_F(CompmentHelperTest, SaveGetCompmentFindsByChildPath) {
    SceneObject* root = world.Create("Root");
    SceneObject* panel = world.Create("Panel", root);
    SceneObject* logo = world.Create("logo", panel);
    logo->AddComponent<Marker>()->value = 3;
    Marker* m = CompmentHelper::SaveGetCompment<Marker>(root->transform(), "Panel/logo");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 3);
    // The object exists here but has no Marker, and the lookup answers null where GetOrAddCompment
    // would add one. A path that does not resolve and a null root give null too.
    EXPECT_EQ(CompmentHelper::SaveGetCompment<Marker>(root->transform(), "Panel"), nullptr);
    EXPECT_EQ(CompmentHelper::SaveGetCompment<Marker>(root->transform(), "Nope/logo"), nullptr);
    EXPECT_EQ(CompmentHelper::SaveGetCompment<Marker>(nullptr, "Panel"), nullptr);
}

TEST_F(CompmentHelperTest, ButtonBindingOrderStandardThenSpriteThenAnimated) {
    // Carries all three kinds at once, so only the first in the order may receive the callback.
    // The later objects drop one kind at a time to show which comes next.
    SceneObject* all = Element("All", {0, 0});
    auto* standard = all->AddComponent<engine::Button>();
    auto* sprite = all->AddComponent<FakeSpriteButton>();
    auto* animated = all->AddComponent<engine::AnimatedButton>();
    CompmentHelper::SetButtonCall(all->transform(), count);
    EXPECT_EQ(standard->onClick.listenerCount(), 1u);
    EXPECT_TRUE(sprite->clicks.empty());
    EXPECT_EQ(animated->onClick.listenerCount(), 0u);

    SceneObject* spriteAndAnimated = Element("SA", {200, 0});
    auto* sprite2 = spriteAndAnimated->AddComponent<FakeSpriteButton>();
    auto* animated2 = spriteAndAnimated->AddComponent<engine::AnimatedButton>();
    CompmentHelper::SetButtonCall(spriteAndAnimated->transform(), count);
    EXPECT_EQ(sprite2->clicks.size(), 1u);
    EXPECT_EQ(animated2->onClick.listenerCount(), 0u);

    SceneObject* onlyAnimated = Element("A", {400, 0});
    auto* animated3 = onlyAnimated->AddComponent<engine::AnimatedButton>();
    CompmentHelper::SetButtonCall(onlyAnimated->transform(), count);
    EXPECT_EQ(animated3->onClick.listenerCount(), 1u);

    // Without a sprite-button binder (the UI kit not installed) the slot is skipped.
    CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Sprite, nullptr);
    // This object was already bound once: its sprite button keeps that single callback, and the
    // animated button that was passed over then now gets its first.
    CompmentHelper::SetButtonCall(spriteAndAnimated->transform(), count);
    EXPECT_EQ(sprite2->clicks.size(), 1u);
    EXPECT_EQ(animated2->onClick.listenerCount(), 1u);
}

TEST_F(CompmentHelperTest, StandardAndAnimatedBindersAreThereOutOfTheBox) {
    for (auto kind : {CompmentHelper::ButtonKind::Standard, CompmentHelper::ButtonKind::Animated})
        EXPECT_TRUE(CompmentHelper::DefaultButtonBinder(kind)) << static_cast<int>(kind);
    // The sprite slot is empty by default even though SetUp filled it, because this asks for the
    // built-in binder and not for the one installed now.
    EXPECT_FALSE(CompmentHelper::DefaultButtonBinder(CompmentHelper::ButtonKind::Sprite));

    // A binder replaced and then restored is the engine's own again.
    SceneObject* obj = Element("Btn", {0, 0});
    auto* button = obj->AddComponent<engine::Button>();
    CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Standard, nullptr);
    // With the standard slot empty no other kind matches this object, so the callback is attached
    // nowhere.
    CompmentHelper::SetButtonCall(obj->transform(), count);
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    CompmentHelper::RestoreDefaultButtonBinders();
    CompmentHelper::SetButtonCall(obj->transform(), count);
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

TEST_F(CompmentHelperTest, ClickThroughInputRunsTheBoundCallbackOnce) {
    SceneObject* standard = Element("Standard", {0, 0});
    standard->AddComponent<engine::Button>();
    SceneObject* anim = Element("Animated", {200, 0});
    anim->AddComponent<engine::AnimatedButton>();
    CompmentHelper::SetButtonCall(standard->transform(), count);
    CompmentHelper::SetButtonCall(anim->transform(), count);
    // A frame without input shows that binding alone does not run the callback.
    world.Step();
    EXPECT_EQ(clicks, 0);

    // The elements cover x from 0 to 100 and from 200 to 300, so 50 and 250 hit their centres and
    // 150 falls in the gap.
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    Tap({250, 50});
    EXPECT_EQ(clicks, 2);
    Tap({150, 50});  // between the two: no button under the pointer
    EXPECT_EQ(clicks, 2);

    // Pressed on the button but released elsewhere is no click.
    world.input().MouseDownNow({50, 50});
    // The frame in between lets the UI register the press on the button before the pointer leaves
    // it.
    world.Step();
    world.input().MoveMouseNow({150, 50});
    world.input().MouseUpNow({150, 50});
    world.Step(2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(CompmentHelperTest, BindingTwiceRunsTwiceAndNoButtonBindsNothing) {
    // Captures from the start, so the final check covers the whole test: a missing button and a
    // null transform are ignored without a log line of any level.
    engine::log::Capture capture;
    SceneObject* obj = Element("Btn", {0, 0});
    obj->AddComponent<engine::Button>();
    CompmentHelper::SetButtonCall(obj->transform(), count);
    // Callbacks add up and equal ones are not merged, so one tap takes the counter from 0 to 2.
    // Code that binds again on each refresh would run its callback several times per click.
    CompmentHelper::SetButtonCall(obj->transform(), count);
    world.Step();
    Tap({50, 50});
    EXPECT_EQ(clicks, 2);

    SceneObject* none = Element("NoButton", {200, 0});
    CompmentHelper::SetButtonCall(none->transform(), count);
    CompmentHelper::SetButtonCall(nullptr, count);
    Tap({250, 50});
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(CompmentHelperTest, EmptyCallbackIsNotBound) {
    SceneObject* obj = Element("Btn", {0, 0});
    auto* button = obj->AddComponent<engine::Button>();
    // The empty callback is refused when it is bound, where the caller can be found, and not at
    // the click.
    CompmentHelper::SetButtonCall(obj->transform(), std::function<void()>{});
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    world.Step();
    Tap({50, 50});  // would throw from inside the click had it been added
}

TEST_F(CompmentHelperTest, ButtonByPath) {
    SceneObject* root = Element("Root", {0, 0});
    auto* rootButton = root->AddComponent<engine::Button>();
    SceneObject* child = Element("Next", {200, 0}, world.Create("Panel", root));
    auto* childButton = child->AddComponent<engine::Button>();
    // The path is followed from the given transform, and only the object at its end is bound,
    // although the root has a button as well.
    CompmentHelper::SetButtonCall(root->transform(), "Panel/Next", count);
    EXPECT_EQ(childButton->onClick.listenerCount(), 1u);
    EXPECT_EQ(rootButton->onClick.listenerCount(), 0u);
    // An empty path stands for the root itself.
    CompmentHelper::SetButtonCall(root->transform(), "", count);
    EXPECT_EQ(rootButton->onClick.listenerCount(), 1u);
    // A path that leads nowhere does not fall back to the root: the total stays at one listener
    // for each of the two buttons.
    CompmentHelper::SetButtonCall(root->transform(), "Panel/Missing", count);
    EXPECT_EQ(childButton->onClick.listenerCount() + rootButton->onClick.listenerCount(), 2u);
}

}  // namespace
