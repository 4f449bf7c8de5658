/*
 * Records the tiles of a growing path and proposes where it may go next. RandFirstPos gives a
 * start, getFourDirList filters the neighbours of the last tile and RandNextPos picks one of them.
 * Picking records nothing: the caller passes the chosen tile to AddToMap or AddToLast, and from
 * then on its key blocks that cell. createdObjList holds the order and createdObj the positions,
 * so the methods that edit one also edit the other.
 */
#include "tiles/tile_map_creator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "tiles/tile_map.h"
#include "util/random_helper.h"

engine::Ref<TileMapCreator> TileMapCreator::instance;

void TileMapCreator::Awake() {
    instance = engine::Ref<TileMapCreator>(this);
    // Must be set before RescanMap, which does nothing without a map.
    tilemap = engine::Ref<TileMap>(GetComponent<TileMap>());
    RescanMap();
}

void TileMapCreator::RescanMap() {
    if (TileMap* m = tilemap.get()) m->FlushMapData();
}

void TileMapCreator::AddToMap(const TilePos& pos) {
    const std::string key = pos.GetTilePosKey();
    // The record stays as it is; the rescan destroys a second child tile that was placed on the
    // same key.
    if (createdObj.count(key)) {
        RescanMap();
        return;
    }
    createdObjList.push_back(key);
    createdObj[key] = pos;
}

void TileMapCreator::AddToLast(const TilePos& pos) {
    const std::string key = pos.GetTilePosKey();
    if (createdObj.count(key)) return;
    createdObjList.push_back(key);
    createdObj[key] = pos;
}

void TileMapCreator::RemoveFromMap(const TilePos& pos) {
    const std::string key = pos.GetTilePosKey();
    if (!createdObj.count(key)) {
        RescanMap();
        return;
    }
    createdObj.erase(key);
    auto it = std::find(createdObjList.begin(), createdObjList.end(), key);
    if (it != createdObjList.end()) createdObjList.erase(it);
    // The name must match exactly, for example "tile_3,-1" for x 3 and y -1.
    const std::string childName = "tile_" + key;
    for (const auto& c : gameObject()->children()) {
        if (c->name == childName && !c->destroyPending()) {
            engine::Engine::Get().DestroyImmediate(c.get());
            // The destroy has just changed the child list being walked, so the loop must stop
            // here.
            break;
        }
    }
}

// Drops the record only; unlike RemoveFromMap, it leaves the child object in the scene.
void TileMapCreator::RemoveLast() {
    if (createdObjList.empty()) return;
    createdObj.erase(createdObjList.back());
    createdObjList.pop_back();
}

std::optional<TilePos> TileMapCreator::GetFirstOne() const {
    if (createdObjList.empty()) return std::nullopt;
    auto it = createdObj.find(createdObjList.front());
    // createdObjList is a described field and createdObj is not, so a list filled from data can
    // name a key without a position.
    if (it == createdObj.end()) return std::nullopt;
    return it->second;
}

std::optional<TilePos> TileMapCreator::GetlastOne() const {
    if (createdObjList.empty()) return std::nullopt;
    auto it = createdObj.find(createdObjList.back());
    if (it == createdObj.end()) return std::nullopt;
    return it->second;
}

std::string TileMapCreator::GetlastOneKey() const { return createdObjList.empty() ? "" : createdObjList.back(); }

void TileMapCreator::ClearData() {
    createdObjList.clear();
    createdObj.clear();
}

// The laid record survives this; ClearData is what empties it.
void TileMapCreator::ResetGame() { RescanMap(); }

void TileMapCreator::SetBornPos(const TilePos& pos) {
    if (TileMap* m = tilemap.get())
        m->SetBornPos(pos);
    else
        engine::log::Error("TileMapCreator on '{}': no tile map to set the born tile on", gameObject()->name);
}

// With 10 columns mid is 5 and the result lies in columns 3 to 7. At least 5 columns are needed to
// keep every draw inside the grid, as 5 columns give 0 to 4.
engine::Vector2 TileMapCreator::RandFirstPos() const {
    const int mid = FloorToTile(TileMapSize.x * 0.5f);
    return engine::Vector2(static_cast<float>(mid + RandomHelper::RangeInt(-2, 2)), 0.0f);
}

std::vector<engine::Vector2> TileMapCreator::getFourDirList(const TilePos& from, const TilePos& lastPos) const {
    static constexpr int kOffsets[3][2] = {{1, 0}, {-1, 0}, {0, 1}};
    const std::string fromKey = from.GetTilePosKey();
    std::vector<engine::Vector2> out;
    for (const auto& o : kOffsets) {
        const int x = lastPos.tilePosX + o[0];
        const int y = lastPos.tilePosY + o[1];
        // On a 10 by 15 grid the row limit is 4.5, so from (9, 4) both right and forward are
        // refused and only (8, 4) can remain. The default TileMapSize of (0, 0) refuses
        // everything.
        if (x < 0 || y < 0 || static_cast<float>(x) >= TileMapSize.x ||
            static_cast<float>(y) >= TileMapSize.y * 0.3f)
            continue;
        const std::string key = TileMap::GetTilePosKey(x, y);
        if (createdObj.count(key) || key == fromKey) continue;
        out.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return out;
}

engine::Vector2 TileMapCreator::RandNextPos(const TilePos& from, const TilePos& lastPos) const {
    const std::vector<engine::Vector2> list = getFourDirList(from, lastPos);
    // Returns before an index is drawn from an empty list. (0, 0) can also be a real neighbour,
    // for example of (1, 0).
    if (list.empty()) return engine::Vector2(0, 0);
    return list[static_cast<size_t>(RandomHelper::RandIndex(static_cast<int>(list.size())))];
}

bool TileMapCreator::IsNeedCreate(int index) const {
    const int count = static_cast<int>(createdObjList.size());
    // Integer form of ceil(count / 5). With 23 laid tiles a is 5 and b is 3, so index 7 (r 2) is
    // always made and index 8 (r 3) only by chance. An even group rounds up: 3 of 4 are certain.
    const int a = (count + 4) / 5;
    const int b = static_cast<int>(std::ceil((a + 1) * 0.5));
    // With nothing laid a is 0 and the modulo would divide by zero; b is then 1, so only index 0
    // is certain.
    const int r = a == 0 ? index : index % a;
    if (r + 1 > b) return RandomHelper::RandomBool(0.08f);
    return true;
}

void TileMapCreator::Describe(engine::TypeInfo& info) {
    info.Field("TileMapSize", &TileMapCreator::TileMapSize);
    info.Field("createdObjList", &TileMapCreator::createdObjList);
    info.Field("tilemap", &TileMapCreator::tilemap);
}
