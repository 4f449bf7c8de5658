#pragma once
// Publishes the scene's catalogue as `LevelPrefabConfig::instance`, which the
// AI kit reads.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/level_prefab_config.h"

class GameResConfigManager : public engine::Behaviour {
public:
    static engine::Ref<GameResConfigManager> instance;

    engine::Ref<LevelPrefabConfig> prefabs;
    /// Set by scenes; not read.
    engine::Ref<engine::SceneObject> player;

    void Awake() override;

    static void Describe(engine::TypeInfo& info);
};
