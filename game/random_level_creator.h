#pragma once
// Creates the level: an instance of the hand-made template of the current
// level number, thrown away and created anew on every "GE_ReStartGame".
#include "engine/core/component.h"
#include "game/level_prefab_config.h"

class RandomLevelCreator : public engine::Behaviour {
public:
    /// The catalogue levels are chosen from.
    engine::Ref<LevelPrefabConfig> levelPrefabs;
    static engine::Ref<RandomLevelCreator> instance;
    /// The current level instance.
    static engine::Ref<engine::SceneObject> createdLevel;
    /// Not read by the game.
    int LeveCubeCount = 0;

    void CreateLevel();

    void Start() override;

    static void Describe(engine::TypeInfo& info);

private:
    void OnRestart();
};
