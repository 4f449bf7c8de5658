/*
 * Runs the screens between two runs, tied together by game events rather than by direct calls.
 * `ShowNextUI` brings up the gen counter and the next button at once and the result panel after a
 * delay; `ShowRetryUI` brings up the retry button. Either way on ends in `ReStartGame`: the next
 * button and the panel raise the level number first, the retry button does not. That event closes
 * the panel, the counter and the next button and starts the countdown, if one is set. The elements
 * hide themselves at the end of their `Start`, after their listeners are registered.
 */
#include "game/game_next_ui.h"

#include <cmath>
#include <string>

#include "core/auto_destroy.h"
#include "core/compment_helper.h"
#include "core/fuction_delay_run.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/rect_transform.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/run_sounds.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/publisher_analytics.h"

namespace {

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->text = s;
}

void BindButton(const engine::Ref<engine::Button>& b, const std::function<void()>& call) {
    if (engine::Button* button = b.get()) CompmentHelper::SetButtonCall(button->transform(), call);
}

void AdvanceLevelAndRestart() {
    // The level number goes up before the event is sent, so that listeners of the restart already
    // read the new level. Without a flow object the restart is still sent.
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get()) flow->info.LevelUP();
    GameEvent::send(GameEventStr::ReStartGame);
}

}  // namespace

// ---- GameNextUI ----

void GameNextUI::Start() {
    const engine::Ref<engine::Object> self(this);
    GameEvent::addListener(GameEventStr::ShowNextUI, self, [this] { DelayShowNext(); });
    GameEvent::addListener(GameEventStr::flushPlayerData, self, [this] { FlushData(); });
    // The next-level button and the retry button restart without passing
    // through the panel: without this the last run's result would stay open
    // over the new run (and its next would skip a level).
    GameEvent::addListener(GameEventStr::ReStartGame, self, [this] { HideOnRestart(); });
    // Fills the texts once from the current data, since no event may have come before this object
    // started.
    FlushData();
    BindButton(timeLevelUP, [this] { ClickTimeLevelUP(); });
    BindButton(speedLevelUP, [this] { ClickSpeedLevelUP(); });
    BindButton(jumpLevelUP, [this] { ClickJumpLevelUP(); });
    BindButton(nextButton, [this] { ClickNext(); });
    SetPanelActive(false);
}

void GameNextUI::SetPanelActive(bool active) {
    gameObject()->SetActive(active);
    // The tips are switched along with the panel through their own references; a tip the scene
    // does not set is skipped.
    if (engine::SceneObject* t = tip1.get()) t->SetActive(active);
    if (engine::SceneObject* t = tip2.get()) t->SetActive(active);
}

void GameNextUI::DelayShowNext() {
    // The panel is inactive and could not run its own delayed call; its parent holds it.
    engine::Transform* parent = transform()->parent();
    engine::SceneObject* holder = parent ? parent->gameObject() : nullptr;
    const engine::Ref<GameNextUI> self(this);
    if (!holder) {
        // With no parent to hold the delayed call, the panel opens at once instead of not at all.
        ShowNext();
        return;
    }
    // The round is copied now and compared when the delay ends. A show asked for in round 0 and
    // followed by a restart after 1 s finds round 1 at 2.5 s and does nothing. The weak check on
    // `self` covers a panel destroyed in the meantime.
    const int round = showRound_;
    FuctionDelayRun::DelayCall(holder, kShowDelay, [self, round] {
        if (GameNextUI* ui = self.get(); ui && ui->showRound_ == round) ui->ShowNext();
    });
}

void GameNextUI::HideOnRestart() {
    // Hiding alone would not be enough: a call already waiting on the parent would open the panel
    // again during the new run.
    ++showRound_;
    SetPanelActive(false);
}

void GameNextUI::ShowNext() {
    SetPanelActive(true);
    RunSounds::Play(RunSounds::win);
    // Refreshed on opening because the age and the gen of the runner are not covered by an event
    // of their own here; they are read at this moment.
    FlushData();
}

