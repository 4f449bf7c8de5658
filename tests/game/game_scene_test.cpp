// The shipped game scene with its screens and the shipped levels with their
// belly: one tap stops the needle and starts the belly's launch; the runner
// runs without taps until it dies, is paid, and the result panel follows.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/belly_scale.h"
#include "game/game_next_ui.h"
#include "game/jump_bar_ui.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/publisher_analytics.h"
#include "game/random_level_creator.h"
#include "game/register_types.h"
#include "game/shoot_bar_ui.h"
#include "util/random_helper.h"

namespace {

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        RegisterCoreTypes();
        RegisterGameTypes();
        world.engine().SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
        RandomHelper::SetSeed(3);
    }

    [[nodiscard]] std::vector<std::string> Faults() const { return log.AtLeast(engine::log::Level::Warn); }
    static engine::SceneObject* CanvasChild(const char* path) {
        engine::SceneObject* canvas = engine::Engine::Get().FindActive("Canvas");
        if (!canvas) return nullptr;
        engine::Transform* t = canvas->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    static float NeedleX(const ShootBarUI& bar) {
        return dynamic_cast<engine::RectTransform*>(bar.zhen->transform())->anchoredPosition().x;
    }

    engine::log::Capture log;
    engine::testing::TestWorld world;
};

TEST_F(GameSceneTest, ScreensAreWiredToTheRealZonesAndTheirParts) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    world.Step(5);
    EXPECT_EQ(Faults(), std::vector<std::string>{});
    engine::SceneObject* canvas = engine::Engine::Get().FindActive("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, engine::Vector2(720, 1280));

    // The bar's zone list is the zone table of the pictures, to the last digit.
    ShootBarUI* bar = ShootBarUI::instance.get();
    ASSERT_NE(bar, nullptr);
    std::ifstream in(std::filesystem::path(LIFESPAN_RESOURCES_DIR) / "ui/tiao_zones.json");
    const auto zones = nlohmann::json::parse(in)["zones"];
    ASSERT_EQ(bar->crList.size(), zones.size());
    for (size_t i = 0; i < zones.size(); ++i) {
        const auto& c = zones[i]["color"];
        EXPECT_TRUE(ShootBarUI::SameColor(bar->crList[i].c, engine::Color(c[0], c[1], c[2], c[3]))) << i;
        EXPECT_FLOAT_EQ(bar->crList[i].rate, zones[i]["rate"].get<float>()) << i;
    }
    // One picture pixel per unit inside the bar; the bar as a whole fits the 720-wide screen.
    auto* img = bar->shootBG->GetComponent<engine::Image>();
    ASSERT_TRUE(img && img->sprite && img->sprite->texture());
    EXPECT_EQ(img->sprite->texture()->width(), 970);
    auto* barRect = dynamic_cast<engine::RectTransform*>(bar->transform());
    ASSERT_NE(barRect, nullptr);
    EXPECT_FLOAT_EQ(barRect->rect().width, 970.0f);
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(bar->shootBG->transform())->rect().width, 970.0f);
    EXPECT_LE(970.0f * bar->transform()->localScale().x, 720.0f);

    // Hidden at the start: the jump bar, the result panel, the counters and buttons of the result.
    ASSERT_TRUE(JumpBarUI::instance);
    EXPECT_FALSE(JumpBarUI::instance->gameObject()->activeSelf());
    for (const char* hidden : {"ResultPanel", "Tip1", "Tip2", "Gen", "NextButton", "RetryButton"}) {
        engine::SceneObject* o = CanvasChild(hidden);
        ASSERT_NE(o, nullptr) << hidden;
        EXPECT_FALSE(o->activeSelf()) << hidden;
    }
    auto* levelText = CanvasChild("LevelNum")->GetComponent<engine::Text>();
    EXPECT_EQ(levelText->text, "LEVEL1");
    // Nothing sets the level goals' rates, so their segments would never fill: they are left out.
    EXPECT_EQ(CanvasChild("LevelLayer"), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<LevelLayerUI>(true), nullptr);
    // The age is in months on the HUD and in years on the panel; each says its unit.
    EXPECT_EQ(CanvasChild("YearMonthUnit")->GetComponent<engine::Text>()->text, "MONTHS");
    EXPECT_EQ(CanvasChild("ResultPanel/Box/Age/Unit")->GetComponent<engine::Text>()->text, "YEARS");
    // One next control: the panel's, saying where it leads. The next-level flow has no face of its
    // own but makes the win effect and counts down before play.
    EXPECT_EQ(CanvasChild("ResultPanel/Box/Next/Text")->GetComponent<engine::Text>()->text, "NEXT LEVEL");
    auto* flow = CanvasChild("NextButton")->GetComponent<NextButtonUI>();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetComponent<engine::Button>(), nullptr);
    EXPECT_EQ(flow->GetComponent<engine::Image>(), nullptr);
    EXPECT_TRUE(flow->gameWinEffect);
    EXPECT_GT(flow->RecountTime, 0.0f);
    EXPECT_LE(flow->RecountTime, 3.0f);
    EXPECT_NE(canvas->GetComponentInChildren<RecountUI>(), nullptr) << "the first run is counted down too";

    // The level's belly carries the component and a visible shape.
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    engine::Transform* belly = RandomLevelCreator::createdLevel->transform()->Find("Belly");
    ASSERT_NE(belly, nullptr);
    EXPECT_NE(belly->gameObject()->GetComponent<bellyScale>(), nullptr);
    EXPECT_NE(belly->gameObject()->GetComponentInChildren<engine::MeshRenderer>(), nullptr);
}

