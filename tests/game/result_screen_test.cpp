/*
 * Drives the screens shown after a death: the result panel with its upgrade buttons, the wealth
 * counter, the next-level and retry buttons, the age counter and the countdown before play. The
 * fixture builds these objects by hand, and the tests then send game events, step the clock and
 * press buttons. ShowNextUI opens the screens in stages, ReStartGame closes them, and
 * flushPlayerData redraws the numbers. Tests first step the world once, since the screens hide
 * themselves or draw their first state then, and changes to a component's settings go before that
 * step.
 */
#include <gtest/gtest.h>

#include "core/auto_destroy.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/game_next_ui.h"
#include "game/jump_bar_ui.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/publisher_analytics.h"
#include "game/v_camera_change.h"
#include "game_fixture.h"

namespace {

using engine::Vector3;

class ResultScreenTest : public gametest::GameWorld {
protected:
    ResultScreenTest() {
        WriteTemplate("prefabs/characters/boy01", R"({"name": "boy01"})");
        WriteTemplate("prefabs/end", R"({"name": "end"})");
        WriteTemplate("fx/win", R"({"name": "win"})");
        WriteTemplate("ui/recount", R"({"name": "recount", "components": [{"type": "RectTransform"},
            {"type": "RecountUI"}], "children": [{"name": "t", "components": [{"type": "Text"}]}]})");
        auto rec = std::make_shared<RecordingPublisherAnalytics>();
        analytics = rec.get();
        // The local pointer ends with the constructor, so it is this registration that keeps the
        // recorder alive for the bare analytics pointer.
        world().engine().SetService<PublisherAnalytics>(rec);

        auto* persistent = world().Create("persistent");
        player = persistent->AddComponent<PlayerInfo>();
        // The first upgrade costs 100 and the second 150, the two prices the purchase test reads
        // from the panel.
        player->LevelNeedExp = {100, 150, 300};
        flow = persistent->AddComponent<LevelInfoConfig>();
        levelObj = world().Create("level");
        // levelRoot is static and set by hand, as no level is loaded here. The win effect is
        // expected among its children, where Wins() and Win() look.
        LevelInfoConfig::levelRoot = engine::Ref<engine::Transform>(levelObj->transform());

