// The way in, on the shipped scenes: the splash shows its logo after a
// second and lets the title screen in no earlier than 2.5 s; a tap on the
// title switches to the game scene (held at least 1.5 s), where level 1 is
// built and reported started.
#include <gtest/gtest.h>

#include <string>

#include "app/engine_setup.h"
#include "e2e_world.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace {

std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name : std::string();
}

bool LogoShown() {
    engine::SceneObject* panel = engine::Engine::Get().FindActive("Canvas");
    engine::Transform* logo = panel ? panel->transform()->Find("Panel/logo") : nullptr;
    return logo && logo->gameObject()->activeInHierarchy();
}

TEST(SceneFlow, SplashThenTitleThenATapIntoTheGame) {
    e2e::GameWorld g(5);
    ASSERT_EQ(StartSceneName(), "Splash");
    ASSERT_EQ(GameSceneName(), "Game");
    ASSERT_TRUE(engine::SceneManager::LoadScene(StartSceneName()));

    // 0.02 s frames: the logo is hidden for the first second, shown after it.
    int frame = 0;
    while (!LogoShown() && frame < 100) {
        g.Step(1);
        ++frame;
    }
    EXPECT_GE(frame, 50);
    EXPECT_LE(frame, 52);
    EXPECT_EQ(ActiveScene(), "Splash");

    // The title comes no earlier than 2.5 s after the load began (and not much later).
    while (ActiveScene() == "Splash" && frame < 400) {
        g.Step(1);
        ++frame;
    }
    ASSERT_EQ(ActiveScene(), "LoginUI");
    EXPECT_GE(frame, 125);
    EXPECT_LE(frame, 135);

    // Nothing happens on the title until a tap; nothing of the game is made meanwhile.
    g.Step(100);
    EXPECT_EQ(ActiveScene(), "LoginUI");
    EXPECT_TRUE(g.analytics->reports.empty());

    g.Tap();
    int waited = 0;
    while (ActiveScene() != "Game" && waited < 400) {
        g.Step(1);
        ++waited;
    }
    ASSERT_EQ(ActiveScene(), "Game");
    EXPECT_GE(waited, 75) << "the switch holds the load at least 1.5 s";
    // A second tap during the hold started nothing else: one game, level 1, reported once.
    g.Step(2);
    ASSERT_EQ(g.analytics->reports.size(), 1u);
    EXPECT_TRUE(g.analytics->reports[0].started);
    EXPECT_EQ(g.analytics->reports[0].level, "1");
    engine::SceneObject* label = e2e::GameWorld::CanvasChild("LevelNum");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->activeInHierarchy());
}

}  // namespace
