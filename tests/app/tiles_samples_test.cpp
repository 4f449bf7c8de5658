// The tile map, layout-tool and level-prop samples do what their labels say.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "game/auto_up_down.h"
#include "tiles/layout_tool.h"
#include "tiles/tile_map_creator.h"
#include "tiles/tile_pos_setting.h"

namespace {

// Opens one sample scene per test and drives it by keys, as a user following its labels would.
// Open must come first: there is no world before it.
class TilesSamples : public ::testing::Test {
protected:
    void Open(const std::string& name) {
        RegisterAllTypes();
        world_ = std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.02f, 0.02f});
        ASSERT_TRUE(engine::SceneManager::LoadScene("samples/" + name));
        world_->Step();
    }
    void Tap(engine::KeyCode key) {
        // The key is set for the next frame. The first of the two steps delivers it and the second
        // lets its effects settle.
        world_->input().KeyTap(engine::Time::frameCount() + 1, key);
        world_->Step(2);
    }
    static engine::SceneObject* Find(const std::string& name) { return engine::Engine::Get().FindActive(name); }
    // Local positions in child order, so two snapshots can be compared child by child.
    static std::vector<engine::Vector3> Places(engine::SceneObject* group) {
        std::vector<engine::Vector3> out;
        for (const auto& c : group->children()) out.push_back(c->transform()->localPosition());
        return out;
    }
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(TilesSamples, LayoutToolsScatterAndLayOutAgainWithToolsThatRemoveThemselves) {
    Open("LayoutTools");
    engine::SceneObject* ring = Find("Ring");
    engine::SceneObject* row = Find("Row");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ring->GetComponent<LayoutTool>(), nullptr);  // gone on the first frame
    const auto ringPlaces = Places(ring);
    const auto rowPlaces = Places(row);
    // Space alternates: the first press scatters the children, the second lays them out again.
    Tap(engine::KeyCode::Space);
    EXPECT_NE(Places(ring), ringPlaces);
    Tap(engine::KeyCode::Space);
    const auto again = Places(ring);
    // The sizes must match before the loop below indexes one list by the other's positions.
    ASSERT_EQ(again.size(), ringPlaces.size());
    // The file holds the places to four decimals; the layout computes them in full.
    for (size_t i = 0; i < again.size(); ++i) EXPECT_LT((again[i] - ringPlaces[i]).magnitude(), 1e-3f) << i;
    // Exact here, without the tolerance the ring needs: rounding to four decimals moves a ring
    // place by up to 0.00005 on an axis, well below the 0.001 allowed.
    EXPECT_EQ(Places(row), rowPlaces);
    // The tool added for the new layout has removed itself as well, so repeated presses do not
    // pile up components.
    EXPECT_EQ(ring->GetComponent<LayoutTool>(), nullptr);
}

TEST_F(TilesSamples, TileMapMovesTheYellowTileAndGrowsThePath) {
    Open("TileMap");
    auto* mover = Find("Mover")->GetComponent<TilePosSetting>();
    auto* creator = Find("Map")->GetComponent<TileMapCreator>();
    // Counted before any key is pressed, so that the growth by G shows as exactly one tile.
    const size_t laid = creator->createdObjList.size();
    Tap(engine::KeyCode::UpArrow);
    EXPECT_EQ(mover->tilePos.GetTilePosKey(), "2,2");
    Tap(engine::KeyCode::UpArrow);  // row 3 is past the first third of 9 rows
    EXPECT_EQ(mover->tilePos.GetTilePosKey(), "2,2");
    Tap(engine::KeyCode::LeftArrow);
    // The key is column, then row: left lowers the first number and leaves the row at 2.
    EXPECT_EQ(mover->tilePos.GetTilePosKey(), "1,2");
    // Moving the tile must also move the object; the key alone would not show that.
    EXPECT_EQ(mover->transform()->position(), engine::Vector3(-1, 0, -2));
    Tap(engine::KeyCode::G);
    // One more tile, or a cleared path after a dead end.
    EXPECT_TRUE(creator->createdObjList.size() == laid + 1 || creator->createdObjList.empty());
}

TEST_F(TilesSamples, LevelPropsPlatformFreezesWhilePaused) {
    Open("LevelProps");
    auto* platform = Find("Platform")->GetComponent<AutoUpDown>();
    // 120 frames of 0.02 s are 2.4 s.
    world_->Step(120);  // past the two waits at the top, going down
    Tap(engine::KeyCode::P);
    // Read after the pause has taken hold, since Tap steps two frames itself.
    const float y = platform->transform()->localPosition().y;
    const float waited = platform->waitCD.GetLeftTime();
    world_->Step(60);
    EXPECT_FLOAT_EQ(platform->transform()->localPosition().y, y);
    // The wait must freeze along with the movement, or a long pause would use up the platform's
    // rest at its turning point.
    EXPECT_FLOAT_EQ(platform->waitCD.GetLeftTime(), waited);
    Tap(engine::KeyCode::P);
    world_->Step(10);
    // Ten frames after the second P the platform has moved on, which shows that it was the pause
    // that held it and not a wait.
    EXPECT_NE(platform->transform()->localPosition().y, y);
}

}  // namespace
