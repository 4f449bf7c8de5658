#include "core/compment_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"

namespace {

using engine::SceneObject;
using engine::testing::TestWorld;

class Marker : public engine::Behaviour {
public:
    int value = 0;
};

/// Stand-ins for the button kinds, each with a click list as the real ones have.
class FakeButton : public engine::Behaviour {
public:
    std::vector<std::function<void()>> clicks;
    void Click() {
        for (auto& c : clicks)
            c();
    }
};
class FakeStandardButton : public FakeButton {};
class FakeSpriteButton : public FakeButton {};
class FakeAnimatedButton : public FakeButton {};

template <class B>
CompmentHelper::ButtonBinder BinderFor() {
    return [](SceneObject& obj, const std::function<void()>& call) {
        B* b = obj.GetComponent<B>();
        if (!b) return false;
        b->clicks.push_back(call);
        return true;
    };
}

class CompmentHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Standard,
                                        BinderFor<FakeStandardButton>());
        CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Sprite, BinderFor<FakeSpriteButton>());
        CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Animated,
                                        BinderFor<FakeAnimatedButton>());
    }
    void TearDown() override {
        for (auto k : {CompmentHelper::ButtonKind::Standard, CompmentHelper::ButtonKind::Sprite,
                       CompmentHelper::ButtonKind::Animated})
            CompmentHelper::SetButtonBinder(k, nullptr);
    }
    TestWorld world;
    int clicks = 0;
    std::function<void()> count = [this] { ++clicks; };
};

TEST_F(CompmentHelperTest, GetOrAddReturnsTheExistingOneOrAddsOne) {
    SceneObject* obj = world.Create("Obj");
    Marker* m = CompmentHelper::GetOrAddCompment<Marker>(obj);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CompmentHelper::GetOrAddCompment<Marker>(obj), m);
    EXPECT_EQ(CompmentHelper::GetAddCompment<Marker>(obj), m);
    EXPECT_EQ(CompmentHelper::GetOrAddCompmentToObject<Marker>(obj), m);
    EXPECT_EQ(CompmentHelper::GetOrAddCompment<Marker>(obj->transform()), m);
    EXPECT_EQ(obj->GetComponents<Marker>().size(), 1u);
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
    EXPECT_EQ(CompmentHelper::SaveGetCompment<Marker>(root->transform(), "Panel"), nullptr);
    EXPECT_EQ(CompmentHelper::SaveGetCompment<Marker>(root->transform(), "Nope/logo"), nullptr);
    EXPECT_EQ(CompmentHelper::SaveGetCompment<Marker>(nullptr, "Panel"), nullptr);
}

TEST_F(CompmentHelperTest, ButtonBindingOrderStandardThenSpriteThenAnimated) {
    SceneObject* both = world.Create("Both");
    auto* standard = both->AddComponent<FakeStandardButton>();
    auto* sprite = both->AddComponent<FakeSpriteButton>();
    CompmentHelper::SetButtonCall(both->transform(), count);
    EXPECT_EQ(standard->clicks.size(), 1u);
    EXPECT_TRUE(sprite->clicks.empty());

    SceneObject* spriteAndAnimated = world.Create("SA");
    auto* sprite2 = spriteAndAnimated->AddComponent<FakeSpriteButton>();
    auto* animated = spriteAndAnimated->AddComponent<FakeAnimatedButton>();
    CompmentHelper::SetButtonCall(spriteAndAnimated->transform(), count);
    EXPECT_EQ(sprite2->clicks.size(), 1u);
    EXPECT_TRUE(animated->clicks.empty());

    SceneObject* onlyAnimated = world.Create("A");
    auto* animated2 = onlyAnimated->AddComponent<FakeAnimatedButton>();
    CompmentHelper::SetButtonCall(onlyAnimated->transform(), count);
    ASSERT_EQ(animated2->clicks.size(), 1u);
    animated2->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(CompmentHelperTest, BindingTwiceRunsTwiceAndNoButtonBindsNothing) {
    engine::log::Capture capture;
    SceneObject* obj = world.Create("Btn");
    auto* b = obj->AddComponent<FakeStandardButton>();
    CompmentHelper::SetButtonCall(obj->transform(), count);
    CompmentHelper::SetButtonCall(obj->transform(), count);
    b->Click();
    EXPECT_EQ(clicks, 2);

    SceneObject* none = world.Create("NoButton");
    CompmentHelper::SetButtonCall(none->transform(), count);
    CompmentHelper::SetButtonCall(nullptr, count);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(CompmentHelperTest, ButtonByPath) {
    SceneObject* root = world.Create("Root");
    auto* rootButton = root->AddComponent<FakeStandardButton>();
    SceneObject* child = world.Create("Next", world.Create("Panel", root));
    auto* childButton = child->AddComponent<FakeStandardButton>();
    CompmentHelper::SetButtonCall(root->transform(), "Panel/Next", count);
    EXPECT_EQ(childButton->clicks.size(), 1u);
    EXPECT_TRUE(rootButton->clicks.empty());
    CompmentHelper::SetButtonCall(root->transform(), "", count);
    EXPECT_EQ(rootButton->clicks.size(), 1u);
    CompmentHelper::SetButtonCall(root->transform(), "Panel/Missing", count);
    EXPECT_EQ(childButton->clicks.size() + rootButton->clicks.size(), 2u);
}

}  // namespace