void GameNextUI::FlushData() {
    PlayerInfo* player = PlayerInfo::instance.get();
    // Without player data the whole refresh is skipped, the runner's two texts included, and the
    // old texts stay.
    if (!player) return;
    const auto row = [player](int level, const engine::Ref<engine::Text>& levelText,
                              const engine::Ref<engine::Text>& costText) {
        // Levels are stored from 0 and shown from 1. A stored level of 0 gives the label "LV1" and
        // the cost `GetNeedExp(1)`; a stored 4 gives "LV5" and `GetNeedExp(5)`.
        const int cost = player->GetNeedExp(level + 1);
        SetText(levelText, "LV" + std::to_string(level + 1));
        if (engine::Text* t = costText.get()) {
            t->text = std::to_string(cost);
            // Red means the points do not cover the cost. Having exactly the cost is enough: with
            // a cost of 50, 49 points show red and 50 show white.
            t->color = player->genNum < cost ? engine::Color::red() : engine::Color::white();
        }
    };
    row(player->timeLevel, timeLevel, timeNeedExp);
    row(player->speedLevel, speedLevel, speedNeedExp);
    row(player->jumpLevel, jumpLevel, jumpNeedExp);
    // The runner may be absent while player data exists; its two texts then keep what they showed.
    if (LifePlayer* runner = LifePlayer::instance.get()) {
        SetText(liveAge, std::to_string(runner->GetYear()));
        SetText(getGen, std::to_string(runner->getGen()));
    }
}

// The three upgrade clicks only pass the kind on to `PlayerInfo`, and nothing is redrawn here.
// Levels, costs and colours change on the panel when `flushPlayerData` arrives or the panel is
// next shown.
void GameNextUI::ClickTimeLevelUP() {
    if (PlayerInfo* p = PlayerInfo::instance.get()) p->CheckLevelUP(PlayerInfo::kTimeUpgrade);
}
void GameNextUI::ClickSpeedLevelUP() {
    if (PlayerInfo* p = PlayerInfo::instance.get()) p->CheckLevelUP(PlayerInfo::kSpeedUpgrade);
}
void GameNextUI::ClickJumpLevelUP() {
    if (PlayerInfo* p = PlayerInfo::instance.get()) p->CheckLevelUP(PlayerInfo::kJumpUpgrade);
}

void GameNextUI::ClickNext() {
    // Closes the panel directly; the restart event sent next reaches `HideOnRestart`, which closes
    // it again and also cancels a show still waiting.
    SetPanelActive(false);
    AdvanceLevelAndRestart();
}

void GameNextUI::Describe(engine::TypeInfo& info) {
    info.Field("tip1", &GameNextUI::tip1);
    info.Field("tip2", &GameNextUI::tip2);
    info.Field("liveAge", &GameNextUI::liveAge);
    info.Field("getGen", &GameNextUI::getGen);
    info.Field("timeLevel", &GameNextUI::timeLevel);
    info.Field("timeNeedExp", &GameNextUI::timeNeedExp);
    info.Field("timeLevelUP", &GameNextUI::timeLevelUP);
    info.Field("speedLevel", &GameNextUI::speedLevel);
    info.Field("speedNeedExp", &GameNextUI::speedNeedExp);
    info.Field("speedLevelUP", &GameNextUI::speedLevelUP);
    info.Field("jumpLevel", &GameNextUI::jumpLevel);
    info.Field("jumpNeedExp", &GameNextUI::jumpNeedExp);
    info.Field("jumpLevelUP", &GameNextUI::jumpLevelUP);
    info.Field("nextButton", &GameNextUI::nextButton);
    info.Method("ClickTimeLevelUP", &GameNextUI::ClickTimeLevelUP);
    info.Method("ClickSpeedLevelUP", &GameNextUI::ClickSpeedLevelUP);
    info.Method("ClickJumpLevelUP", &GameNextUI::ClickJumpLevelUP);
    info.Method("ClickNext", &GameNextUI::ClickNext);
}