        canvas = world().Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        // Result panel with its texts and buttons.
        auto* panelHolder = world().Create("panels", canvas);
        panel = world().Create("result", panelHolder);
        tip1 = world().Create("tip1", canvas);
        // The panel's references are filled before the first step, and the helpers put the texts
        // and buttons under the panel, so they are hidden along with it.
        ui = panel->AddComponent<GameNextUI>();
        ui->tip1 = engine::Ref<engine::SceneObject>(tip1);
        ui->liveAge = MakeText("age");
        ui->getGen = MakeText("gen");
        ui->timeLevel = MakeText("timeLv");
        ui->timeNeedExp = MakeText("timeCost");
        ui->timeLevelUP = MakeButton("timeUp");
        ui->speedLevel = MakeText("speedLv");
        ui->speedNeedExp = MakeText("speedCost");
        ui->speedLevelUP = MakeButton("speedUp");
        ui->jumpLevel = MakeText("jumpLv");
        ui->jumpNeedExp = MakeText("jumpCost");
        ui->jumpLevelUP = MakeButton("jumpUp");
        ui->nextButton = MakeButton("next");
        // Gen counter.
        genObj = world().Create("gen", canvas);
        genText = world().Create("tm", genObj)->AddComponent<engine::Text>();
        genObj->AddComponent<GenUI>();
        // Next-level button.
        nextObj = world().Create("nextLevel", canvas);
        nextObj->AddComponent<engine::RectTransform>();
        nextImg = nextObj->AddComponent<engine::Image>();
        nextBtn = nextObj->AddComponent<engine::Button>();
        nextUI = nextObj->AddComponent<NextButtonUI>();
        nextUI->gameWinEffect =
            engine::Ref<engine::Template>(engine::Resources::Load<engine::Template>("fx/win"));
        nextUI->gameWinPosition = Vector3(1, 2, 3);
        // Counting starts here, so a test sees the restarts since the fixture was built.
        restarts = Count(GameEventStr::ReStartGame);
    }

    engine::Ref<engine::Text> MakeText(const std::string& name) {
        return engine::Ref<engine::Text>(world().Create(name, panel)->AddComponent<engine::Text>());
    }
    engine::Ref<engine::Button> MakeButton(const std::string& name) {
        auto* o = world().Create(name, panel);
        o->AddComponent<engine::Image>();
        return engine::Ref<engine::Button>(o->AddComponent<engine::Button>());
    }
    /// A runner that died at the start of the road.
    LifePlayer* MakeRunner() {
        auto* r = world().Create("runner", levelObj);
        // The object stays inactive while it is put together, so the camera list is complete
        // before the components are first activated.
        r->SetActive(false);
        auto* v = r->AddComponent<VCameraChange>();
        for (int i = 0; i < 3; ++i)
            v->vCameraList.emplace_back(world().Create("cam" + std::to_string(i), levelObj));
        auto* lp = r->AddComponent<LifePlayer>();
        r->SetActive(true);
        return lp;
    }
    // rfind with position 0 can only match at the start of the name, so this is a prefix test: an
    // instance whose name adds something after "win" still counts.
    int Wins() const {
        int n = 0;
        for (int i = 0; i < levelObj->transform()->childCount(); ++i)
            if (levelObj->transform()->GetChild(i)->gameObject()->name.rfind("win", 0) == 0) ++n;
        return n;
    }
    // Gives the first match, or null when there is none; callers check Wins() before they use the
    // result.
    engine::SceneObject* Win() const {
        for (int i = 0; i < levelObj->transform()->childCount(); ++i)
            if (auto* o = levelObj->transform()->GetChild(i)->gameObject(); o->name.rfind("win", 0) == 0)
                return o;
        return nullptr;
    }

    RecordingPublisherAnalytics* analytics = nullptr;
    PlayerInfo* player = nullptr;
    LevelInfoConfig* flow = nullptr;
    engine::SceneObject* levelObj = nullptr;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* tip1 = nullptr;
    GameNextUI* ui = nullptr;
    engine::SceneObject* genObj = nullptr;
    engine::Text* genText = nullptr;
    engine::SceneObject* nextObj = nullptr;
    engine::Image* nextImg = nullptr;
    engine::Button* nextBtn = nullptr;
    NextButtonUI* nextUI = nullptr;
    std::shared_ptr<gametest::EventCount> restarts;
};

