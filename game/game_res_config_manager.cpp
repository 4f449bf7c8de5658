/*
 * On `Awake`, hands the scene's catalogue to `LevelPrefabConfig::instance` and registers itself as
 * the current manager, replacing whatever either one held.
 */
#include "game/game_res_config_manager.h"

#include "engine/core/type_info_impl.h"

engine::Ref<GameResConfigManager> GameResConfigManager::instance;

void GameResConfigManager::Awake() {
    LevelPrefabConfig::instance = prefabs;
    instance = engine::Ref<GameResConfigManager>(this);
}

void GameResConfigManager::Describe(engine::TypeInfo& info) {
    info.Field("prefabs", &GameResConfigManager::prefabs);
    info.Field("player", &GameResConfigManager::player);
}