// ---- GenUI ----

void GenUI::Start() {
    // Assigned without a check, so the text found below this object replaces one set through the
    // `tm` field.
    tm = engine::Ref<engine::Text>(gameObject()->GetComponentInChildren<engine::Text>(true));
    const engine::Ref<engine::Object> self(this);
    // Needed while the counter is hidden too: `ShowNext` only switches the object on and relies on
    // the text being up to date.
    GameEvent::addListener(GameEventStr::flushPlayerData, self, [this] { FlushData(); });
    GameEvent::addListener(GameEventStr::ShowNextUI, self, [this] { ShowNext(); });
    GameEvent::addListener(GameEventStr::ReStartGame, self, [this] { HideUI(); });
    FlushData();
    HideUI();
}

void GenUI::FlushData() {
    PlayerInfo* player = PlayerInfo::instance.get();
    if (player) SetText(tm, std::to_string(player->genNum));
}

void GenUI::Describe(engine::TypeInfo& info) {
    info.Field("tm", &GenUI::tm);
}

// ---- NextButtonUI ----

void NextButtonUI::Start() {
    const engine::Ref<engine::Object> self(this);
    GameEvent::addListener(GameEventStr::ShowNextUI, self, [this] { ShowNextUI(); });
    GameEvent::addListener(GameEventStr::ReStartGame, self, [this] { HideNextUI(); });
    CompmentHelper::SetButtonCall(transform(), [this] { ClickNextUI(); });
    // A second listener for the same event: one hides the button, this one starts the countdown of
    // the new run.
    GameEvent::addListener(GameEventStr::ReStartGame, self, [this] { StartRecount(); });
    // The first run is not preceded by a restart event, so its countdown is started by hand.
    StartRecount();
    HideNextUI();
}

void NextButtonUI::SetUsable(bool usable) {
    // Only the image and the button are switched off, not the object, because the object must stay
    // active to run the delayed call that makes it usable.
    if (auto* img = gameObject()->GetComponent<engine::Image>()) img->SetEnabled(usable);
    if (auto* button = gameObject()->GetComponent<engine::Button>()) button->SetEnabled(usable);
}

void NextButtonUI::ShowNextUI() {
    // Comes before the delayed call below, which is held by this very object.
    gameObject()->SetActive(true);
    // The result is reported when the button appears, before a click can raise `LevelNum`, so it
    // carries the number of the level just played.
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get())
        PublisherAnalytics::Current().GameFinished(true, 100, std::to_string(flow->info.LevelNum), {});
    // A restart before the button became usable leaves its call pending on the
    // hidden button; it would resume at the next death and fire early, twice.
    FuctionDelayRun::ClearDelayCall(gameObject());
    // With the default of 3 s the button is present but neither drawn nor clickable until the call
    // arrives. At 0 or less it becomes usable within this call.
    if (DelayActiveTime > 0.0f) {
        SetUsable(false);
        const engine::Ref<NextButtonUI> self(this);
        FuctionDelayRun::DelayCall(gameObject(), DelayActiveTime, [self] {
            if (NextButtonUI* b = self.get()) b->ActiveButton();
        });
    } else {
        ActiveButton();
    }
}

void NextButtonUI::ActiveButton() {
    if (engine::Template* effect = gameWinEffect.get()) {
        engine::Transform* root = LevelInfoConfig::levelRoot.get();
        engine::SceneObject* obj =
            engine::Instantiate(effect, gameWinPosition, engine::Quaternion::identity(), root);
        if (obj) {
            // Placed again after creation, so that the effect stands at `gameWinPosition` whatever
            // the level root's own placement is.
            obj->transform()->SetPosition(gameWinPosition);
            AutoDestroy::SetAutoDestroy(obj, 5.0f);
        }
    }
    // Outside the effect's block on purpose of order: a missing effect must not leave the player
    // without a button.
    SetUsable(true);
}