TEST_F(ResultScreenTest, DeathShowsCounterAtOncePanelAfter2_5sAndNextUsableAfter3s) {
    // Wealth from before the run, so that the total of 140 can be told apart from the 100 shown on
    // the panel and sent in the report.
    player->genNum = 40;
    LifePlayer* runner = MakeRunner();
    world().Step(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tip1->activeSelf());
    EXPECT_FALSE(genObj->activeSelf());
    EXPECT_FALSE(nextObj->activeSelf());
    ASSERT_NE(runner, nullptr);

    player->AddGen(100);
    GameEvent::send(GameEventStr::flushPlayerData);
    GameEvent::send(GameEventStr::ShowNextUI);
    EXPECT_TRUE(genObj->activeSelf());
    EXPECT_EQ(genText->text, "140");
    EXPECT_TRUE(nextObj->activeSelf());
    // The object is shown at once, but with its image and button disabled it can be neither seen
    // nor pressed until the delay is over.
    EXPECT_FALSE(nextImg->enabled());
    EXPECT_FALSE(nextBtn->enabled());
    // Opening the screens sends a single report, that of a finished level.
    ASSERT_EQ(analytics->reports.size(), 1u);
    EXPECT_FALSE(analytics->reports[0].started);
    EXPECT_TRUE(analytics->reports[0].complete);
    EXPECT_EQ(analytics->reports[0].score, 100);
    EXPECT_EQ(analytics->reports[0].level, "1");
    EXPECT_TRUE(analytics->reports[0].properties.empty());

    world().Step(124);  // 2.48 s
    EXPECT_FALSE(panel->activeSelf());
    // 126 steps of 0.02 s make 2.52 s, just past the panel's 2.5 s but short of the 3 s the button
    // waits for.
    world().Step(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(tip1->activeSelf());
    EXPECT_EQ(ui->liveAge->text, "0");
    EXPECT_EQ(ui->getGen->text, "100");
    EXPECT_EQ(Wins(), 0);
    EXPECT_FALSE(nextBtn->enabled());

    world().Step(25);  // 3.02 s
    EXPECT_TRUE(nextImg->enabled());
    EXPECT_TRUE(nextBtn->enabled());
    // The effect is made at the moment the button becomes usable, not when the panel opens.
    ASSERT_EQ(Wins(), 1);
    EXPECT_EQ(Win()->transform()->position(), Vector3(1, 2, 3));
    ASSERT_NE(Win()->GetComponent<AutoDestroy>(), nullptr);
    EXPECT_FLOAT_EQ(Win()->GetComponent<AutoDestroy>()->destroyTime, 5.0f);
}

TEST_F(ResultScreenTest, PurchasesRedrawLevelsCostsAndCounter) {
    player->genNum = 120;
    world().Step(1);
    // Levels are stored from 0 and shown from 1, so timeLevel 0 reads LV1.
    EXPECT_EQ(ui->timeLevel->text, "LV1");
    EXPECT_EQ(ui->timeNeedExp->text, "100");
    EXPECT_EQ(ui->timeNeedExp->color, engine::Color::white());
    EXPECT_EQ(genText->text, "120");

    ui->ShowNext();  // the buttons take clicks only while the panel shows
    ui->timeLevelUP->Press();
    // 120 - 100 leaves 20. The next time upgrade costs 150, out of reach, so its price turns red.
    EXPECT_EQ(player->timeLevel, 1);
    EXPECT_EQ(player->genNum, 20);
    EXPECT_EQ(ui->timeLevel->text, "LV2");
    EXPECT_EQ(ui->timeNeedExp->text, "150");
    EXPECT_EQ(ui->timeNeedExp->color, engine::Color::red());
    // The speed level did not change and still costs 100, yet its price turns red too: a purchase
    // has to redraw all the rows, because they spend the same points.
    EXPECT_EQ(ui->speedNeedExp->color, engine::Color::red());
    EXPECT_EQ(genText->text, "20");

    // Not enough: nothing changes.
    ui->speedLevelUP->Press();
    ui->jumpLevelUP->Press();
    EXPECT_EQ(player->speedLevel, 0);
    EXPECT_EQ(player->jumpLevel, 0);
    EXPECT_EQ(player->genNum, 20);
    EXPECT_EQ(ui->speedLevel->text, "LV1");
    EXPECT_EQ(ui->speedNeedExp->color, engine::Color::red());
}

TEST_F(ResultScreenTest, NextAdvancesAndStoresTheLevelRetryReplaysIt) {
    auto* retryObj = world().Create("retry", canvas);
    retryObj->AddComponent<engine::Image>();
    auto* retryBtn = retryObj->AddComponent<engine::Button>();
    retryObj->AddComponent<RetryButtonUI>();
    world().Step(1);
    EXPECT_FALSE(retryObj->activeSelf());

    GameEvent::send(GameEventStr::ShowNextUI);
    // Long enough for both waits, the panel's 2.5 s and the button's 3 s.
    world().StepSeconds(3.1f);
    ASSERT_TRUE(panel->activeSelf());
    // The panel's own button does the whole move: it closes the panel, raises and stores the
    // level, and sends one ReStartGame.
    ui->nextButton->Press();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tip1->activeSelf());
    EXPECT_EQ(flow->info.LevelNum, 2);
    // The fallback of 1 differs from the expected 2, so a level that was not stored fails here.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNum", 1), 2);
    EXPECT_EQ(restarts->count, 1);
    EXPECT_FALSE(genObj->activeSelf());
    EXPECT_FALSE(nextObj->activeSelf());

    GameEvent::send(GameEventStr::ShowNextUI);
    world().StepSeconds(3.1f);
    ASSERT_TRUE(nextBtn->enabled());
    // The separate next-level button advances the level as well, from 2 to 3.
    nextBtn->Press();
    EXPECT_EQ(flow->info.LevelNum, 3);
    EXPECT_EQ(restarts->count, 2);
    // The report went out with ShowNextUI, before the press raised the level, so it names the
    // level just played.
    EXPECT_EQ(analytics->reports.back().level, "2");

    GameEvent::send(GameEventStr::ShowRetryUI);
    EXPECT_TRUE(retryObj->activeSelf());
    // Retry sends the same restart event but leaves the level number alone.
    retryBtn->Press();
    EXPECT_FALSE(retryObj->activeSelf());
    EXPECT_EQ(restarts->count, 3);
    EXPECT_EQ(flow->info.LevelNum, 3);
}

