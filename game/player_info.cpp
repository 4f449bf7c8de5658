#include "game/player_info.h"

#include <limits>
#include <string>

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

namespace {
/// A stored count that cannot be negative; a negative one (written by
/// something else, or damage) reads as 0 with a line naming the key.
int ReadCount(const char* key) {
    const int v = engine::PlayerPrefs::GetInt(key, 0);
    if (v >= 0) return v;
    engine::log::Warn("PlayerInfo: the stored '{}' is {}, below 0; reading 0", key, v);
    return 0;
}
}  // namespace

void PlayerInfo::ReadData() {
    genNum = ReadCount("genNum");
    timeLevel = ReadCount("timeLevel");
    speedLevel = ReadCount("speedLevel");
    jumpLevel = ReadCount("jumpLevel");
}

void PlayerInfo::SaveData() const {
    // One transaction: a purchase takes points and raises a level together, so
    // a crash between two separate writes would lose the points it paid.
    engine::PlayerPrefs::SetInts(
        {{"genNum", genNum}, {"timeLevel", timeLevel}, {"speedLevel", speedLevel}, {"jumpLevel", jumpLevel}});
}

void PlayerInfo::AddGen(int addNUM) {
    if (addNUM < 0) {
        engine::log::Error("PlayerInfo: a pay of {} gen points refused (a pay is never negative)", addNUM);
        return;
    }
    int total = 0;
    if (__builtin_add_overflow(genNum, addNUM, &total)) {
        engine::log::Error("PlayerInfo: {} + {} gen points pass the largest count; keeping {}", genNum, addNUM,
                           std::numeric_limits<int>::max());
        total = std::numeric_limits<int>::max();
    }
    genNum = total;
    engine::PlayerPrefs::SetInt("genNum", genNum);
    // The end of a run: its pay is the last write of it, so the store's log
    // is emptied into its file here and holds at most one run's changes.
    engine::PlayerPrefs::Checkpoint();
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
    // Costs are positive (the table is checked when it loads) and at most
    // the points owned, so neither sum below can leave the range of an int.
    if (level && *level < std::numeric_limits<int>::max()) {
        const int cost = GetNeedExp(*level + 1);
        if (cost > 0 && genNum >= cost) {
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
    // A cost of 0 or less would make points from nothing (or overflow the sum).
    info.check = [](const void* self, engine::LoadContext& ctx) {
        const auto* pi = static_cast<const PlayerInfo*>(static_cast<const engine::Component*>(self));
        for (size_t i = 0; i < pi->LevelNeedExp.size(); ++i) {
            if (pi->LevelNeedExp[i] > 0) continue;
            engine::LoadContext::Scope field(ctx, "LevelNeedExp");
            engine::LoadContext::Scope entry(ctx, std::to_string(i));
            ctx.Error("an upgrade cost must be at least 1, got " + std::to_string(pi->LevelNeedExp[i]));
        }
    };
}
