#include "fx/debug_object.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/testing/test_world.h"
#include "fx/thread_helper.h"

namespace {

using engine::testing::TestWorld;

class DebugObjectTest : public ::testing::Test {
protected:
    TestWorld world;
    DebugObject* Panel() {
        auto* panel = world.Create("DebugObject")->AddComponent<DebugObject>();
        world.Step();
        return panel;
    }
    void Dispatcher() {
        world.Create("ThreadHelper")->AddComponent<ThreadHelper>();
        world.Step();
    }
};

TEST_F(DebugObjectTest, WithoutPanelLogIsDropped) {
    DebugObject::Log("nobody");
    auto* panel = Panel();
    EXPECT_TRUE(panel->MessageList().empty());
    EXPECT_EQ(DebugObject::instance.get(), panel);
}

TEST_F(DebugObjectTest, ShowsTheLastFifteenEachOnItsOwnLine) {
    Dispatcher();
    DebugObject* panel = Panel();
    for (int i = 1; i <= 16; ++i)
        DebugObject::Log(fmt::format("m{}", i));
    EXPECT_EQ(panel->debugText, "") << "only the main thread's frame step shows it";
    std::string want;
    for (int i = 2; i <= 16; ++i)
        want += fmt::format("\nm{}", i);
    EXPECT_EQ(panel->debugTextString(), want);
    world.Step();
    EXPECT_EQ(panel->debugText, want);
    EXPECT_EQ(panel->MessageList().size(), 15u);
    EXPECT_EQ(panel->MessageList().front(), "m2");
}

TEST_F(DebugObjectTest, WithoutDispatcherTheTextIsNeverShown) {
    DebugObject* panel = Panel();
    panel->ShowLog("hello");
    world.Step(2);
    EXPECT_EQ(panel->debugTextString(), "\nhello");
    EXPECT_EQ(panel->debugText, "");
    panel->ShowMessage();
    EXPECT_EQ(panel->debugText, "\nhello");
}

TEST_F(DebugObjectTest, LaterCopyRemovesItself) {
    DebugObject* first = Panel();
    engine::Ref<engine::SceneObject> copy = world.Create("DebugObject (copy)");
    copy->AddComponent<DebugObject>();
    world.Step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(DebugObject::instance.get(), first);
}

TEST_F(DebugObjectTest, MessagesFromSeveralThreads) {
    Dispatcher();
    DebugObject* panel = Panel();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                DebugObject::Log(fmt::format("t{}:{}", t, i));
        });
    for (int i = 0; i < 20; ++i)
        world.Step();
    for (auto& th : threads)
        th.join();
    world.Step();
    auto list = panel->MessageList();
    ASSERT_EQ(list.size(), 15u);
    std::string want;
    for (auto& m : list)
        want += fmt::format("\n{}", m);
    EXPECT_EQ(panel->debugText, want);
}

TEST_F(DebugObjectTest, PanelDestroyedBeforeItsQueuedShow) {
    Dispatcher();
    DebugObject* panel = Panel();
    panel->ShowLog("late");
    world.engine().DestroyImmediate(panel->gameObject());
    EXPECT_FALSE(DebugObject::instance);
    world.Step();  // the queued ShowMessage finds no panel
    DebugObject::Log("dropped");
}

}  // namespace
