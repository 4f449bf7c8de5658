#pragma once
// A rectangular grid of tiles in the horizontal plane, on the grid's root
// object: converts between tile coordinates and world positions and indexes
// the child tiles by the key "x,y" (for x 3 and y -1: "3,-1").
#include <map>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "tiles/tile_pos.h"

class TileMap : public engine::Behaviour {
public:
    engine::Vector3 zeroPos = engine::Vector3(0, 0, 0);
    /// Marks tile (0, 0): by default the root's first child, or the child named "StartPos".
    engine::Ref<engine::SceneObject> startPosObject;
    /// Tile key to tile object, filled by the rescan.
    std::map<std::string, engine::Ref<engine::SceneObject>> tiles;
    float tileWidth = 1.0f;
    float tileHeight = 1.0f;
    /// The tile marked `IsMapBornPos`, if any.
    engine::Ref<engine::SceneObject> firstTile;

    /// Destroys the child "TempInstance" (an editing leftover), then rescans.
    void Awake() override;

    /// World position of tile (0, 0), following the marker when it has moved.
    engine::Vector3 getStartPos();
    engine::Vector3 GetPos(float vtilePosX, float vtilePosY);
    /// The tile under a world point (x and z); the result is bound to this map.
    TilePos GetTilePos(engine::Vector3 posCheck);
    static std::string GetTilePosKey(int tilePosX, int tilePosY);
    [[nodiscard]] engine::SceneObject* GetObject(const TilePos& pos) const;
    /// `GetObject(GetTilePos((pos.x, pos.y, 0)))`: the second component is not used as world z.
    engine::SceneObject* GetObject(engine::Vector2 pos);
    /// Registers `obj` under a free key and sets its tile coordinate; a taken key changes nothing.
    void AddObject(const TilePos& pos, engine::SceneObject* obj);
    void RemoveObject(const TilePos& pos);
    static bool IsSamePos(const TilePos& a, const TilePos& b) { return a.IsSamePos(b); }
    /// A tile is registered at floor(x), floor(y) of a tile coordinate.
    [[nodiscard]] bool IsHaveTile(engine::Vector2 movePos) const;
    /// The tile coordinate of `firstTile`, rescanning first when there is none;
    /// none (logged) when no tile is marked.
    std::optional<TilePos> bornPos();
    /// Moves "Player" onto the tile and marks exactly the tiles of that key as the born tile.
    void SetBornPos(const TilePos& vBornPos);
    void ResetMap() { FlushMapData(); }
    /// Rescans the children: registers each tile key once, finds `firstTile`,
    /// and destroys at once every later child of an already taken key.
    void FlushMapData();

    static void Describe(engine::TypeInfo& info);
};
