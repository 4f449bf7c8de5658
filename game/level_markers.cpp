/*
 * Registers the fields of the level markers by name, so that authored values can be reached
 * through type information.
 */
#include "game/level_markers.h"

#include "engine/core/type_info_impl.h"

void PosConfig::Describe(engine::TypeInfo& info) { info.Field("type", &PosConfig::type); }

void LevelIland::Describe(engine::TypeInfo& info) {
    info.Field("BornPos", &LevelIland::BornPos);
    info.Field("IsBorn", &LevelIland::IsBorn);
    info.Field("IsEnd", &LevelIland::IsEnd);
}
