#pragma once
// Names of the game's events. The string is what travels: `StopGamePlaying`
// holds "GE_StopGamePlay". Each constant is interned once at start-up and
// carries its slot on the bus, so sending one never hashes its text.
#include "game/game_event_key.h"

struct GameEventStr {
    static inline const GameEventKey AddWoodNum{"GE_AddWoodNum"};
    static inline const GameEventKey flushLevelModelShow{"GE_flushLevelModelShow"};
    static inline const GameEventKey flushPlayerStartPosInLevel{"GE_flushPlayerStartPosInLevel"};
    static inline const GameEventKey cameraSetToSlow{"GE_cameraSetToSlow"};
    static inline const GameEventKey flushJumpBarUI{"GE_flushJumpBarUI"};
    static inline const GameEventKey flushPlayerData{"GE_flushPlayerData"};
    static inline const GameEventKey flushLevelNum{"GE_flushLevelNum"};
    static inline const GameEventKey flushLevelUP{"GE_flushLevelUP"};
    static inline const GameEventKey ClearOldLevelData{"GE_ClearOldLevelData"};
    static inline const GameEventKey WoodCreateBrige{"GE_WoodCreateBrige"};
    static inline const GameEventKey WoodCreateBuilding{"GE_WoodCreateBuilding"};
    static inline const GameEventKey ShowNextUI{"GE_ShowNextUI"};
    static inline const GameEventKey ShowRetryUI{"GE_ShowRetryUI"};
    static inline const GameEventKey StopGamePlaying{"GE_StopGamePlay"};
    static inline const GameEventKey EXPObuildingRed{"GE_EXPObuildingRed"};
    static inline const GameEventKey ReStartGame{"GE_ReStartGame"};
    static inline const GameEventKey FlushLevelProgressUI{"GE_FlushLevelProgressUI"};
};
