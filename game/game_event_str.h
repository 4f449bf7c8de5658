#pragma once
// Names of the game's events. The string is what travels: `StopGamePlaying`
// holds "GE_StopGamePlay".
#include <string_view>

struct GameEventStr {
    static constexpr std::string_view AddWoodNum = "GE_AddWoodNum";
    static constexpr std::string_view flushLevelModelShow = "GE_flushLevelModelShow";
    static constexpr std::string_view flushPlayerStartPosInLevel = "GE_flushPlayerStartPosInLevel";
    static constexpr std::string_view cameraSetToSlow = "GE_cameraSetToSlow";
    static constexpr std::string_view flushJumpBarUI = "GE_flushJumpBarUI";
    static constexpr std::string_view flushPlayerData = "GE_flushPlayerData";
    static constexpr std::string_view flushLevelNum = "GE_flushLevelNum";
    static constexpr std::string_view flushLevelUP = "GE_flushLevelUP";
    static constexpr std::string_view ClearOldLevelData = "GE_ClearOldLevelData";
    static constexpr std::string_view WoodCreateBrige = "GE_WoodCreateBrige";
    static constexpr std::string_view WoodCreateBuilding = "GE_WoodCreateBuilding";
    static constexpr std::string_view ShowNextUI = "GE_ShowNextUI";
    static constexpr std::string_view ShowRetryUI = "GE_ShowRetryUI";
    static constexpr std::string_view StopGamePlaying = "GE_StopGamePlay";
    static constexpr std::string_view EXPObuildingRed = "GE_EXPObuildingRed";
    static constexpr std::string_view ReStartGame = "GE_ReStartGame";
    static constexpr std::string_view FlushLevelProgressUI = "GE_FlushLevelProgressUI";
};
