#pragma once
// The player's record across runs: gen points earned and not spent, the
// levels of the three upgrades, and the local offsets of the character
// models. Lives in the persistent part of the game scene; every change is
// written to the settings store at once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

class PlayerInfo : public engine::Behaviour {
public:
    /// The record of the running game; set on creation.
    static engine::Ref<PlayerInfo> instance;

    int genNum = 0;
    int timeLevel = 0;
    int speedLevel = 0;
    int jumpLevel = 0;
    /// Entry i: the cost of reaching upgrade level i + 1.
    std::vector<int> LevelNeedExp;
    /// Local position of each character model type (entry t - 1 for type t).
    std::vector<engine::Vector3> modelOffset;

    /// Upgrade kinds passed to `CheckLevelUP`.
    static constexpr int kTimeUpgrade = 1;
    static constexpr int kSpeedUpgrade = 2;
    static constexpr int kJumpUpgrade = 3;

    void ReadData();
    void SaveData() const;
    /// Pays points and stores "genNum" alone.
    void AddGen(int addNUM);
    /// Cost of reaching `level`; levels beyond the table cost its last entry.
    /// Without a table nothing is affordable (the largest integer, and a log line).
    [[nodiscard]] int GetNeedExp(int level) const;
    [[nodiscard]] bool IsHaveNeedExp(int level) const { return genNum >= GetNeedExp(level); }
    /// One purchase attempt of upgrade `type`; always announces "GE_flushPlayerData".
    void CheckLevelUP(int type);

    void Awake() override;

    static void Describe(engine::TypeInfo& info);
};
