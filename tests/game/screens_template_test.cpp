/*
 * Writes one JSON template holding the screen widgets, loads it through Resources, and reads the
 * fields back from the template's own objects. It then instantiates the template and checks where
 * a reference of the copy points. The order matters: the template has to be written before it is
 * loaded, and the instance is made last, so the first group of checks sees the loaded values
 * alone.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "game/bar_slow_change.h"
#include "game/belly_scale.h"
#include "game/game_next_ui.h"
#include "game/jump_bar_ui.h"
#include "game/shoot_bar_ui.h"
#include "game_fixture.h"

namespace {

class ScreensTemplateTest : public gametest::GameWorld {};

// The screens are authored in templates: every field kind they use must load.
TEST_F(ScreensTemplateTest, ShootBarBellyAndScreensLoadFromTemplates) {
    // The fields cover the different notations: references given by object name ("bg", "zhen",
    // "fill"), an enum by the name of its value, nested structs with only some members listed, a
    // list of structs, colours as four numbers and a vector as three.
    WriteTemplate("ui/screens", R"({"name": "screens", "children": [
        {"name": "bar", "components": [{"type": "ShootBarUI", "shootBG": "bg", "zhen": "zhen", "zhenMin": 21,
            "MoveRate": {"rateSpeed": 0.03},
            "crList": [{"c": [0.5, 0.25, 1, 1], "rate": 1.3}, {"c": [1, 0, 0, 1], "rate": 0.6}]}],
         "children": [{"name": "bg", "components": [{"type": "Image"}]}, {"name": "zhen"}]},
        {"name": "belly", "components": [{"type": "bellyScale", "state": "shootReady", "scaleMin": 0.2,
            "shootWait": {"mMax": 0.5}}]},
        {"name": "jump", "components": [{"type": "JumpBarUI", "img": "fill"}],
         "children": [{"name": "fill", "components": [{"type": "Image"},
            {"type": "BarSlowChange", "MaxChangeTime": 3, "DelayRate": 0.5}]}]},
        {"name": "next", "components": [{"type": "NextButtonUI", "DelayActiveTime": 2, "RecountTime": 3,
            "gameWinPosition": [1, 2, 3]}, {"type": "RecountUI", "zeroTimeString": "GO"},
            {"type": "LevelLayerUI", "count": 4}, {"type": "LevelProgress", "MaxCount": 5}]}
    ]})");
    // Must exist before the load, so that a failed load can print the last logged line instead of
    // just a null pointer.
    engine::log::Capture cap;
    auto* t = engine::Resources::Load<engine::Template>("ui/screens");
    ASSERT_NE(t, nullptr) << (cap.Lines().empty() ? "" : cap.Lines().back().text);
    const engine::SceneObject* root = t->root();
    ASSERT_NE(root, nullptr);
    // Components are looked up by type from the root. That is unambiguous because each type asked
    // for occurs once in the template; a second one would make these checks depend on the search
    // order.
    auto* bar = root->GetComponentInChildren<ShootBarUI>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->zhenMin, 21.0f);
    EXPECT_FLOAT_EQ(bar->MoveRate.rateSpeed, 0.03f);
    ASSERT_EQ(bar->crList.size(), 2u);
    // The list keeps the authored order: entry 0 has the colour [0.5, 0.25, 1, 1], whose green is
    // 0.25, and entry 1 the rate 0.6.
    EXPECT_FLOAT_EQ(bar->crList[0].c.g, 0.25f);
    EXPECT_FLOAT_EQ(bar->crList[1].rate, 0.6f);
    auto* belly = root->GetComponentInChildren<bellyScale>(true);
    ASSERT_NE(belly, nullptr);
    EXPECT_EQ(belly->state, bellyState::shootReady);
    EXPECT_FLOAT_EQ(belly->shootWait.mMax, 0.5f);
    auto* slow = root->GetComponentInChildren<BarSlowChange>(true);
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(slow->MaxChangeTime, 3.0f);
    auto* next = root->GetComponentInChildren<NextButtonUI>(true);
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->RecountTime, 3.0f);
    EXPECT_EQ(next->gameWinPosition, engine::Vector3(1, 2, 3));
    EXPECT_EQ(root->GetComponentInChildren<RecountUI>(true)->zeroTimeString, "GO");
    EXPECT_EQ(root->GetComponentInChildren<LevelLayerUI>(true)->count, 4);
    EXPECT_EQ(root->GetComponentInChildren<LevelProgress>(true)->MaxCount, 5);

    // The instance's references point into the instance.
    auto* inst = engine::Instantiate(t);
    ASSERT_NE(inst, nullptr);
    auto* liveBar = inst->GetComponentInChildren<ShootBarUI>(true);
    ASSERT_TRUE(liveBar->shootBG);
    // A reference still aimed at the template's "bg" would have the template's bar as its parent,
    // so comparing the parent with the live bar tells the two apart.
    EXPECT_EQ(liveBar->shootBG->transform()->parent(), liveBar->transform());
}

}  // namespace
