/*
 * Keeps the lookup from tile key to child object for one grid and converts between tile
 * coordinates and world points. FlushMapData rebuilds that lookup from the root's children, and
 * Awake, bornPos and TileMapCreator rely on it, while AddObject and RemoveObject edit the lookup
 * alone. The conversions share zeroPos, which getStartPos and FlushMapData refresh from the marker
 * object. Keys from GetTilePosKey tie the lookup, the tiles' own coordinates and the creator's
 * records together.
 */
#include "tiles/tile_map.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "tiles/tile_pos_setting.h"

namespace {

// Looks at direct children only and returns the first match; a child already waiting to be
// destroyed counts as absent.
engine::SceneObject* ChildNamed(engine::SceneObject* root, const std::string& name) {
    for (const auto& c : root->children())
        if (c->name == name && !c->destroyPending()) return c.get();
    return nullptr;
}

}  // namespace

void TileMap::Awake() {
    if (engine::SceneObject* temp = ChildNamed(gameObject(), "TempInstance"))
        engine::Engine::Get().DestroyImmediate(temp);
    // Must follow the destruction above: a leftover child could otherwise become the origin
    // marker, as first child, or occupy a tile key.
    FlushMapData();
}

// A marker that is already set wins over the name lookup, and FlushMapData fills an unset one with
// the first child. With no marker at all, the stored zeroPos is returned.
engine::Vector3 TileMap::getStartPos() {
    if (!startPosObject) {
        if (engine::SceneObject* marker = ChildNamed(gameObject(), "StartPos")) {
            startPosObject = engine::Ref<engine::SceneObject>(marker);
            const engine::Vector3 p = marker->transform()->position();
            engine::log::Info("zeroPos({}, {}, {})", p.x, p.y, p.z);
        }
    }
    if (engine::SceneObject* marker = startPosObject.get()) {
        const engine::Vector3 p = marker->transform()->position();
        if (p != zeroPos) zeroPos = p;
    }
    return zeroPos;
}

// With origin (10, 0, 5), width 2 and height 3, tile (3, -1) lands at (16, 0, 2). Fractional
// coordinates give points between tiles.
engine::Vector3 TileMap::GetPos(float vtilePosX, float vtilePosY) {
    return getStartPos() + engine::Vector3(tileWidth * vtilePosX, 0.0f, tileHeight * vtilePosY);
}

// Measures from the stored zeroPos without refreshing it from the marker. Flooring keeps tiles
// left of the origin full size: with origin x 10 and width 2, x 9.5 gives -0.25 and so column -1.
TilePos TileMap::GetTilePos(engine::Vector3 posCheck) {
    const engine::Vector2 d(posCheck.x - zeroPos.x, posCheck.z - zeroPos.z);
    TilePos t(FloorToTile(d.x / tileWidth), FloorToTile(d.y / tileHeight));
    t.SetMap(this);
    engine::log::Debug("GetTilePos posCheck2=({}, {})", d.x, d.y);
    engine::log::Debug("tilePos={}", t.GetTilePosKey());
    return t;
}

// The comma keeps pairs apart: (1, 23) and (12, 3) would otherwise share a key.
std::string TileMap::GetTilePosKey(int tilePosX, int tilePosY) {
    return std::to_string(tilePosX) + "," + std::to_string(tilePosY);
}

engine::SceneObject* TileMap::GetObject(const TilePos& pos) const {
    auto it = tiles.find(pos.GetTilePosKey());
    return it == tiles.end() ? nullptr : it->second.get();
}

engine::SceneObject* TileMap::GetObject(engine::Vector2 pos) {
    return GetObject(GetTilePos(engine::Vector3(pos.x, pos.y, 0.0f)));
}