TEST_F(ResultScreenTest, EveryRestartClosesThePanelAndDropsAShowStillPending) {
    auto* retryObj = world().Create("retry", canvas);
    retryObj->AddComponent<engine::Image>();
    auto* retryBtn = retryObj->AddComponent<engine::Button>();
    retryObj->AddComponent<RetryButtonUI>();
    world().Step(1);

    // The next-level button (not the panel's own next) after the panel showed.
    GameEvent::send(GameEventStr::ShowNextUI);
    world().StepSeconds(3.1f);
    ASSERT_TRUE(panel->activeSelf());
    ASSERT_TRUE(nextBtn->enabled());
    // This button does not belong to the panel, so the panel has to close in answer to the
    // restart.
    nextBtn->Press();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tip1->activeSelf());
    EXPECT_EQ(flow->info.LevelNum, 2);

    // A retry inside the 2.5 s: the panel of the run left behind never shows.
    GameEvent::send(GameEventStr::ShowNextUI);
    world().StepSeconds(1.0f);
    GameEvent::send(GameEventStr::ShowRetryUI);
    retryBtn->Press();
    // 3 s have now passed since ShowNextUI, so a show still waiting from the abandoned run would
    // have come up by now.
    world().StepSeconds(2.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tip1->activeSelf());
    EXPECT_EQ(flow->info.LevelNum, 2);

    // The next death still shows its panel on time.
    GameEvent::send(GameEventStr::ShowNextUI);
    // The wait is counted from the new event: still closed at 2.4 s, open at 2.6 s.
    world().StepSeconds(2.4f);
    EXPECT_FALSE(panel->activeSelf());
    world().StepSeconds(0.2f);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ResultScreenTest, ANextPressBeforeTheButtonIsUsableLeavesNoEarlyCallForTheNextDeath) {
    world().Step(1);
    GameEvent::send(GameEventStr::ShowNextUI);
    world().StepSeconds(2.6f);
    ASSERT_TRUE(panel->activeSelf());
    ui->nextButton->Press();  // the panel's own next, before the button's 3 s
    // These 0.1 s bring the old wait to about 2.7 s. Had it survived the press, it would run out
    // some 0.3 s after the next ShowNextUI.
    world().Step(5);
    GameEvent::send(GameEventStr::ShowNextUI);
    // Late enough to catch a leftover call, and well before the new 3 s are over.
    world().StepSeconds(1.0f);
    EXPECT_FALSE(nextBtn->enabled());
    EXPECT_EQ(Wins(), 0);
    world().StepSeconds(2.1f);
    EXPECT_TRUE(nextBtn->enabled());
    // One effect in all: the first wait was dropped before it made its own.
    EXPECT_EQ(Wins(), 1);
}

