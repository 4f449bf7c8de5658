// A run, step by step, from the first start of the game on the shipped
// resources: level 1 is built and reported, the tap stops the needle and the
// belly launches the runner, jumps and contacts change the stock and the
// life, the runner grows up at the catalogue's ages, sinks and dies, is
// paid, the result screens follow on their clocks, an upgrade is bought and
// the next level replaces the old one; a retry replays the same number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_world.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/bar_slow_change.h"
#include "game/belly_scale.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/game_next_ui.h"
#include "game/jump_bar_ui.h"
#include "game/level_info_config.h"
#include "game/level_road_creator.h"
#include "game/player_info.h"
#include "game/random_level_creator.h"
#include "game/shoot_bar_ui.h"
#include "game/year.h"

namespace {

using e2e::GameWorld;
using e2e::TraceLine;

constexpr int kSeed = 11;

/// The step lines of a trace by step number, and its other lines in order.
struct Trace {
    std::vector<TraceLine> lines;
    [[nodiscard]] const TraceLine* StepLine(long long n) const {
        for (const auto& l : lines)
            if (l.kind == "step" && l.I("step") == n) return &l;
        return nullptr;
    }
    [[nodiscard]] std::vector<const TraceLine*> Of(const std::string& kind) const {
        std::vector<const TraceLine*> out;
        for (const auto& l : lines)
            if (l.kind == kind) out.push_back(&l);
        return out;
    }
};

float NeedleX(const ShootBarUI& bar) {
    return dynamic_cast<engine::RectTransform*>(bar.zhen->transform())->anchoredPosition().x;
}

bellyScale* Belly() {
    engine::Transform* t = RandomLevelCreator::createdLevel->transform()->Find("Belly");
    return t ? t->gameObject()->GetComponent<bellyScale>() : nullptr;
}

TEST(RunStepByStep, FromFirstStartThroughDeathPayResultUpgradeAndTheNextLevel) {
    engine::log::Capture log;
    GameWorld g(kSeed);
    ASSERT_TRUE(g.Start());

    // ---- first frame: level 1 built and reported started with "1"; label "LEVEL1" ----
    g.Step(1);
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level01");
    ASSERT_EQ(g.analytics->reports.size(), 1u);
    EXPECT_TRUE(g.analytics->reports[0].started);
    EXPECT_EQ(g.analytics->reports[0].level, "1");
    EXPECT_EQ(g.CanvasChild("LevelNum")->GetComponent<engine::Text>()->text, "LEVEL1");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), 0);
    LifePlayer* runner = LifePlayer::instance.get();
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->gameObject()->activeSelf());
    ShootBarUI* bar = ShootBarUI::instance.get();
    ASSERT_NE(bar, nullptr);
    bellyScale* belly = Belly();
    ASSERT_NE(belly, nullptr);
    EXPECT_EQ(belly->state, bellyState::breathe);

    // ---- the tap: the needle stops, the belly swells, pauses 18 steps, contracts 90, launches ----
    g.Step(40);
    const float before = NeedleX(*bar);
    g.Step(1);
    EXPECT_NE(NeedleX(*bar), before) << "the needle swings";
    g.Tap();
    g.Step(1);
    EXPECT_FALSE(bar->enabled());
    EXPECT_EQ(belly->state, bellyState::shootReady);
    const float stopped = NeedleX(*bar);
    const float zoneRate = bar->GetChooseRate();
    int frame = 0, fullAt = -1, shootAt = -1, launchAt = -1;
    float fullY = 0.0f;
    while (launchAt < 0 && frame < 400) {
        g.Step(1);
        ++frame;
        ASSERT_EQ(NeedleX(*bar), stopped) << "the needle stays where the tap stopped it";
        const float y = belly->transform()->localScale().y;
        if (fullAt < 0 && y >= belly->scaleMax) {
            fullAt = frame;
            fullY = y;
        }
        if (shootAt < 0 && belly->state == bellyState::shoot) shootAt = frame;
        if (runner->gameObject()->activeSelf()) launchAt = frame;
    }
    ASSERT_GT(fullAt, 0);
    ASSERT_GT(shootAt, 0);
    ASSERT_GT(launchAt, 0);
    EXPECT_LE(fullAt, 21) << "the swell from the breath to full";
    EXPECT_EQ(shootAt - fullAt, 18) << "the pause at full swell";
    // 0.01 a step down to 0.11: 90 steps from exactly 1; the swell stops on the first
    // value at or above 1, which may lie up to one step above it.
    int contraction = 0;
    for (float y = fullY; y > belly->scaleMin; y -= belly->shootSpeed)
        ++contraction;
    EXPECT_EQ(launchAt - shootAt, contraction) << "the contraction from " << fullY << " to 0.11";
    EXPECT_GE(contraction, 90);
    EXPECT_LE(contraction, 91);
    int fromOne = 0;
    for (float y = 1.0f; y > 0.11f; y -= 0.01f)
        ++fromOne;
    EXPECT_EQ(fromOne, 90);
    EXPECT_LE(belly->transform()->localScale().y, belly->scaleMin);
    EXPECT_TRUE(JumpBarUI::instance->gameObject()->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());

    // The launch: the zone's strength times a factor in [0.85, 1.1); life 10 times that, base speed, 3.8
    // jumps.
    Trace trace{g.trace.Lines()};
    auto launches = trace.Of("launch");
    ASSERT_EQ(launches.size(), 1u);
    const TraceLine launch = *launches[0];  // a copy: the trace is read again later
    const float strength = launch.F("strength");
    EXPECT_GE(strength, zoneRate * 0.85f);
    EXPECT_LT(strength, zoneRate * 1.1f);
    EXPECT_FLOAT_EQ(launch.F("life_max"), 10.0f * strength);
    EXPECT_EQ(launch.F("jumps"), 3.8f);
    EXPECT_EQ(launch.F("speed"), 0.22080001f);
    const engine::Vector3 bellyAt = belly->transform()->position();
    EXPECT_EQ(launch.F("y"), bellyAt.y);
    EXPECT_EQ(launch.F("z"), bellyAt.z);
    EXPECT_EQ(runner->showingModelType, 1);
    EXPECT_EQ(runner->StartPos.z, bellyAt.z);

    // ---- a jump under the first pick-up: the stock pays one, the bar glides to 2/3 ----
    ASSERT_TRUE(g.StepUntil([&] { return runner->transform()->position().z >= 12.9f; }, 400));
    ASSERT_FALSE(runner->isJumping);
    auto bus = std::make_shared<int>(0);
    GameEvent::addListener(GameEventStr::flushJumpBarUI, engine::Ref<engine::Object>(runner),
                           [bus] { ++*bus; });
    g.Tap();
    g.Step(1);
    EXPECT_TRUE(runner->isJumping);
    EXPECT_FLOAT_EQ(runner->jumpTime, 2.8f);
    EXPECT_EQ(*bus, 1);
    BarSlowChange* jumpBar = JumpBarUI::instance->bar.get();
    ASSERT_NE(jumpBar, nullptr);
    EXPECT_FLOAT_EQ(jumpBar->targetRate(), 2.0f / 3.0f);
    g.Step(10);
    const float fill = JumpBarUI::instance->img->fillAmount();
    EXPECT_LT(fill, 1.0f);
    EXPECT_GT(fill, 2.0f / 3.0f) << "the bar glides, it does not jump";

    // ---- on to the death ----
    ASSERT_TRUE(g.StepUntil([&] { return runner->isDead(); }, 3000));
    const int pay = runner->getGen();
    // Paid and stored at once, the three levels untouched.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), pay);
    EXPECT_EQ(PlayerInfo::instance->genNum, pay);
    for (const char* key : {"timeLevel", "speedLevel", "jumpLevel"})
        EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), -1) << key;
    EXPECT_GE(pay, 100);
    // The road is hidden, the builder stopped.
    LevelRoadCreator* road = LevelRoadCreator::instance.get();
    ASSERT_NE(road, nullptr);
    EXPECT_FALSE(road->enabled());
    ASSERT_FALSE(road->createRootList.empty());
    for (const auto& root : road->createRootList) {
        if (root) {
            EXPECT_FALSE(root->activeSelf());
        }
    }

    trace.lines = g.trace.Lines();
    const long long launchStep = launch.I("step");
    auto deaths = trace.Of("death");
    ASSERT_EQ(deaths.size(), 1u);
    const long long deathStep = deaths[0]->I("step");
    EXPECT_EQ(deaths[0]->I("gen"), pay);
    EXPECT_EQ(deaths[0]->I("year"), runner->GetYear());
    EXPECT_EQ(deaths[0]->I("month"), runner->GetMonth());

    // The pick-up gave one jump back and went whole; the wall cost half a second once.
    auto items = trace.Of("item");
    ASSERT_GE(items.size(), 1u) << "the jump at z 13 takes the pick-up over z 16";
    for (const TraceLine* it : items) {
        const long long n = it->I("step");
        const TraceLine* a = trace.StepLine(n - 1);
        const TraceLine* b = trace.StepLine(n);
        ASSERT_TRUE(a && b);
        EXPECT_FLOAT_EQ(b->F("jumps"), a->F("jumps") + 1.0f) << "item at step " << n;
    }
    EXPECT_EQ(engine::Engine::Get().FindActive("Pickup01"), nullptr);
    auto walls = trace.Of("wall");
    ASSERT_GE(walls.size(), 1u) << "the hand-placed wall at z 34 stands on the running height";
    const float lifeMax = launch.F("life_max");
    for (const TraceLine* w : walls) {
        const long long n = w->I("step");
        const TraceLine* a = trace.StepLine(n - 1);
        const TraceLine* b = trace.StepLine(n);
        ASSERT_TRUE(a && b);
        const float expect = std::min(lifeMax, std::min(lifeMax, a->F("life") + 0.02f) + 0.5f);
        EXPECT_FLOAT_EQ(b->F("life"), expect) << "wall " << w->S("name") << " at step " << n;
        EXPECT_EQ(engine::Engine::Get().FindActive(w->S("name")), nullptr) << "the wall is gone";
    }

    // The life runs out after the steps it takes (0.02 a step, 0.5 a wall); then the runner sinks
    // 0.15 a step and dies on the step that starts at or below yMin.
    long long outAt = -1;
    for (long long n = launchStep; n <= deathStep && outAt < 0; ++n)
        if (const TraceLine* l = trace.StepLine(n); l && l->F("life") >= lifeMax) outAt = n;
    ASSERT_GT(outAt, launchStep);
    const TraceLine* lastAlive = trace.StepLine(deathStep - 1);
    const TraceLine* onDeath = trace.StepLine(deathStep);
    ASSERT_TRUE(lastAlive && onDeath);
    EXPECT_LE(lastAlive->F("y"), runner->yMin);
    EXPECT_GT(trace.StepLine(deathStep - 2)->F("y"), runner->yMin);
    EXPECT_EQ(onDeath->F("z"), lastAlive->F("z")) << "no move on the death step";
    for (long long n = outAt + 1; n < deathStep; ++n) {
        const TraceLine* l = trace.StepLine(n);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->F("up"), -1.0f);
        if (l->I("jumping") == 0 && trace.StepLine(n - 1)->I("jumping") == 0) {
            EXPECT_FLOAT_EQ(l->F("y"), trace.StepLine(n - 1)->F("y") - 0.15f) << n;
        }
    }
    EXPECT_EQ(trace.StepLine(deathStep + 1), nullptr) << "no step lines after the death step";

    // The year probe switched models exactly at the catalogue's ages, over each year marker.
    LevelPrefabConfig* catalogue = LevelInfoConfig::instance->levelPrefabs.get();
    ASSERT_NE(catalogue, nullptr);
    auto models = trace.Of("model");
    ASSERT_GE(models.size(), 2u) << "boy01 at launch and boy02 at the marker of year 2";
    EXPECT_EQ(models[0]->I("type"), 1);
    EXPECT_EQ(models[0]->I("step"), launchStep);
    const float roadStart = road->transform()->position().z;
    for (size_t i = 1; i < models.size(); ++i) {
        const long long n = models[i]->I("step");
        const TraceLine* at = trace.StepLine(n);
        ASSERT_NE(at, nullptr);
        // Year Y's marker stands 18.75 into the year, years 20.25 long from the builder.
        const float z = at->F("z");
        const int year = static_cast<int>(std::lround((z - roadStart - 18.75f) / 20.25f)) + 1;
        const float markerZ = roadStart + static_cast<float>(year - 1) * 20.25f + 18.75f;
        EXPECT_LT(std::fabs(z - markerZ), 1.5f) << "model " << models[i]->I("type") << " off its marker";
        EXPECT_EQ(catalogue->GetModelType(year), models[i]->I("type")) << "year " << year;
        EXPECT_GT(models[i]->I("type"), models[i - 1]->I("type"));
    }
    // Every marker the runner passed while running was counted once and disabled, and each one of
    // a listed age brought its model (a sinking runner is below the markers' reach).
    std::vector<long long> shown;
    for (const TraceLine* m : models)
        shown.push_back(m->I("type"));
    const float runningUntil = trace.StepLine(outAt)->F("z");
    int passed = 0;
    for (const auto& root : road->createRootList) {
        if (!root) continue;
        for (year* y : root->GetComponentsInChildren<year>(true)) {
            if (y->transform()->position().z + 1.0f >= runningUntil) continue;
            ++passed;
            auto* col = y->gameObject()->GetComponent<engine::Collider>();
            ASSERT_NE(col, nullptr);
            EXPECT_FALSE(col->enabled()) << "year " << y->yearNum;
            const int type = catalogue->GetModelType(y->yearNum);
            if (type >= 0) {
                EXPECT_NE(std::find(shown.begin(), shown.end(), type), shown.end())
                    << "year " << y->yearNum << " lists model " << type;
            }
        }
    }
    EXPECT_GE(passed, 1);

    // ---- the screens: the counter at once, the panel 2.5 s later, next usable 3 s after the death ----
    engine::SceneObject* panel = g.CanvasChild("ResultPanel");
    engine::SceneObject* gen = g.CanvasChild("Gen");
    engine::SceneObject* next = g.CanvasChild("NextButton");
    ASSERT_TRUE(panel && gen && next);
    EXPECT_TRUE(gen->activeSelf());
    EXPECT_EQ(g.CanvasChild("Gen/Text")->GetComponent<engine::Text>()->text, std::to_string(pay));
    EXPECT_FALSE(JumpBarUI::instance->gameObject()->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    // The win effect comes with the next-level flow's "usable" moment, 3 s after the death.
    auto winEffect = [] {
        engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
        if (!level) return false;
        for (int i = 0; i < level->transform()->childCount(); ++i)
            if (level->transform()->GetChild(i)->gameObject()->name.rfind("WinEffect", 0) == 0) return true;
        return false;
    };
    EXPECT_FALSE(winEffect());
    ASSERT_EQ(g.analytics->reports.size(), 2u);
    EXPECT_FALSE(g.analytics->reports[1].started);
    EXPECT_TRUE(g.analytics->reports[1].complete);
    EXPECT_EQ(g.analytics->reports[1].score, 100);
    EXPECT_EQ(g.analytics->reports[1].level, "1");
    EXPECT_FALSE(panel->activeSelf());
    g.world.StepSeconds(2.46f);  // the death frame was 0.02 s
    EXPECT_FALSE(panel->activeSelf());
    g.Step(3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(g.CanvasChild("Tip1")->activeSelf());
    auto* ui = panel->GetComponent<GameNextUI>();
    EXPECT_EQ(ui->liveAge->text, std::to_string(runner->GetYear()));
    EXPECT_EQ(ui->getGen->text, std::to_string(pay));
    EXPECT_FALSE(winEffect());
    g.world.StepSeconds(0.4f);
    EXPECT_FALSE(winEffect());
    g.world.StepSeconds(0.1f);
    EXPECT_TRUE(winEffect());

    // ---- buying an upgrade with the pay of the run (or refused, when it is short) ----
    PlayerInfo* info = PlayerInfo::instance.get();
    const int cost = info->GetNeedExp(1);
    EXPECT_EQ(ui->timeNeedExp->text, std::to_string(cost));
    EXPECT_EQ(ui->timeNeedExp->color, pay < cost ? engine::Color::red() : engine::Color::white());
    if (pay < cost) {
        ui->timeLevelUP->Press();
        EXPECT_EQ(info->timeLevel, 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), pay);
        info->AddGen(cost);  // a second run's pay
    }
    const int have = info->genNum;
    ui->timeLevelUP->Press();
    EXPECT_EQ(info->timeLevel, 1);
    EXPECT_EQ(info->genNum, have - cost);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("timeLevel"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), have - cost);
    EXPECT_EQ(ui->timeLevel->text, "LV2");
    EXPECT_EQ(ui->timeNeedExp->text, std::to_string(info->GetNeedExp(2)));
    EXPECT_EQ(g.CanvasChild("Gen/Text")->GetComponent<engine::Text>()->text, std::to_string(have - cost));

    // ---- next: "LevelNum" 2 stored, the old level goes at the end of the frame, level 2 built and reported
    // ----
    const engine::Ref<engine::SceneObject> oldLevel = RandomLevelCreator::createdLevel;
    ui->nextButton->Press();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNum"), 2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(oldLevel) << "destroyed at the end of the frame, not at once";
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    EXPECT_NE(RandomLevelCreator::createdLevel, oldLevel);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level02");
    EXPECT_NE(LifePlayer::instance.get(), runner) << "the new level's runner took over at once";
    ASSERT_EQ(g.analytics->reports.size(), 3u);
    EXPECT_TRUE(g.analytics->reports[2].started);
    EXPECT_EQ(g.analytics->reports[2].level, "2");
    g.Step(1);
    EXPECT_FALSE(oldLevel);
    EXPECT_EQ(g.CanvasChild("LevelNum")->GetComponent<engine::Text>()->text, "LEVEL2");
    EXPECT_FALSE(gen->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_TRUE(bar->enabled());
    EXPECT_EQ(Belly()->state, bellyState::breathe);

    // ---- retry (shown on "GE_ShowRetryUI", which the game itself never sends): the same number again ----
    engine::SceneObject* retry = g.CanvasChild("RetryButton");
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->activeSelf());
    GameEvent::send(GameEventStr::ShowRetryUI);
    EXPECT_TRUE(retry->activeSelf());
    const engine::Ref<engine::SceneObject> level2 = RandomLevelCreator::createdLevel;
    retry->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(retry->activeSelf());
    g.Step(1);
    EXPECT_FALSE(level2);
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level02");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNum"), 2);
    ASSERT_EQ(g.analytics->reports.size(), 4u);
    EXPECT_TRUE(g.analytics->reports[3].started);
    EXPECT_EQ(g.analytics->reports[3].level, "2");

    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn), std::vector<std::string>{});
    if (HasFailure() || std::getenv("E2E_SHOW_TRACE")) {
        std::string events;
        for (const auto& l : g.trace.Lines())
            if (l.kind != "step")
                events += l.kind + " step=" + l.S("step") + " " + l.S("name") + l.S("type") + "\n";
        std::printf("events of the run:\n%s", events.c_str());
    }
}

