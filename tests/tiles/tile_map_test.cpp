/*
 * Checks the tile grid: converting between tile coordinates and world positions, the map's
 * register of tiles, swipe moves, and the creator that picks where new tiles are laid. MakeMap
 * builds a root while it is inactive and then activates it, so the map scans a finished set of
 * children. The creator tests extend the same fixture with an empty map and a size. Where a result
 * depends on chance, a scripted source replaces the shared random one, so each draw is known in
 * advance.
 */
#include "tiles/tile_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/register_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"
#include "tiles/register_types.h"
#include "tiles/tile_map_creator.h"
#include "tiles/tile_pos_setting.h"
#include "util/random_helper.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Draws from a script so that random choices can be pinned.
class ScriptedSource : public RandomSource {
public:
    // The list must hold at least one value, because each draw takes the index modulo its size.
    explicit ScriptedSource(std::vector<double> v) : values_(std::move(v)) {}
    // Starts again from the first value after the last one, so a single-value script gives the
    // same draw each time.
    double NextDouble() override { return values_[next_++ % values_.size()]; }
    // Scales a draw to an index below n by cutting off the fraction: 0.99 with n = 3 gives 2.97
    // and so 2. Script values must stay below 1 for this to hold.
    int NextInt(int n) override { return static_cast<int>(NextDouble() * n); }

private:
    std::vector<double> values_;
    size_t next_ = 0;
};

class TileMapTest : public ::testing::Test {
protected:
    TileMapTest() { RegisterTilesTypes(); }
    // The random source is shared beyond the fixture, so each test ends by seeding it again
    // instead of leaving its script behind for the next one.
    ~TileMapTest() override { RandomHelper::SetSeed(1); }

    // A map root with tiles at the given coordinates, each named tile_<key>, created in one go
    // so that the map's rescan on creation sees them.
    TileMap* MakeMap(const std::vector<std::pair<int, int>>& coords, float width = 1.0f, float height = 1.0f) {
        root = world.Create("Map");
        // Adding a TileMap to an active root would wake it before its size and tiles are set.
        root->SetActive(false);
        // Since the marker takes index 0, the tile for coords[i] is child i + 1 until a rescan
        // removes something.
        world.Create("StartPos", root);  // tile (0, 0) at the origin; child 0
        for (auto [x, y] : coords) {
            auto* tile = world.Create("tile_" + TileMap::GetTilePosKey(x, y), root);
            tile->AddComponent<TilePosSetting>()->tilePos = TilePos(x, y);
        }
        auto* map = root->AddComponent<TileMap>();
        map->tileWidth = width;
        map->tileHeight = height;
        // Each tile position needs its map before it can be turned into a world position, so the
        // maps are bound ahead of activation.
        for (const auto& c : root->children())
            if (auto* s = c->GetComponent<TilePosSetting>()) s->tilePos.SetMap(map);
        root->SetActive(true);  // Awake now: the rescan
        return map;
    }
    engine::testing::TestWorld world;
    engine::SceneObject* root = nullptr;
};

TEST_F(TileMapTest, KeysAndWorldPositionsRoundTripWithFlooredTiles) {
    EXPECT_EQ(TileMap::GetTilePosKey(-1, 2), "-1,2");
    EXPECT_EQ(TileMap::GetTilePosKey(3, -1), "3,-1");
    TileMap* map = MakeMap({}, 2.0f, 1.0f);
    // With width 2 and height 1, x = 3.9 / 2 = 1.95 floors to 1 and z = -0.5 floors to -1, where
    // cutting off the fraction would give 0. The y of 5 plays no part.
    TilePos t = map->GetTilePos(Vector3(3.9f, 5.0f, -0.5f));
    EXPECT_EQ(t.tilePosX, 1);
    EXPECT_EQ(t.tilePosY, -1);
    EXPECT_EQ(t.map(), map);
    EXPECT_EQ(map->GetPos(1, -1), Vector3(2, 0, -1));
    auto back = t.GetPos();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, Vector3(2, 0, -1));
    // 2-vector constructors and moves floor each component.
    TilePos v(Vector2(-0.5f, 2.7f));
    EXPECT_EQ(v.GetTilePosKey(), "-1,2");
    // From -1,2 the sums are 0.9 and 0.8, which floor to 0,0. Flooring the offset first, to (1,
    // -2), leads to the same tile.
    v.MoveByOffset(Vector2(1.9f, -1.2f));
    EXPECT_EQ(v.GetTilePosKey(), "0,0");
    v.MoveToPos(Vector2(4.2f, -3.5f));
    EXPECT_EQ(v.GetTilePosKey(), "4,-4");
}

