#include "game/level_info.h"

#include <limits>

#include "core/fuction_delay_run.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/prefs/player_prefs.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/level_info_config.h"

void LevelInfo::ReadLevel() {
    LevelNum = engine::PlayerPrefs::GetInt("LevelNum", 1);
    if (LevelNum < 1) {
        engine::log::Warn("LevelInfo: the stored 'LevelNum' is {}, below 1; starting at level 1", LevelNum);
        LevelNum = 1;
    }
    GameEvent::send(GameEventStr::flushLevelUP);
}

void LevelInfo::LevelUP() {
    if (LevelNum == std::numeric_limits<int>::max()) {
        engine::log::Error("LevelInfo: level {} is the last one that can be counted", LevelNum);
    } else {
        LevelNum += 1;
    }
    engine::PlayerPrefs::SetInt("LevelNum", LevelNum);
    // A level change is the point the game can always go back to: the
    // store keeps a checked copy of itself from here.
    engine::PlayerPrefs::Backup();
    GameEvent::send(GameEventStr::flushLevelUP);
}

void LevelInfo::checkProgressCount() {
    const size_t want = LevelProgressCount > 0 ? static_cast<size_t>(LevelProgressCount) : 0;
    LevelProgressRate.resize(want, 0.0f);
}

void LevelInfo::ResetProgressToZero() {
    checkProgressCount();
    for (float& r : LevelProgressRate)
        r = 0.0f;
}

void LevelInfo::SetProgressRate(int index, float rate) {
    // A negative index would write outside the list; it is ignored like one too large.
    if (index >= LevelProgressCount || index < 0) return;
    checkProgressCount();
    LevelProgressRate[static_cast<size_t>(index)] = rate;
    GameEvent::send(GameEventStr::FlushLevelProgressUI);
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get()) {
        // The call is held by the flow's object; it checks only while the flow that owns it lives.
        engine::Ref<LevelInfoConfig> owner(flow);
        FuctionDelayRun::DelayCall(flow->gameObject(), kCompleteCheckDelay, [this, owner] {
            if (owner) checkLevelComplite();
        });
    }
}

float LevelInfo::GetProgressRate(int index) {
    if (index >= LevelProgressCount || index < 0) return 0.0f;
    checkProgressCount();
    return LevelProgressRate[static_cast<size_t>(index)];
}

void LevelInfo::checkLevelComplite() {
    checkProgressCount();
    for (int i = 0; i < LevelProgressCount; ++i)
        if (LevelProgressRate[static_cast<size_t>(i)] < 1.0f) return;
    GameEvent::send(GameEventStr::ShowNextUI);
}

void LevelInfo::Describe(engine::TypeInfo& info) {
    info.Field("IsCTRTesting", &LevelInfo::IsCTRTesting);
    info.Field("LevelNum", &LevelInfo::LevelNum);
    info.Field("SetLevelNum", &LevelInfo::SetLevelNum);
    info.Field("LevelProgressCount", &LevelInfo::LevelProgressCount);
    info.Field("LevelProgressRate", &LevelInfo::LevelProgressRate);
}