TEST_F(ResultScreenTest, AgeCounterShowsTheRunnersMonthsOnlyWhileThereIsARunner) {
    auto* counter = world().Create("age", canvas);
    auto* text = counter->AddComponent<engine::Text>();
    // A marker the counter would not write by itself; if it is still there, the text was left
    // alone while no runner existed.
    text->text = "-";
    counter->AddComponent<YearMonthUI>();
    world().Step(2);
    EXPECT_EQ(text->text, "-");
    LifePlayer* runner = MakeRunner();
    // Activated explicitly, so the check does not depend on the state that creation leaves the
    // runner in.
    runner->gameObject()->SetActive(true);
    world().Step(1);
    EXPECT_EQ(text->text, runner->GetMonthStr());
    EXPECT_EQ(text->text, "0");
}

TEST_F(ResultScreenTest, WithoutDelayTheButtonIsUsableAndTheEffectMadeAtOnce) {
    // With no delay the button must be ready inside the event itself, so nothing is stepped
    // between sending and checking.
    nextUI->DelayActiveTime = 0.0f;
    world().Step(1);
    GameEvent::send(GameEventStr::ShowNextUI);
    EXPECT_TRUE(nextImg->enabled());
    EXPECT_TRUE(nextBtn->enabled());
    EXPECT_EQ(Wins(), 1);
}

TEST_F(ResultScreenTest, CountdownShowsTwoOneZeroAndHoldsPlayFor3s) {
    // Set before the first step, because the countdown starts in it.
    nextUI->RecountTime = 3.0f;
    nextUI->recountUIPrefab =
        engine::Ref<engine::Template>(engine::Resources::Load<engine::Template>("ui/recount"));
    // Starts as false, so the true found after the step must come from the countdown.
    flow->IsLevelPlayStoped = false;
    world().Step(1);
    EXPECT_TRUE(flow->IsLevelPlayStoped);
    // The argument widens the search to inactive objects, so the null result further down means
    // the countdown is really gone.
    auto* rec = canvas->GetComponentInChildren<RecountUI>(true);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->transform()->parent(), canvas->transform());
    auto* t = rec->tm.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "2");
    world().StepSeconds(1.0f);
    EXPECT_EQ(t->text, "1");
    world().StepSeconds(1.0f);
    EXPECT_EQ(t->text, "0");
    // The counter stops itself on reaching 0, but its object stays and play is held for the last
    // of the 3 s.
    EXPECT_FALSE(rec->enabled());
    // Its lifetime is an AutoDestroy, on the register of timed objects.
    EXPECT_NE(rec->gameObject()->GetComponent<AutoDestroy>(), nullptr);
    EXPECT_TRUE(flow->IsLevelPlayStoped);
    world().StepSeconds(1.0f);
    EXPECT_FALSE(flow->IsLevelPlayStoped);
    EXPECT_EQ(canvas->GetComponentInChildren<RecountUI>(true), nullptr);

    // Every restart counts down again.
    GameEvent::send(GameEventStr::ReStartGame);
    // Play is held as soon as the event is sent; the new counter is looked for only after a step.
    EXPECT_TRUE(flow->IsLevelPlayStoped);
    world().Step(1);
    EXPECT_NE(canvas->GetComponentInChildren<RecountUI>(true), nullptr);
    // With the single step before it this comes to 2.92 s, still held; the next 0.2 s pass the 3
    // s.
    world().StepSeconds(2.9f);
    EXPECT_TRUE(flow->IsLevelPlayStoped);
    world().StepSeconds(0.2f);
    EXPECT_FALSE(flow->IsLevelPlayStoped);
}

}  // namespace
