#pragma once
// A tile coordinate bound to the tile map it belongs to. Scene data binds the
// map (`_map`); operations that need the map log and give none without one.
#include <optional>
#include <string>

#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {
class TypeInfo;
}
class TileMap;

enum class moDirection : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpLeft = 4,
    UPRight = 5,
    DownLeft = 6,
    DownRight = 7,
    none = 8
};

class TilePos {
public:
    int tilePosX = 0;
    int tilePosY = 0;
    engine::Ref<TileMap> _map;

    TilePos() = default;
    TilePos(int x, int y) : tilePosX(x), tilePosY(y) {}
    /// Each component floored.
    explicit TilePos(engine::Vector2 pos);
    /// Copies the coordinates only: the copy belongs to no map.
    static TilePos CopyOf(const TilePos& other) { return TilePos(other.tilePosX, other.tilePosY); }

    [[nodiscard]] TileMap* map() const;
    void SetMap(TileMap* m);

    void MoveByOffset(engine::Vector2 offset);
    void MoveToPos(engine::Vector2 pos);
    /// World position of this tile on its map; none without a map.
    [[nodiscard]] std::optional<engine::Vector3> GetPos() const;
    [[nodiscard]] std::optional<engine::Vector3> GetPos(float x, float y) const;
    /// The tile under (posCheck.x, posCheck.y, 0) on this tile's map; none without a map.
    [[nodiscard]] std::optional<TilePos> GetTilePos(engine::Vector2 posCheck) const;
    [[nodiscard]] engine::Vector3 GetTilePosVec() const {
        return engine::Vector3(static_cast<float>(tilePosX), static_cast<float>(tilePosY), 0.0f);
    }
    [[nodiscard]] std::string GetTilePosKey() const;
    [[nodiscard]] bool IsSamePos(const TilePos& other) const {
        return tilePosX == other.tilePosX && tilePosY == other.tilePosY;
    }

    /// Fields for templates: "tilePosX", "tilePosY", "_map" (an object path to the map's object).
    static void Describe(engine::TypeInfo& info);
};

/// floor(v) as an int; 0 for a value that is not finite or does not fit.
int FloorToTile(float v);
