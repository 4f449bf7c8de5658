/*
 * Snaps tiles to the grid on behalf of two authoring tools, each of which passes its own object as
 * the root.
 */
#include "tiles/smart_tile_tools.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "tiles/tile_pos_setting.h"

void SnapTilesOf(engine::SceneObject* rootOBJ) {
    if (!rootOBJ) return;
    if (auto* own = rootOBJ->GetComponent<TilePosSetting>()) own->SetToPos();
    // Goes one level deep: tiles below a direct child are not reached.
    for (const auto& c : rootOBJ->children())
        if (auto* setting = c->GetComponent<TilePosSetting>()) setting->SetToPos();
}

void SmartCreateTileMap::RunLayout() { CheckRootObject(gameObject()); }

void SmartSortTile::RunLayout() { CheckRootObject(gameObject()); }

void SmartCopyPostionsToPath::Describe(engine::TypeInfo& info) {
    info.Field("root", &SmartCopyPostionsToPath::root);
    info.Field("isLocalMove", &SmartCopyPostionsToPath::isLocalMove);
}