void TileMap::AddObject(const TilePos& pos, engine::SceneObject* obj) {
    if (!obj) return;
    const std::string key = pos.GetTilePosKey();
    // Leaves before the coordinate is written, so a refused object keeps its own tilePos.
    if (tiles.count(key)) return;
    // An object without this component is still indexed, but the next FlushMapData drops it, since
    // that registers only children that have one.
    if (auto* setting = obj->GetComponent<TilePosSetting>()) setting->tilePos = pos;
    tiles[key] = engine::Ref<engine::SceneObject>(obj);
}

// Only the index entry goes; a tile that is still a child is registered again by the next
// FlushMapData.
void TileMap::RemoveObject(const TilePos& pos) { tiles.erase(pos.GetTilePosKey()); }

bool TileMap::IsHaveTile(engine::Vector2 movePos) const {
    return tiles.count(GetTilePosKey(FloorToTile(movePos.x), FloorToTile(movePos.y))) > 0;
}

std::optional<TilePos> TileMap::bornPos() {
    // This rescan can also destroy duplicate tiles, so the call may change the scene.
    if (!firstTile) FlushMapData();
    engine::SceneObject* tile = firstTile.get();
    auto* setting = tile ? tile->GetComponent<TilePosSetting>() : nullptr;
    if (!setting) {
        engine::log::Error("TileMap '{}': no tile is marked as the born tile", gameObject()->name);
        return std::nullopt;
    }
    return setting->tilePos;
}

// The player moves only if it is found and vBornPos is bound to a map; the marking below happens
// either way.
void TileMap::SetBornPos(const TilePos& vBornPos) {
    engine::SceneObject* player = engine::Engine::Get().FindActive("Player");
    if (!player) {
        engine::log::Error("TileMap '{}': no object named Player to place on the born tile", gameObject()->name);
    } else if (auto p = vBornPos.GetPos()) {
        player->transform()->SetPosition(*p);
    }
    const std::string key = vBornPos.GetTilePosKey();
    for (const auto& c : gameObject()->children()) {
        if (auto* setting = c->GetComponent<TilePosSetting>())
            setting->IsMapBornPos = setting->tilePos.GetTilePosKey() == key;
    }
}

void TileMap::FlushMapData() {
    tiles.clear();
    engine::SceneObject* root = gameObject();
    if (!startPosObject && root->childCount() > 0)
        startPosObject = engine::Ref<engine::SceneObject>(root->child(0));
    if (engine::SceneObject* marker = startPosObject.get()) zeroPos = marker->transform()->position();
    firstTile.reset();
    std::vector<engine::SceneObject*> duplicates;
    for (const auto& c : root->children()) {
        // A dying child must not claim a key, or a live tile on the same key would be destroyed as
        // its duplicate.
        if (c->destroyPending()) continue;
        auto* setting = c->GetComponent<TilePosSetting>();
        if (!setting) continue;
        const std::string key = setting->tilePos.GetTilePosKey();
        // The first child in order keeps the key. A duplicate is skipped before its born mark is
        // read, so it cannot become firstTile.
        if (tiles.count(key)) {
            duplicates.push_back(c.get());
            continue;
        }
        tiles[key] = engine::Ref<engine::SceneObject>(c.get());
        // If several registered tiles carry the mark, the last one walked wins.
        if (setting->IsMapBornPos) firstTile = engine::Ref<engine::SceneObject>(c.get());
    }
    // After the walk: destroying removes the child from the list being walked.
    for (engine::SceneObject* d : duplicates) {
        engine::log::Info("TileMap '{}': tile {} is taken; duplicate '{}' destroyed", root->name,
                          d->GetComponent<TilePosSetting>()->tilePos.GetTilePosKey(), d->name);
        engine::Engine::Get().DestroyImmediate(d);
    }
}

void TileMap::Describe(engine::TypeInfo& info) {
    info.Field("zeroPos", &TileMap::zeroPos);
    info.Field("startPosObject", &TileMap::startPosObject);
    info.Field("tileWidth", &TileMap::tileWidth);
    info.Field("tileHeight", &TileMap::tileHeight);
    info.Field("firstTile", &TileMap::firstTile);
}
