/*
 * Holds a tile's integer coordinates and hands conversions to the bound TileMap. Every float that
 * becomes a coordinate here passes through FloorToTile. GetPos and GetTilePos need SetMap or scene
 * data to have bound a map first, whereas keys and moves work without one.
 */
#include "tiles/tile_pos.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "tiles/tile_map.h"

int FloorToTile(float v) {
    // Rounds toward minus infinity, so -0.25 gives -1. As a float the int maximum becomes
    // 2147483648, which no longer fits, hence the >= on that side; the minimum converts exactly
    // and is allowed.
    const float f = std::floor(v);
    // A zero tile size or a far-off point would make the cast undefined.
    if (!std::isfinite(f) || f < static_cast<float>(std::numeric_limits<int>::min()) ||
        f >= static_cast<float>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(f);
}

TilePos::TilePos(engine::Vector2 pos) : tilePosX(FloorToTile(pos.x)), tilePosY(FloorToTile(pos.y)) {}

TileMap* TilePos::map() const { return _map.get(); }

void TilePos::SetMap(TileMap* m) { _map = engine::Ref<TileMap>(m); }

// The offset is floored before it is added: 0.9 moves nothing, while -0.1 moves one tile back.
void TilePos::MoveByOffset(engine::Vector2 offset) {
    tilePosX += FloorToTile(offset.x);
    tilePosY += FloorToTile(offset.y);
}

void TilePos::MoveToPos(engine::Vector2 pos) {
    tilePosX = FloorToTile(pos.x);
    tilePosY = FloorToTile(pos.y);
}

std::optional<engine::Vector3> TilePos::GetPos() const {
    return GetPos(static_cast<float>(tilePosX), static_cast<float>(tilePosY));
}

// Uses only the map of this tile; x and y replace its own coordinates.
std::optional<engine::Vector3> TilePos::GetPos(float x, float y) const {
    TileMap* m = map();
    if (!m) {
        engine::log::Error("TilePos {}: no tile map bound; no position", GetTilePosKey());
        return std::nullopt;
    }
    return m->GetPos(x, y);
}

std::optional<TilePos> TilePos::GetTilePos(engine::Vector2 posCheck) const {
    TileMap* m = map();
    if (!m) {
        engine::log::Error("TilePos {}: no tile map bound; no tile for a position", GetTilePosKey());
        return std::nullopt;
    }
    return m->GetTilePos(engine::Vector3(posCheck.x, posCheck.y, 0.0f));
}

std::string TilePos::GetTilePosKey() const { return TileMap::GetTilePosKey(tilePosX, tilePosY); }

void TilePos::Describe(engine::TypeInfo& info) {
    info.Field("tilePosX", &TilePos::tilePosX);
    info.Field("tilePosY", &TilePos::tilePosY);
    info.Field("_map", &TilePos::_map);
}