TEST_F(TileMapTest, StartMarkerMovesTheGridWithIt) {
    TileMap* map = MakeMap({});
    engine::SceneObject* marker = root->child(0);
    // The marker moves after the map was set up, so the map has to read its position when asked:
    // tile (1, 1) becomes (10 + 1, 0, 5 + 1).
    marker->transform()->SetPosition(Vector3(10, 0, 5));
    EXPECT_EQ(map->GetPos(1, 1), Vector3(11, 0, 6));
    marker->transform()->SetPosition(Vector3(-2, 1, 0));
    EXPECT_EQ(map->GetPos(0, 2), Vector3(-2, 1, 2));
    // The stored origin follows the marker's latest place, including its height.
    EXPECT_EQ(map->zeroPos, Vector3(-2, 1, 0));
}

TEST_F(TileMapTest, RescanKeepsTheFirstChildOfAKeyAndDestroysLaterOnesAtOnce) {
    // The marker and four tiles make five children; the second tile at (1, 0) is a duplicate and
    // goes, which leaves four children and three registered keys.
    TileMap* map = MakeMap({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(root->childCount(), 4u);  // destroyed at once, not at the end of the frame
    EXPECT_EQ(map->tiles.size(), 3u);
    // Index 2 is the first of the two (1, 0) tiles, after the marker and tile (0, 0).
    EXPECT_EQ(map->GetObject(TilePos(1, 0)), root->child(2));
    // A duplicate added later goes on the next rescan; the first one stays registered.
    auto* late = world.Create("late", root);
    late->AddComponent<TilePosSetting>()->tilePos = TilePos(2, 0);
    engine::SceneObject* first = map->GetObject(TilePos(2, 0));
    map->FlushMapData();
    EXPECT_EQ(root->childCount(), 4u);
    EXPECT_EQ(map->GetObject(TilePos(2, 0)), first);
    // AddObject takes free keys only; RemoveObject leaves the object.
    auto* extra = world.Create("extra", root);
    extra->AddComponent<TilePosSetting>();
    // The key is taken, so this call must change nothing. The next one uses a free key and also
    // writes that position into the object's TilePosSetting.
    map->AddObject(TilePos(1, 0), extra);
    EXPECT_EQ(map->GetObject(TilePos(1, 0)), root->child(2));
    map->AddObject(TilePos(5, 5), extra);
    EXPECT_EQ(map->GetObject(TilePos(5, 5)), extra);
    EXPECT_EQ(extra->GetComponent<TilePosSetting>()->tilePos.GetTilePosKey(), "5,5");
    // The lookup floors its vector, so (5.7, 5.2) asks for tile 5,5.
    EXPECT_TRUE(map->IsHaveTile(Vector2(5.7f, 5.2f)));
    map->RemoveObject(TilePos(5, 5));
    EXPECT_FALSE(map->IsHaveTile(Vector2(5, 5)));
    EXPECT_FALSE(extra->destroyPending());
}

TEST_F(TileMapTest, BornTileAndPlayerPlacement) {
    TileMap* map = MakeMap({{0, 0}, {1, 0}, {2, 0}});
    engine::log::Capture capture;
    EXPECT_FALSE(map->bornPos().has_value());  // no tile marked: logged, never dereferenced
    EXPECT_TRUE(capture.Contains("no tile is marked"));
    // Nothing hands this object to the map; SetBornPos has to find the player itself and move it
    // to the chosen tile.
    auto* player = world.Create("Player");
    TilePos target(2, 0);
    target.SetMap(map);
    map->SetBornPos(target);
    EXPECT_EQ(player->transform()->position(), Vector3(2, 0, 0));
    // Children 1 and 3 are tiles (0, 0) and (2, 0). The mark must be on the target and not on the
    // other tile.
    EXPECT_FALSE(root->child(1)->GetComponent<TilePosSetting>()->IsMapBornPos);
    EXPECT_TRUE(root->child(3)->GetComponent<TilePosSetting>()->IsMapBornPos);
    auto born = map->bornPos();  // the rescan finds the marked tile
    ASSERT_TRUE(born.has_value());
    EXPECT_EQ(born->GetTilePosKey(), "2,0");
}

TEST_F(TileMapTest, TilePosWithoutAMapLogsAndGivesNone) {
    engine::log::Capture capture;
    TilePos lone(1, 1);
    EXPECT_FALSE(lone.GetPos().has_value());
    EXPECT_FALSE(lone.GetTilePos(Vector2(1, 1)).has_value());
    auto* tile = world.Create("tile")->AddComponent<TilePosSetting>();
    tile->transform()->SetPosition(Vector3(7, 7, 7));
    world.Step();  // SetToPos on the first frame: nothing to snap to
    EXPECT_EQ(tile->transform()->position(), Vector3(7, 7, 7));
    // The return value says that the move was handled, not that the tile moved: without a map it
    // is true and the tile stays at 0,0.
    EXPECT_TRUE(tile->MoveByMoDir(moDirection::Right));
    EXPECT_EQ(tile->tilePos.GetTilePosKey(), "0,0");
    EXPECT_TRUE(capture.Contains("no tile map bound"));
}

TEST_F(TileMapTest, SwipeDirectionsNeedTheThresholdExceededAndHorizontalWins) {
    struct Case {
        Vector2 offset;
        moDirection want;
    };
    // The threshold must be exceeded, so exactly 0.5 gives none while -0.51 counts. Negative y
    // means Up and positive y means Down. When both axes pass, as in (3, 3), the horizontal one
    // decides.
    for (const Case c : {Case{{0.2f, -3}, moDirection::Up}, Case{{3, 3}, moDirection::Right},
                         Case{{-3, 3}, moDirection::Left}, Case{{0.5f, 0.5f}, moDirection::none},
                         Case{{0, 0.6f}, moDirection::Down}, Case{{0.5f, -0.51f}, moDirection::Up}})
        EXPECT_EQ(TilePosSetting::GetMoveDir(0.5f, c.offset), c.want) << c.offset.x << "," << c.offset.y;
}

TEST_F(TileMapTest, MovesStayInTheColumnsAndTheFirstThirdOfTheRowsYetReturnTrue) {
    TileMap* map = MakeMap({{4, 2}});
    // Five columns allow x from 0 to 4, and the first third of nine rows allows y from 0 to 2. The
    // tile at (4, 2) sits in the corner, so Right would reach column 5 and Up row 3, both outside.
    map->gameObject()->AddComponent<TileMapCreator>()->TileMapSize = Vector2(5, 9);
    auto* tile = root->child(1)->GetComponent<TilePosSetting>();
    for (moDirection refused : {moDirection::Up, moDirection::Right}) {
        EXPECT_TRUE(tile->MoveByMoDir(refused));
        EXPECT_EQ(tile->tilePos.GetTilePosKey(), "4,2");
    }
    EXPECT_FALSE(tile->CheckMove(0.5f, Vector2(0, 0), Vector2(0.3f, 0.3f)));
    // The swipe offset is end minus start, (0, 2), which reads as Down and lowers the row from 2
    // to 1. The object moves along with it to z = 1.
    EXPECT_TRUE(tile->CheckMove(0.5f, Vector2(0, 0), Vector2(0, 2)));  // Down
    EXPECT_EQ(tile->tilePos.GetTilePosKey(), "4,1");
    EXPECT_EQ(tile->transform()->position(), Vector3(4, 0, 1));
    EXPECT_TRUE(tile->MoveByMoDir(moDirection::Left));
    EXPECT_EQ(tile->tilePos.GetTilePosKey(), "3,1");
    EXPECT_TRUE(tile->MoveByMoDir(moDirection::UpLeft));  // no offset: stays
    EXPECT_EQ(tile->tilePos.GetTilePosKey(), "3,1");
}

TEST_F(TileMapTest, MoveAddsACreatorToTheMapWhenThereIsNone) {
    TileMap* map = MakeMap({{0, 0}});
    auto* tile = root->child(1)->GetComponent<TilePosSetting>();
    // The creator is added during the move itself, so its size is still zero here and no target
    // tile can lie inside it.
    EXPECT_TRUE(tile->MoveByMoDir(moDirection::Right));  // a size of 0 x 0 refuses every move
    EXPECT_EQ(tile->tilePos.GetTilePosKey(), "0,0");
    EXPECT_NE(map->gameObject()->GetComponent<TileMapCreator>(), nullptr);
}

class TileMapCreatorTest : public TileMapTest {
protected:
    // The root is already active when the creator is added, so the creator is available as the
    // shared instance right away. The size is set afterwards, and tests must not rely on it before
    // this returns.
    TileMapCreator* MakeCreator(Vector2 size) {
        MakeMap({});
        auto* c = root->AddComponent<TileMapCreator>();
        c->TileMapSize = size;
        return c;
    }
};

TEST_F(TileMapCreatorTest, NextCandidatesGoRightLeftForwardWithinThirtyPercentOfTheRows) {
    TileMapCreator* c = MakeCreator(Vector2(5, 10));  // rows 0..2 may be laid
    EXPECT_EQ(TileMapCreator::instance.get(), c);
    c->AddToMap(TilePos(2, 0));
    // The first argument is the tile come from and the second the tile to go on from. The order of
    // the list matters, because a random draw picks by index; going back a row is not offered.
    auto list = c->getFourDirList(TilePos(2, 0), TilePos(2, 0));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Vector2(3, 0));
    EXPECT_EQ(list[1], Vector2(1, 0));
    EXPECT_EQ(list[2], Vector2(2, 1));
    // From (1, 2): (0, 2) laid, (2, 2) is `from`, (1, 3) is past the first 30 percent.
    c->AddToMap(TilePos(0, 2));
    EXPECT_TRUE(c->getFourDirList(TilePos(2, 2), TilePos(1, 2)).empty());
    // (0, 0) is the answer when no candidate is left, so a caller has to read it as a dead end
    // here.
    EXPECT_EQ(c->RandNextPos(TilePos(2, 2), TilePos(1, 2)), Vector2(0, 0));  // a dead end
    // Column edges: from (4, 0) right is outside.
    auto edge = c->getFourDirList(TilePos(0, 0), TilePos(4, 0));
    ASSERT_EQ(edge.size(), 2u);
    EXPECT_EQ(edge[0], Vector2(3, 0));
    // Picks index 2 of the three candidates, since 0.99 * 3 cuts down to 2.
    RandomHelper::SetSource(std::make_unique<ScriptedSource>(std::vector<double>{0.99}));
    EXPECT_EQ(c->RandNextPos(TilePos(2, 0), TilePos(2, 0)), Vector2(2, 1));  // the last of three
    // Two draws in order: the low one gives the leftmost column and the high one the rightmost,
    // which covers both ends of the range around the middle column.
    RandomHelper::SetSource(std::make_unique<ScriptedSource>(std::vector<double>{0.0, 0.999}));
    EXPECT_EQ(c->RandFirstPos(), Vector2(0, 0));  // floor(5 / 2) - 2
    EXPECT_EQ(c->RandFirstPos(), Vector2(4, 0));  // floor(5 / 2) + 2
}

TEST_F(TileMapCreatorTest, IsNeedCreateWithTwelveLaidTiles) {
    TileMapCreator* c = MakeCreator(Vector2(5, 9));
    RandomHelper::SetSource(std::make_unique<ScriptedSource>(std::vector<double>{0.5}));
    EXPECT_TRUE(c->IsNeedCreate(0));   // nothing laid: a = 0, b = 1, r = the index
    EXPECT_FALSE(c->IsNeedCreate(1));  // r + 1 > b: the 8 percent draw
    // AddToLast extends the record that the rule counts, without needing real tiles in the map.
    for (int i = 0; i < 12; ++i) c->AddToLast(TilePos(i, 0));
    // a = 3, b = 2: indices 0, 1 and 3 always; 2 with probability 0.08.
    RandomHelper::SetSource(std::make_unique<ScriptedSource>(std::vector<double>{0.5}));
    EXPECT_TRUE(c->IsNeedCreate(0));
    EXPECT_TRUE(c->IsNeedCreate(1));
    // Index 2 has r + 1 = 3, above b = 2, so the draw decides. A draw of 0.5 misses the 8 percent
    // and 0.07 below meets it; the other indices hold whatever the draw.
    EXPECT_FALSE(c->IsNeedCreate(2));
    EXPECT_TRUE(c->IsNeedCreate(3));
    RandomHelper::SetSource(std::make_unique<ScriptedSource>(std::vector<double>{0.07}));
    EXPECT_TRUE(c->IsNeedCreate(2));
}

TEST_F(TileMapCreatorTest, RecordKeepsOrderAndRemovesTheFirstOccurrenceWithItsTile) {
    TileMapCreator* c = MakeCreator(Vector2(5, 9));
    // An empty record gives no position and an empty key, so callers can ask before anything is
    // laid.
    EXPECT_FALSE(c->GetFirstOne().has_value());
    EXPECT_EQ(c->GetlastOneKey(), "");
    c->AddToMap(TilePos(1, 0));
    c->AddToMap(TilePos(2, 0));
    c->AddToMap(TilePos(1, 0));  // already laid: the map rescans, the record is unchanged
    EXPECT_EQ(c->createdObjList, (std::vector<std::string>{"1,0", "2,0"}));
    c->createdObjList.push_back("1,0");  // a key laid twice, as scene data can hold
    // Has no TilePosSetting, so its name is the one thing that ties it to the key being removed.
    auto* tile = world.Create("tile_1,0", root);
    c->RemoveFromMap(TilePos(1, 0));
    // Of the record 1,0 then 2,0 then 1,0 only the front entry goes. The key still leaves
    // createdObj, even though a later entry with it remains in the list.
    EXPECT_EQ(c->createdObjList, (std::vector<std::string>{"2,0", "1,0"}));
    EXPECT_EQ(c->createdObj.count("1,0"), 0u);
    EXPECT_EQ(root->childCount(), 1u);  // its tile destroyed at once; the marker stays
    (void)tile;
    EXPECT_EQ(c->GetFirstOne()->GetTilePosKey(), "2,0");
    c->AddToLast(TilePos(3, 0));
    EXPECT_EQ(c->GetlastOne()->GetTilePosKey(), "3,0");
    // Drops the 3,0 just appended, so the remaining 1,0 is last again.
    c->RemoveLast();
    EXPECT_EQ(c->GetlastOneKey(), "1,0");
    // The ordered list and the keyed record are separate containers and both must end up empty.
    c->ClearData();
    EXPECT_TRUE(c->createdObjList.empty());
    EXPECT_TRUE(c->createdObj.empty());
}

}  // namespace
