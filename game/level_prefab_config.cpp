/*
 * Picks templates out of the catalogue's lists by level number, by age or at random. The level
 * choice reads the number from the level flow and falls back to the random pick when its index
 * comes out negative. The decoration choice first filters by age through each template's props and
 * then draws from what is left. Empty lists give a null template or an empty result, so callers
 * must test what they get.
 */
#include "game/level_prefab_config.h"

#include "engine/assets/data_asset_impl.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/level_info_config.h"
#include "game/props.h"
#include "util/random_helper.h"

engine::Ref<LevelPrefabConfig> LevelPrefabConfig::instance;

engine::Template* LevelPrefabConfig::GetLevelPrefab() const {
    const int n = static_cast<int>(LevelsHandMade.size());
    if (n == 0) return nullptr;
    int levelNum = 1;
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get()) {
        levelNum = flow->info.LevelNum;
    } else {
        engine::log::Warn("LevelPrefabConfig: no level flow; choosing the first level");
    }
    // With 5 levels, level 5 gives 4 % 5 = 4, the last entry, and level 6 gives 0, the first
    // again. Level 0 gives -1 % 5 = -1, which goes to the random pick.
    const int index = (levelNum - 1) % n;  // the remainder keeps the sign of levelNum - 1
    if (index < 0) return GetRandomLevelPrefab();
    return LevelsHandMade[static_cast<size_t>(index)].get();
}

engine::Template* LevelPrefabConfig::GetRandomLevelPrefab() const {
    if (LevelsHandMade.empty()) return nullptr;
    const int index = RandomHelper::RandIndex(static_cast<int>(LevelsHandMade.size()));
    return LevelsHandMade[static_cast<size_t>(index)].get();
}

std::vector<engine::Template*> LevelPrefabConfig::GetMonthPrefabList(int year, int NeedCount) const {
    std::vector<engine::Template*> candidates;
    for (const auto& entry : monthCodi) {
        engine::Template* t = entry.get();
        if (!t) continue;
        const props* p = t->GetComponentInChildren<props>(true);
        if (!p) {
            // A decoration without age limits would be a content fault; skip it rather than guess.
            engine::log::Warn("LevelPrefabConfig: decoration {} has no props; skipped", t->resourcePath);
            continue;
        }
        if (p->IsCanBorn(year)) candidates.push_back(t);
    }
    // This test comes before the draw so that the draw is not asked for more distinct indices than
    // there are candidates.
    if (candidates.empty() || static_cast<int>(candidates.size()) < NeedCount) return candidates;
    std::vector<engine::Template*> chosen;
    // A count of zero or less passes the test above and ends here with an empty list.
    if (NeedCount <= 0) return chosen;
    for (int i : RandomHelper::RandIndexByNeedCount(static_cast<int>(candidates.size()), NeedCount))
        chosen.push_back(candidates[static_cast<size_t>(i)]);
    return chosen;
}

// Matches the exact age, not a range: with playerAge {6, 12}, age 12 gives 2 but age 7 gives -1.
// Callers therefore see a type only in the year the model changes.
int LevelPrefabConfig::GetModelType(int age) const {
    for (size_t i = 0; i < playerAge.size(); ++i)
        if (playerAge[i] == age) return static_cast<int>(i) + 1;
    return -1;
}

void LevelPrefabConfig::Describe(engine::TypeInfo& info) {
    info.Field("LevelStartPrefabs", &LevelPrefabConfig::LevelStartPrefabs);
    info.Field("LevelCubePrefabs", &LevelPrefabConfig::LevelCubePrefabs);
    info.Field("LevelEndPrefabs", &LevelPrefabConfig::LevelEndPrefabs);
    info.Field("PlayerModelPrefabs", &LevelPrefabConfig::PlayerModelPrefabs);
    info.Field("DefencePlayerPrefabs", &LevelPrefabConfig::DefencePlayerPrefabs);
    info.Field("LevelsHandMade", &LevelPrefabConfig::LevelsHandMade);
    info.Field("monsterList", &LevelPrefabConfig::monsterList);
    info.Field("bulletList", &LevelPrefabConfig::bulletList);
    info.Field("gameEffect", &LevelPrefabConfig::gameEffect);
    info.Field("monthCodi", &LevelPrefabConfig::monthCodi);
    info.Field("playerAge", &LevelPrefabConfig::playerAge);
}

void RegisterLevelPrefabConfigAsset() {
    engine::RegisterDataAsset<LevelPrefabConfig>("LevelPrefabConfig");
}
