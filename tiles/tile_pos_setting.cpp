/*
 * Moves a tile object over its grid in answer to a drag. CheckMove turns the drag into a direction
 * through GetMoveDir, MoveByMoDir checks the target against the creator's TileMapSize and updates
 * tilePos, and SetToPos then places the object in the world.
 */
#include "tiles/tile_pos_setting.h"

#include <cmath>

#include "core/compment_helper.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "tiles/tile_map.h"
#include "tiles/tile_map_creator.h"

void TilePosSetting::SetToPos() {
    if (auto p = tilePos.GetPos()) transform()->SetPosition(*p);
}

// The x axis is tested first, so (5, 20) with length 3 gives Right. A component equal to
// checklength does not count.
moDirection TilePosSetting::GetMoveDir(float checklength, engine::Vector2 offset) {
    if (std::fabs(offset.x) > checklength) return offset.x > 0.0f ? moDirection::Right : moDirection::Left;
    if (std::fabs(offset.y) > checklength) return offset.y >= 0.0f ? moDirection::Down : moDirection::Up;
    return moDirection::none;
}

// True means the drag had a direction, even if the move was then refused.
bool TilePosSetting::CheckMove(float length, engine::Vector2 start, engine::Vector2 end) {
    const moDirection dir = GetMoveDir(length, end - start);
    if (dir == moDirection::none) return false;
    MoveByMoDir(dir);
    return true;
}

bool TilePosSetting::MoveByMoDir(moDirection dir) {
    int dx = 0;
    int dy = 0;
    switch (dir) {
        case moDirection::Up: dy = 1; break;
        case moDirection::Down: dy = -1; break;
        case moDirection::Left: dx = -1; break;
        case moDirection::Right: dx = 1; break;
        // Diagonals and none keep a zero step, so the tile is at most placed again where it is.
        default: break;
    }
    TileMap* map = tilePos.map();
    if (!map) {
        engine::log::Error("TilePosSetting on '{}': no tile map bound; the tile stays", gameObject()->name);
        return true;
    }
    // A creator added here still has the default TileMapSize of (0, 0), which refuses every move.
    auto* creator = CompmentHelper::GetOrAddCompment<TileMapCreator>(map->gameObject());
    const engine::Vector2 size = creator->TileMapSize;
    const int x = tilePos.tilePosX + dx;
    const int y = tilePos.tilePosY + dy;
    // Moves stay in the first third of the rows (the path is laid in the first 30 percent).
    const bool refused = y < 0 || x < 0 || static_cast<float>(x) >= size.x || static_cast<float>(y) >= size.y / 3.0f;
    // With 10 rows the limit is about 3.33, so rows 0 to 3 are open.
    if (refused) return true;
    tilePos.tilePosX = x;
    tilePos.tilePosY = y;
    // Reads tilePos, so the new coordinates must be stored first.
    SetToPos();
    return true;
}

void TilePosSetting::Describe(engine::TypeInfo& info) {
    info.Field("tilePos", &TilePosSetting::tilePos);
    info.Field("IsMapBornPos", &TilePosSetting::IsMapBornPos);
}
