/*
 * Keeps the state of the running level in one component and answers questions about it from
 * elsewhere. Awake loads the stored level number, publishes the component through the static
 * instance and subscribes to the stop event, which sets the play-stopped flag; a delayed call
 * clears that flag again. InstallGameLevelLink hands over three callbacks that look up the statics
 * at each call, so it does not need a level flow to exist yet.
 */
#include "game/level_info_config.h"

#include "core/fuction_delay_run.h"
#include "core/level_link.h"
#include "engine/core/type_info_impl.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"

engine::Ref<LevelInfoConfig> LevelInfoConfig::instance;
engine::Ref<engine::Transform> LevelInfoConfig::levelRoot;

bool LevelInfoConfig::IsLevelStoped() {
    LevelInfoConfig* flow = instance.get();
    return flow && flow->IsLevelPlayStoped;
}

void LevelInfoConfig::StartGamePlayWithDelay(float DelayTime) {
    // The callback holds a Ref and tests it when the delay ends, because the component may be gone
    // by then.
    engine::Ref<LevelInfoConfig> self(this);
    FuctionDelayRun::DelayCall(gameObject(), DelayTime, [self] {
        if (LevelInfoConfig* flow = self.get()) flow->IsLevelPlayStoped = false;
    });
}

void LevelInfoConfig::Awake() {
    info.ReadLevel();
    instance = engine::Ref<LevelInfoConfig>(this);
    engine::Ref<LevelInfoConfig> self(this);
    // Bound to this component so that a destroyed flow is never called.
    GameEvent::addListener(GameEventStr::StopGamePlaying, engine::Ref<engine::Object>(this), [self] {
        if (LevelInfoConfig* flow = self.get()) flow->IsLevelPlayStoped = true;
    });
    // Subscribed on creation so that it is the first callback of every restart.
    GameEvent::addListener(GameEventStr::ReStartGame, engine::Ref<engine::Object>(this), [] {});
}

void LevelInfoConfig::Describe(engine::TypeInfo& info) {
    info.Field("IsLevelPlayStoped", &LevelInfoConfig::IsLevelPlayStoped);
    info.Field("levelPrefabs", &LevelInfoConfig::levelPrefabs);
    info.Field("info", &LevelInfoConfig::info);
}

void InstallGameLevelLink() {
    LevelLink::Hooks hooks;
    hooks.isPlayStopped = [] { return LevelInfoConfig::IsLevelStoped(); };
    hooks.levelRoot = [] { return LevelInfoConfig::levelRoot.get(); };
    hooks.catalogueList = [](std::string_view name) {
        // The published catalogue comes first and the level flow's own reference is the fallback.
        // With neither, or with an unknown list name, the answer is an empty list.
        LevelPrefabConfig* cat = LevelPrefabConfig::instance.get();
        if (!cat && LevelInfoConfig::instance) cat = LevelInfoConfig::instance->levelPrefabs.get();
        if (!cat) return LevelLink::TemplateList{};
        if (name == "monsterList") return cat->monsterList;
        if (name == "bulletList") return cat->bulletList;
        if (name == "gameEffect") return cat->gameEffect;
        return LevelLink::TemplateList{};
    };
    LevelLink::Install(std::move(hooks));
}
