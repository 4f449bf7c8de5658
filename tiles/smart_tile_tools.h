#pragma once
// Authoring tools whose play-time part is only the self-removal: the tile
// snaps (`CheckRootObject`), the copy of positions to a path and the hero swap.
#include "engine/core/object.h"
#include "tiles/layout_tool.h"

namespace engine {
class SceneObject;
}

/// Snaps a tile map's tiles onto their grid positions: the root's own
/// `TilePosSetting` first, then every direct child's, in child order.
void SnapTilesOf(engine::SceneObject* rootOBJ);

class SmartCreateTileMap : public LayoutTool {
public:
    static void CheckRootObject(engine::SceneObject* rootOBJ) { SnapTilesOf(rootOBJ); }
    void RunLayout() override;
};

class SmartSortTile : public LayoutTool {
public:
    static void CheckRootObject(engine::SceneObject* rootOBJ) { SnapTilesOf(rootOBJ); }
    void RunLayout() override;
};

class SmartCopyPostionsToPath : public LayoutTool {
public:
    engine::Ref<engine::SceneObject> root;
    bool isLocalMove = false;

    static void Describe(engine::TypeInfo& info);
};

class SmartChangeHero : public LayoutTool {};