void NextButtonUI::ClickNextUI() {
    // Hidden before the restart is sent; the event then runs this object's own restart listeners,
    // which include the next countdown.
    HideNextUI();
    AdvanceLevelAndRestart();
}

void NextButtonUI::StartRecount() {
    // Without a countdown the flow is left alone: neither its stop flag nor its delayed start is
    // touched.
    if (RecountTime <= 0.0f) return;
    if (engine::Template* prefab = recountUIPrefab.get()) {
        // Created beside the button, not below it, since a child would be hidden together with the
        // button.
        engine::SceneObject* obj = engine::Instantiate(prefab, transform()->parent());
        if (obj) {
            if (auto* rt = obj->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
            // Replaces the display's default of 3.999, so that the number and the delayed start
            // below run over the same time.
            if (auto* r = obj->GetComponent<RecountUI>()) r->recountTime = RecountTime;
        }
    }
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get()) {
        // Play is held and started later even when no display prefab is set; the display only
        // shows the wait and does not end it.
        flow->IsLevelPlayStoped = true;
        flow->StartGamePlayWithDelay(RecountTime);
    }
}

void NextButtonUI::Describe(engine::TypeInfo& info) {
    info.Field("gameWinEffect", &NextButtonUI::gameWinEffect);
    info.Field("gameWinPosition", &NextButtonUI::gameWinPosition);
    info.Field("DelayActiveTime", &NextButtonUI::DelayActiveTime);
    info.Field("RecountTime", &NextButtonUI::RecountTime);
    info.Field("recountUIPrefab", &NextButtonUI::recountUIPrefab);
    info.Method("ClickNextUI", &NextButtonUI::ClickNextUI);
}

// ---- RetryButtonUI ----

void RetryButtonUI::Start() {
    // The callbacks hold a reference to the scene object and look it up on each use, so they do
    // nothing to an object that is gone.
    const engine::Ref<engine::SceneObject> obj(gameObject());
    GameEvent::addListener(GameEventStr::ShowRetryUI, engine::Ref<engine::Object>(this), [obj] {
        if (engine::SceneObject* o = obj.get()) o->SetActive(true);
    });
    // The button goes away first and the level number is left as it is; only the restart is sent.
    CompmentHelper::SetButtonCall(transform(), [obj] {
        if (engine::SceneObject* o = obj.get()) o->SetActive(false);
        GameEvent::send(GameEventStr::ReStartGame);
    });
    gameObject()->SetActive(false);
}

void RetryButtonUI::Describe(engine::TypeInfo&) {}

// ---- RecountUI ----

void RecountUI::Start() {
    tm = engine::Ref<engine::Text>(gameObject()->GetComponentInChildren<engine::Text>(true));
}

void RecountUI::Update() {
    recountTime -= engine::Time::deltaTime();
    // Rounded down, so each number stands for the second that follows it. From 3.999 the display
    // shows 3, 2 and 1 for about a second each, and the closing text once less than one second is
    // left.
    const int n = static_cast<int>(std::floor(recountTime));
    if (n <= 0) {
        SetText(tm, zeroTimeString);
        // Switching the component off ends its updates, so the closing text and the destroy
        // request are set once. The object then stays for the time left: 0.98 s if that remains,
        // or 0 if a long frame took the value below zero.
        SetEnabled(false);
        // Through AutoDestroy, so that the display is on the destroy list with every other timed object.
        AutoDestroy::SetAutoDestroy(gameObject(), recountTime > 0.0f ? recountTime : 0.0f);
        return;
    }
    SetText(tm, std::to_string(n));
}

void RecountUI::Describe(engine::TypeInfo& info) {
    info.Field("recountTime", &RecountUI::recountTime);
    info.Field("zeroTimeString", &RecountUI::zeroTimeString);
    info.Field("tm", &RecountUI::tm);
}
