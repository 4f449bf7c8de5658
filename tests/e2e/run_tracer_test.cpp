// The tracer in the game world: it counts the steps of the game scene (not
// of the scenes before it) and stops writing, unhooked, once it is dropped.
#include <gtest/gtest.h>

#include <string>

#include "e2e_world.h"
#include "engine/assets/scene_manager.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/run_observer.h"

namespace {

TEST(RunTracerInTheGame, CountsFromTheGameSceneAndStopsWhenDropped) {
    e2e::GameWorld g(4);
    // A start scene first, as a splash or a title would be.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    g.Step(30);
    ASSERT_TRUE(g.Start());
    g.Step(5);
    auto lines = g.trace.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, "event");
    EXPECT_EQ(lines[0].S("name"), "GE_flushLevelUP");
    EXPECT_EQ(lines[0].I("step"), 0) << "sent on the creation of the level flow";
    EXPECT_EQ(lines[1].S("name"), "GE_flushLevelModelShow");
    EXPECT_EQ(lines[1].I("step"), 0) << "the level is built on the first frame, before its first step";
    ASSERT_NE(g.trace.tracer(), nullptr);
    EXPECT_EQ(g.trace.tracer()->CurrentStep(), 5);
    EXPECT_EQ(RunObserver::Current(), g.trace.tracer());

    g.trace.Stop();
    EXPECT_EQ(RunObserver::Current(), nullptr);
    const std::string before = g.trace.Text();
    GameEvent::send(GameEventStr::flushLevelNum);
    g.Step(300);  // the needle swings on; nothing is written any more
    EXPECT_EQ(g.trace.Text(), before);
}

}  // namespace
