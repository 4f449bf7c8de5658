#pragma once
// The level state: the stored level number and the completion rates of the
// level's goals.
#include <vector>

namespace engine {
class TypeInfo;
}

class LevelInfo {
public:
    /// Not read by the game.
    bool IsCTRTesting = false;
    int LevelNum = 1;
    /// Not read by the game.
    int SetLevelNum = 1;
    int LevelProgressCount = 3;
    std::vector<float> LevelProgressRate;

    /// Delay before a rate change is checked for a won level.
    static constexpr float kCompleteCheckDelay = 1.5f;

    /// The stored "LevelNum" (1 when absent); announces "GE_flushLevelUP".
    void ReadLevel();
    /// Next level number, stored at once; announces "GE_flushLevelUP".
    void LevelUP();
    /// Makes the rate list exactly `LevelProgressCount` long (zeros appended, extra entries dropped).
    void checkProgressCount();
    void ResetProgressToZero();
    /// Ignored for indices at or beyond the goal count (and below 0). Each
    /// call schedules its own completion check 1.5 s later on the level flow's object.
    void SetProgressRate(int index, float rate);
    /// 0 for indices at or beyond the goal count (and below 0).
    [[nodiscard]] float GetProgressRate(int index);
    /// Announces "GE_ShowNextUI" when every goal is complete.
    void checkLevelComplite();

    static void Describe(engine::TypeInfo& info);
};