TEST_F(GameSceneTest, OneTapLaunchesTheRunnerAndItsDeathBringsTheResultPanel) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    world.Step(30);
    ShootBarUI* bar = ShootBarUI::instance.get();
    ASSERT_NE(bar, nullptr);
    LifePlayer* runner = LifePlayer::instance.get();
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->gameObject()->activeSelf());
    const float x0 = NeedleX(*bar);
    world.Step(3);
    EXPECT_NE(NeedleX(*bar), x0) << "the needle swings before the tap";
    const int genBefore = engine::PlayerPrefs::GetInt("genNum");

    world.input().TapNow(engine::Vector2(360, 640));
    world.Step(1);
    EXPECT_FALSE(bar->enabled());
    const float stopped = NeedleX(*bar);
    int steps = 1;
    while (!runner->gameObject()->activeSelf() && steps < 300) {
        world.Step(1);
        ++steps;
        ASSERT_EQ(NeedleX(*bar), stopped) << "the needle stays where the tap stopped it";
    }
    // Swell to full (up to 20 steps), pause 18, contract 90.
    EXPECT_GE(steps, 105);
    EXPECT_LE(steps, 130);
    EXPECT_TRUE(runner->gameObject()->activeSelf());
    ASSERT_TRUE(JumpBarUI::instance);
    EXPECT_TRUE(JumpBarUI::instance->gameObject()->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // The tap's needle lay in a zone: its strength, not the 0.5 of no zone, set the life.
    EXPECT_NE(bar->getColorRate(bar->lastColor), 0.5f);

    int frames = 0;
    while (!runner->isDead() && frames < 5000) {
        world.Step(1);
        ++frames;
    }
    ASSERT_TRUE(runner->isDead());
    engine::SceneObject* panel = CanvasChild("ResultPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(JumpBarUI::instance->gameObject()->activeSelf());
    EXPECT_TRUE(CanvasChild("Gen")->activeSelf());
    EXPECT_TRUE(CanvasChild("NextButton")->activeSelf());
    world.StepSeconds(2.4f);
    EXPECT_FALSE(panel->activeSelf());
    world.StepSeconds(0.2f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(CanvasChild("Tip1")->activeSelf());
    EXPECT_TRUE(CanvasChild("Tip2")->activeSelf());

    const int pay = runner->getGen();
    EXPECT_GT(pay, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), genBefore + pay);
    auto* ui = panel->GetComponent<GameNextUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->liveAge->text, std::to_string(runner->GetYear()));
    EXPECT_EQ(ui->getGen->text, std::to_string(pay));
    EXPECT_EQ(CanvasChild("Gen/Text")->GetComponent<engine::Text>()->text, std::to_string(genBefore + pay));

    // One press buys one level: the buttons are bound once.
    PlayerInfo* info = PlayerInfo::instance.get();
    ASSERT_NE(info, nullptr);
    info->genNum = 100000;
    const int timeLevel = info->timeLevel;
    ui->timeLevelUP->Press();
    EXPECT_EQ(info->timeLevel, timeLevel + 1);
    EXPECT_EQ(ui->timeLevel->text, "LV" + std::to_string(timeLevel + 2));

    // The panel's next closes it and starts the next level, with its own belly, on a fresh bar.
    ui->nextButton->Press();
    world.Step(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(CanvasChild("Tip1")->activeSelf());
    EXPECT_FALSE(CanvasChild("NextButton")->activeSelf());
    EXPECT_FALSE(CanvasChild("Gen")->activeSelf());
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level02");
    EXPECT_EQ(CanvasChild("LevelNum")->GetComponent<engine::Text>()->text, "LEVEL2");
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_TRUE(bar->enabled());
    EXPECT_FALSE(JumpBarUI::instance->gameObject()->activeSelf());
    engine::Transform* belly = RandomLevelCreator::createdLevel->transform()->Find("Belly");
    ASSERT_NE(belly, nullptr);
    auto* nextBelly = belly->gameObject()->GetComponent<bellyScale>();
    ASSERT_NE(nextBelly, nullptr);
    EXPECT_EQ(nextBelly->state, bellyState::breathe);
    ASSERT_TRUE(LifePlayer::instance);
    EXPECT_FALSE(LifePlayer::instance->gameObject()->activeSelf());
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
