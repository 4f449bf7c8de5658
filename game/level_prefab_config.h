#pragma once
// The catalogue a game is built from, stored as a data asset (JSON kind
// "LevelPrefabConfig"): the hand-made levels, the decorations of the months,
// the ages at which the character model changes, and the AI kit's lists.
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/template.h"
#include "engine/core/object.h"

class LevelPrefabConfig : public engine::DataAsset {
public:
    using TemplateList = std::vector<engine::Ref<engine::Template>>;

    /// Set by the resource-config manager; read by the AI kit.
    static engine::Ref<LevelPrefabConfig> instance;

    TemplateList LevelStartPrefabs;
    TemplateList LevelCubePrefabs;
    TemplateList LevelEndPrefabs;
    TemplateList PlayerModelPrefabs;
    TemplateList DefencePlayerPrefabs;
    TemplateList LevelsHandMade;
    TemplateList monsterList;
    TemplateList bulletList;
    TemplateList gameEffect;
    /// Decorations, each with a `props` in itself or its children.
    TemplateList monthCodi;
    /// Model-change ages: model type t shows from the age at entry t - 1.
    std::vector<int> playerAge;

    /// The hand-made level of the current level number, cycling through the
    /// list; a level number below 1 picks one at random. Null when the list is empty.
    [[nodiscard]] engine::Template* GetLevelPrefab() const;
    [[nodiscard]] engine::Template* GetRandomLevelPrefab() const;
    /// Up to `NeedCount` decorations allowed at `year`: all candidates in
    /// catalogue order when there are fewer than asked for, else a random
    /// draw of `NeedCount` distinct ones in the order drawn.
    [[nodiscard]] std::vector<engine::Template*> GetMonthPrefabList(int year, int NeedCount) const;
    /// 1 + the index of the first `playerAge` entry equal to `age`; -1 when none is.
    [[nodiscard]] int GetModelType(int age) const;
    [[nodiscard]] bool IsHaveModel(int age) const { return GetModelType(age) != -1; }

    static void Describe(engine::TypeInfo& info);
};

/// Registers the catalogue's JSON kind with the resource system (idempotent).
void RegisterLevelPrefabConfigAsset();