// The next-level flow's own click (a scene may give it a button; the shipped
// one shows only the panel's next) and the retry button restart without the
// panel's own next: the result of the run left behind must not stay open
// over the new run.
TEST(RunStepByStep, SkipAndRetryCloseTheResultPanelOfTheRunLeftBehind) {
    GameWorld g(kSeed);
    ASSERT_TRUE(g.Start());
    g.Step(20);
    g.Tap();
    auto dieOnce = [&] {
        LifePlayer* runner = LifePlayer::instance.get();
        return runner && runner->isDead();
    };
    ASSERT_TRUE(g.StepUntil(dieOnce, 3000));
    engine::SceneObject* panel = g.CanvasChild("ResultPanel");
    engine::SceneObject* skip = g.CanvasChild("NextButton");
    ASSERT_TRUE(panel && skip);
    g.world.StepSeconds(3.1f);
    ASSERT_TRUE(panel->activeSelf());
    skip->GetComponent<NextButtonUI>()->ClickNextUI();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(g.CanvasChild("Tip1")->activeSelf());
    EXPECT_FALSE(g.CanvasChild("Tip2")->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNum"), 2);
    g.Step(1);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level02");

    // The second run ends; a retry pressed before the panel's 2.5 s keeps it closed for good.
    g.Step(20);
    g.Tap();
    ASSERT_TRUE(g.StepUntil(dieOnce, 3000));
    g.world.StepSeconds(1.0f);
    GameEvent::send(GameEventStr::ShowRetryUI);
    g.CanvasChild("RetryButton")->GetComponent<engine::Button>()->Press();
    g.world.StepSeconds(2.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNum"), 2);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level02");
    EXPECT_FALSE(LifePlayer::instance->isDead()) << "a fresh runner waits on the new belly";
}

}  // namespace
