/*
 * Enters the tile and authoring types in the engine's registry by text name, so that stored
 * templates and scenes can refer to them.
 */
#include "tiles/register_types.h"

#include "engine/core/type_info_impl.h"
#include "tiles/gizmos_point.h"
#include "tiles/path_string.h"
#include "tiles/smart_set_auto_rotation.h"
#include "tiles/smart_set_door_open.h"
#include "tiles/smart_set_pos.h"
#include "tiles/smart_set_round_pos.h"
#include "tiles/smart_tile_tools.h"
#include "tiles/tile_map.h"
#include "tiles/tile_map_creator.h"
#include "tiles/tile_pos_setting.h"
#include "tiles/trigger_data.h"

void RegisterTilesTypes() {
    // The texts stand for the enum's values, which GizmosPoint exposes through its Type field.
    engine::RegisterEnum<GizmosPointType>({{"Cube", GizmosPointType::Cube}, {"Sphere", GizmosPointType::Sphere}});
    // Each text names the type in stored files, so renaming one, odd spelling included, would cut
    // existing files off from their type. A new type needs its own line here and its header above.
    engine::TypeRegistry::Register<TileMap>("TileMap");
    engine::TypeRegistry::Register<TilePosSetting>("TilePosSetting");
    engine::TypeRegistry::Register<TileMapCreator>("TileMapCreator");
    engine::TypeRegistry::Register<SmartSetPos>("SmartSetPos");
    engine::TypeRegistry::Register<SmartSetGridPos>("SmartSetGridPos");
    engine::TypeRegistry::Register<SmartSetRoundPos>("SmartSetRoundPos");
    engine::TypeRegistry::Register<SmartSetDoorOpen>("SmartSetDoorOpen");
    engine::TypeRegistry::Register<SmartSetAutoRotation>("SmartSetAutoRotation");
    engine::TypeRegistry::Register<SmartCopyPostionsToPath>("SmartCopyPostionsToPath");
    engine::TypeRegistry::Register<SmartCreateTileMap>("SmartCreateTileMap");
    engine::TypeRegistry::Register<SmartSortTile>("SmartSortTile");
    engine::TypeRegistry::Register<SmartChangeHero>("SmartChangeHero");
    engine::TypeRegistry::Register<PathString>("PathString");
    engine::TypeRegistry::Register<TriggerData>("TriggerData");
    engine::TypeRegistry::Register<GizmosPoint>("GizmosPoint");
}
