/*
 * Checks moving platforms, step sequences, the resource manager and debug gizmos by stepping a
 * world frame by frame. Platform tests put an AutoUpDown on a rail and count frames until its
 * state flips, which shows both the waits and the travel time. Sequence tests record handler calls
 * in a list and hold a reference that turns false when the sequence object is destroyed. Component
 * settings are written before the first Step, because that is when they take effect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/rail_control.h"
#include "engine/assets/resources.h"
#include "engine/core/debug_draw.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/auto_up_down.h"
#include "game/dir_gizmo.h"
#include "game/game_res_config_manager.h"
#include "game/level_info_config.h"
#include "game/progress.h"
#include "game_fixture.h"
#include "tiles/gizmos_point.h"

namespace {

class LevelProps : public gametest::GameWorld {
protected:
    // A prop on a rail from y 0 to y 10, created with its settings before its first frame.
    AutoUpDown* MakeProp(float startPosRate, AutoUpDownState state) {
        auto* obj = world().Create("platform");
        auto* rail = obj->AddComponent<UPDownControl>();
        // On a rail from 0 to 10 a start rate of 0.5 means y 5, and 1 means the top.
        rail->minY = 0;
        rail->maxY = 10;
        auto* prop = obj->AddComponent<AutoUpDown>();
        prop->startPosRate = startPosRate;
        prop->state = state;
        return prop;
    }
    static float Y(AutoUpDown* p) { return p->transform()->localPosition().y; }
    // Frames (one physics step each) until `done`, at most `limit`.
    template <class F>
    int StepsUntil(F done, int limit = 1000) {
        // Returns the number of frames taken, counting from 1. The world steps before the check,
        // so one frame runs even if the condition already holds; -1 means the limit was reached.
        for (int i = 1; i <= limit; ++i) {
            world().Step();
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(LevelProps, FromTheTopItWaitsFindsTheUpMoveDoneWaitsAgainThenSinksIn51Steps) {
    AutoUpDown* p = MakeProp(1, AutoUpDownState::up);
    world().Step();
    EXPECT_FLOAT_EQ(Y(p), 10);
    EXPECT_FLOAT_EQ(p->waitCD.GetMaxTime(), p->waitDown);
    // waitDown, then one step finds the up move already complete.
    const int first = StepsUntil([&] { return p->state == AutoUpDownState::down; });
    // About 100 frames of 0.02 make a wait near 2 seconds; one frame either way is left for
    // rounding.
    EXPECT_GE(first, 99);
    EXPECT_LE(first, 101);
    EXPECT_FLOAT_EQ(Y(p), 10);
    EXPECT_FLOAT_EQ(p->waitCD.GetMaxTime(), p->waitUP);
    // waitUP at the top, then the descent: 51 steps of 0.02 (50 fall just short of 1).
    StepsUntil([&] { return p->waitCD.IsColdDown(); });
    EXPECT_FLOAT_EQ(Y(p), 10);
    const int down = StepsUntil([&] { return p->state == AutoUpDownState::up; });
    EXPECT_EQ(down, 51);
    EXPECT_FLOAT_EQ(Y(p), 0);
    EXPECT_FLOAT_EQ(p->waitCD.GetMaxTime(), p->waitDown);
    // Arriving at the bottom must also start the next wait, not just set its length.
    EXPECT_FALSE(p->waitCD.IsColdDown());
    // And back up after the wait at the bottom.
    StepsUntil([&] { return p->waitCD.IsColdDown(); });
    const int up = StepsUntil([&] { return p->state == AutoUpDownState::down; });
    EXPECT_EQ(up, 51);
    EXPECT_FLOAT_EQ(Y(p), 10);
}

TEST_F(LevelProps, FromTheMiddleGoingDownItMovesAtOnceAndReachesTheBottomIn26Steps) {
    AutoUpDown* p = MakeProp(0.5f, AutoUpDownState::down);
    world().Step();
    EXPECT_LT(Y(p), 5.0f);  // no first wait
    // The added 1 is the Step above. Half the rail is 0.5 / 0.02 = 25 steps, and one more is
    // needed because the sum falls just short of the end.
    const int steps = 1 + StepsUntil([&] { return p->state == AutoUpDownState::up; });
    EXPECT_EQ(steps, 26);
    EXPECT_FLOAT_EQ(Y(p), 0);
    EXPECT_FLOAT_EQ(p->waitCD.GetMaxTime(), p->waitDown);
    // From the bottom the first wait is waitUP.
    AutoUpDown* low = MakeProp(0, AutoUpDownState::up);
    // Still before this prop's first frame, when the first wait is chosen, so the changed value is
    // the one picked up.
    low->waitUP = 0.5f;
    world().Step();
    EXPECT_FLOAT_EQ(low->waitCD.GetMaxTime(), 0.5f);
}

TEST_F(LevelProps, StoppedPlayFreezesBothThePositionAndTheWait) {
    // Without a flow object play never counts as stopped, so the test needs one. It starts stopped
    // and is released before the prop moves.
    auto* flow = world().Create("flow")->AddComponent<LevelInfoConfig>();
    flow->IsLevelPlayStoped = false;
    AutoUpDown* p = MakeProp(0.5f, AutoUpDownState::down);
    world().Step(5);
    const float y = Y(p);
    flow->IsLevelPlayStoped = true;
    world().Step(20);
    EXPECT_FLOAT_EQ(Y(p), y);
    flow->IsLevelPlayStoped = false;
    StepsUntil([&] { return p->state == AutoUpDownState::up; });
    world().Step(10);  // into the wait at the bottom
    const float waited = p->waitCD.GetLeftTime();
    // Some wait must be left, or an unchanged value after the stop would prove nothing.
    EXPECT_GT(waited, 0.0f);
    flow->IsLevelPlayStoped = true;
    world().Step(30);
    EXPECT_FLOAT_EQ(p->waitCD.GetLeftTime(), waited);
    EXPECT_FLOAT_EQ(Y(p), 0);
}

TEST_F(LevelProps, WithoutARailThePropSaysSoAndStaysPut) {
    engine::log::Capture capture;
    auto* obj = world().Create("no rail");
    obj->transform()->SetPosition(engine::Vector3(1, 2, 3));
    obj->AddComponent<AutoUpDown>();
    // 200 frames are well past the first wait of about 100, so a prop that could move would have
    // done so by now.
    world().Step(200);
    EXPECT_EQ(obj->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_TRUE(capture.Contains("no UPDownControl"));
}

// A step that is over once `ready` is set, counting its updates.
class GateStep : public GameProgressStep {
public:
    using GameProgressStep::GameProgressStep;
    bool ready = false;
    int updates = 0;
    // Holds the sequence at this step until the test sets ready, while a plain GameProgressStep is
    // over on its first frame.
    bool IsStepOver() override { return ready; }
    void UpdateStep() override { ++updates; }
};

TEST_F(LevelProps, ProgressFinishesDoneStepsInOrderInOneFrameThenItsOwnHandleAndGoes) {
    auto* obj = world().Create("sequence");
    auto* progress = obj->AddComponent<Progress>();
    std::vector<std::string> calls;
    for (const char* name : {"a", "b", "c"}) {
        auto step = std::make_shared<GameProgressStep>(name);
        // The name is captured by value because the handler runs after the loop variable is gone;
        // calls outlives the step and can be captured by reference.
        step->SetComplite(std::make_shared<GameHandler>([&calls, name] { calls.emplace_back(name); }));
        progress->stepList.push_back(step);
    }
    progress->SetComplite(std::make_shared<GameHandler>([&calls] { calls.emplace_back("all"); }));
    // Taken before the frame runs, since obj itself must not be used once the sequence has
    // destroyed its object.
    engine::Ref<engine::SceneObject> held(obj);
    world().Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "all"}));
    EXPECT_FALSE(held);
}

TEST_F(LevelProps, ProgressWaitsOnAStepThatIsNotOverAndUpdatesOnlyIt) {
    auto* obj = world().Create("sequence");
    auto* progress = obj->AddComponent<Progress>();
    std::vector<std::string> calls;
    auto first = std::make_shared<GameProgressStep>("plain");
    first->SetComplite(std::make_shared<GameHandler>([&calls] { calls.emplace_back("plain"); }));
    auto gate = std::make_shared<GateStep>("gate");
    gate->SetComplite(std::make_shared<GameHandler>([&calls] { calls.emplace_back("gate"); }));
    auto later = std::make_shared<GateStep>("later");
    later->ready = true;
    progress->stepList = {first, gate, later};
    engine::Ref<engine::SceneObject> held(obj);
    world().Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain"}));
    // Three frames give three updates: the plain step ends in the first frame and the gate is
    // already updated in that same one.
    EXPECT_EQ(gate->updates, 3);
    // This step is ready from the start, yet must not run while the gate ahead of it is open.
    EXPECT_EQ(later->updates, 0);
    gate->ready = true;
    // One frame is enough to finish the gate, pass the ready step behind it and remove the object.
    world().Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "gate"}));
    EXPECT_FALSE(held);  // no handle of its own: it still goes
    // An empty sequence ends on its first frame.
    auto* empty = world().Create("empty");
    empty->AddComponent<Progress>();
    engine::Ref<engine::SceneObject> emptyHeld(empty);
    world().Step();
    EXPECT_FALSE(emptyHeld);
}

TEST_F(LevelProps, ResourceManagerPublishesTheCatalogue) {
    WriteResource("config/Catalogue.json", R"({"kind": "LevelPrefabConfig", "playerAge": [3, 7]})");
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/Catalogue");
    ASSERT_NE(catalogue, nullptr);
    auto* obj = world().Create("res");
    // Inactive while it is set up, so the manager wakes with prefabs already assigned when the
    // object is switched on.
    obj->SetActive(false);
    auto* manager = obj->AddComponent<GameResConfigManager>();
    manager->prefabs = engine::Ref<LevelPrefabConfig>(catalogue);
    // Cleared after the load, so the catalogue found below can only have been published by the
    // manager.
    LevelPrefabConfig::instance.reset();
    obj->SetActive(true);
    EXPECT_EQ(LevelPrefabConfig::instance.get(), catalogue);
    EXPECT_EQ(GameResConfigManager::instance.get(), manager);
}

TEST_F(LevelProps, GizmoMarksDrawOnlyWithTheOverlayOn) {
    auto* parent = world().Create("parent");
    parent->transform()->SetPosition(engine::Vector3(5, 0, 0));
    // The parent stands at x 5, so a point that ends up at (1, 2, 3) in the world shows that the
    // argument is a world position, not an offset.
    engine::SceneObject* point = GizmosHelper::CreateGizmoPoint(parent->transform(), engine::Vector3(1, 2, 3));
    ASSERT_NE(point->GetComponent<GizmosPoint>(), nullptr);
    EXPECT_EQ(point->transform()->parent(), parent->transform());
    EXPECT_EQ(point->transform()->position(), engine::Vector3(1, 2, 3));
    world().Create("dir")->AddComponent<DirGizmo>();
    world().Step();
    EXPECT_TRUE(engine::DebugDraw::Lines().empty());
    engine::DebugDraw::SetEnabled(true);
    world().Step();
    // Looks for a red line from the origin one unit along z, the forward mark of the DirGizmo
    // object.
    bool forwardLine = false;
    for (const auto& l : engine::DebugDraw::Lines())
        forwardLine |= l.start == engine::Vector3(0, 0, 0) && l.end == engine::Vector3(0, 0, 1) &&
                       l.color.r == 1.0f && l.color.g == 0.0f;
    EXPECT_TRUE(forwardLine);
    EXPECT_GT(engine::DebugDraw::Lines().size(), 2u);
    // The overlay switch is static and would otherwise stay on after this test.
    engine::DebugDraw::SetEnabled(false);
}

}  // namespace
