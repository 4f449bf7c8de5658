#pragma once
// The level flow of the persistent scene: owns the level state, exposes the
// root of the current level instance and the play-stopped flag.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/level_info.h"
#include "game/level_prefab_config.h"

class LevelInfoConfig : public engine::Behaviour {
public:
    static engine::Ref<LevelInfoConfig> instance;
    /// Root of the current level instance; level objects are made its children.
    static engine::Ref<engine::Transform> levelRoot;

    bool IsLevelPlayStoped = true;
    /// The catalogue the runner and the road builder read.
    engine::Ref<LevelPrefabConfig> levelPrefabs;
    LevelInfo info;

    /// True when the level flow exists and play is stopped.
    static bool IsLevelStoped();
    /// Clears the stopped flag `DelayTime` seconds from now.
    void StartGamePlayWithDelay(float DelayTime);

    void Awake() override;

    static void Describe(engine::TypeInfo& info);
};

/// Answers the toolkit's level questions (core/level_link.h) from the level
/// flow and its catalogue.
void InstallGameLevelLink();
