#pragma once
// The component on each tile: its coordinate, the snap onto it, and moves of
// one tile in answer to a swipe.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "tiles/tile_pos.h"

class TilePosSetting : public engine::Behaviour {
public:
    TilePos tilePos;
    /// The tile on which the player is placed.
    bool IsMapBornPos = false;

    void Start() override { SetToPos(); }

    /// Moves the object onto its tile's world position (nothing without a map).
    void SetToPos();
    /// The swipe's direction: horizontal when |x| exceeds the threshold (it wins
    /// over vertical), else Down for y >= 0 and Up for y < 0 when |y| exceeds it.
    static moDirection GetMoveDir(float checklength, engine::Vector2 offset);
    /// False for a swipe too short to count; otherwise the move is tried and true.
    bool CheckMove(float length, engine::Vector2 start, engine::Vector2 end);
    /// Moves one tile unless the target leaves the columns or the first third
    /// of the rows of the map's `TileMapSize`. True even when refused.
    bool MoveByMoDir(moDirection dir);

    static void Describe(engine::TypeInfo& info);
};
