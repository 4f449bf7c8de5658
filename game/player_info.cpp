#include "game/player_info.h"

#include <limits>

#include "core/resource_helper.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/prefs/player_prefs.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"

engine::Ref<PlayerInfo> PlayerInfo::instance;

namespace {
constexpr const char* kOffsetTemplate = "prefabs/characters/offsetOBJ";
}

void PlayerInfo::ReadData() {
    genNum = engine::PlayerPrefs::GetInt("genNum", 0);
    timeLevel = engine::PlayerPrefs::GetInt("timeLevel", 0);
    speedLevel = engine::PlayerPrefs::GetInt("speedLevel", 0);
    jumpLevel = engine::PlayerPrefs::GetInt("jumpLevel", 0);
}

void PlayerInfo::SaveData() const {
    // One transaction: a purchase takes points and raises a level together, so
    // a crash between two separate writes would lose the points it paid.
    engine::PlayerPrefs::SetInts(
        {{"genNum", genNum}, {"timeLevel", timeLevel}, {"speedLevel", speedLevel}, {"jumpLevel", jumpLevel}});
}

void PlayerInfo::AddGen(int addNUM) {
    genNum += addNUM;
    engine::PlayerPrefs::SetInt("genNum", genNum);
}

int PlayerInfo::GetNeedExp(int level) const {
    if (LevelNeedExp.empty()) {
        engine::log::Warn("PlayerInfo: no upgrade cost table; upgrades refused");
        return std::numeric_limits<int>::max();
    }
    const int index = level - 1;
    if (index < 0) return LevelNeedExp.front();
    if (static_cast<size_t>(index) >= LevelNeedExp.size()) return LevelNeedExp.back();
    return LevelNeedExp[static_cast<size_t>(index)];
}

void PlayerInfo::CheckLevelUP(int type) {
    int* level = nullptr;
    switch (type) {
        case kTimeUpgrade:
            level = &timeLevel;
            break;
        case kSpeedUpgrade:
            level = &speedLevel;
            break;
        case kJumpUpgrade:
            level = &jumpLevel;
            break;
        default:
            break;
    }
    if (level) {
        const int cost = GetNeedExp(*level + 1);
        if (genNum >= cost) {
            *level += 1;
            genNum -= cost;
            SaveData();
        }
    }
    GameEvent::send(GameEventStr::flushPlayerData);
}

void PlayerInfo::Awake() {
    instance = engine::Ref<PlayerInfo>(this);
    ReadData();
    // The offset template only carries positions: one child per model type.
    if (engine::SceneObject* carrier = ResourceHelper::LoadRes(kOffsetTemplate)) {
        engine::Transform* t = carrier->transform();
        for (int i = 0; i < t->childCount(); ++i)
            modelOffset.push_back(t->GetChild(i)->localPosition());
        engine::Engine::Get().Destroy(carrier);
    }
}

void PlayerInfo::Describe(engine::TypeInfo& info) {
    info.Field("genNum", &PlayerInfo::genNum);
    info.Field("timeLevel", &PlayerInfo::timeLevel);
    info.Field("speedLevel", &PlayerInfo::speedLevel);
    info.Field("jumpLevel", &PlayerInfo::jumpLevel);
    info.Field("LevelNeedExp", &PlayerInfo::LevelNeedExp);
    info.Field("modelOffset", &PlayerInfo::modelOffset);
}
