#include <gtest/gtest.h>

#include "engine/core/debug_draw.h"
#include "engine/testing/test_world.h"

using namespace engine;

TEST(DebugDraw, OffByDefaultAndTimedLinesExpire) {
    engine::testing::TestWorld world;
    DebugDraw::Clear();
    Debug::DrawLine({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(DebugDraw::Lines().empty());  // off: nothing is recorded
    DebugDraw::SetEnabled(true);
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red());         // this frame only
    Debug::DrawLine({0, 0, 0}, {0, 1, 0}, Color::green(), 0.1f);  // 0.1 s
    EXPECT_EQ(DebugDraw::Lines().size(), 2u);
    world.Step();
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    world.Step(6);
    EXPECT_TRUE(DebugDraw::Lines().empty());
    Gizmos::DrawWireCube({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(DebugDraw::Lines().size(), 12u);
    DebugDraw::SetEnabled(false);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}
