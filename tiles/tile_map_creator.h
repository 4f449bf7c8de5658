#pragma once
// The ordered record of the tiles laid so far, and random next positions for
// a path of tiles that grows sideways or forward from the first row.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "tiles/tile_pos.h"

class TileMap;

class TileMapCreator : public engine::Behaviour {
public:
    /// The last creator that was created.
    static engine::Ref<TileMapCreator> instance;
    /// Declared for scenes; no code reads it.
    static inline engine::Vector2 TileMapSizeLimit = engine::Vector2(10, 10);

    /// The grid's extent in tiles: x columns, y rows.
    engine::Vector2 TileMapSize = engine::Vector2(0, 0);
    /// Tile keys in the order laid.
    std::vector<std::string> createdObjList;
    std::map<std::string, TilePos> createdObj;
    engine::Ref<TileMap> tilemap;

    void Awake() override;

    /// Records a new key; a key already laid makes the map rescan instead.
    void AddToMap(const TilePos& pos);
    /// Records a new key; a key already laid is left alone.
    void AddToLast(const TilePos& pos);
    /// Forgets the key (its first place in the order) and destroys at once the
    /// child named "tile_" + key; a key not laid makes the map rescan instead.
    void RemoveFromMap(const TilePos& pos);
    void RemoveLast();
    [[nodiscard]] std::optional<TilePos> GetFirstOne() const;
    [[nodiscard]] std::optional<TilePos> GetlastOne() const;
    [[nodiscard]] std::string GetlastOneKey() const;
    void ClearData();
    void ResetGame();
    void SetBornPos(const TilePos& pos);
    /// (floor(columns / 2) + a random -2..2, 0).
    [[nodiscard]] engine::Vector2 RandFirstPos() const;
    /// One of the free neighbours of `lastPos` (right, left, forward), chosen
    /// uniformly; (0, 0) at a dead end.
    [[nodiscard]] engine::Vector2 RandNextPos(const TilePos& from, const TilePos& lastPos) const;
    /// The free neighbours of `lastPos` in the order right, left, forward; never
    /// downward, never a laid key or `from`'s key, within the first 30 percent of the rows.
    [[nodiscard]] std::vector<engine::Vector2> getFourDirList(const TilePos& from, const TilePos& lastPos) const;
    /// Whether the tile at `index` along a row should be made: the first half of
    /// each group of ceil(laid / 5) always, the rest with probability 0.08.
    [[nodiscard]] bool IsNeedCreate(int index) const;

    static void Describe(engine::TypeInfo& info);

private:
    void RescanMap();
};
