/*
 * Checks an on-screen log panel. Log hands a message to the current panel, which keeps the last
 * fifteen and joins them into one string, while the visible text is written later by the main
 * thread. That write is queued and run by a ThreadHelper during a frame step, so tests that expect
 * visible text call Dispatcher, then log, then step. Other cases cover threads logging at once, a
 * second panel, and panels or texts destroyed early.
 */
#include "fx/debug_object.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "fx/register_types.h"
#include "fx/thread_helper.h"

namespace {

using engine::testing::TestWorld;

class DebugObjectTest : public ::testing::Test {
protected:
    TestWorld world;
    /// A panel showing its messages in a UI text on a child, as the scene sets it up.
    DebugObject* Panel() {
        engine::SceneObject* obj = world.Create("DebugObject");
        // The text goes on a child and is linked before the first step, so the panel has it from
        // its first frame on.
        text = world.Create("Text", obj)->AddComponent<engine::Text>();
        auto* panel = obj->AddComponent<DebugObject>();
        panel->debugText = text;
        world.Step();
        return panel;
    }
    // Reads the fixture's own Ref, not the panel's, so it still works after a test clears
    // debugText. A destroyed text gives the fallback string.
    std::string Shown() const { return text ? text->text : "<no text>"; }
    engine::Ref<engine::Text> text;
    // Steps once, so that the helper is up before anything is queued.
    void Dispatcher() {
        world.Create("ThreadHelper")->AddComponent<ThreadHelper>();
        world.Step();
    }
};

TEST_F(DebugObjectTest, WithoutPanelLogIsDropped) {
    // There is no panel yet: the message must neither fail nor turn up in the panel made
    // afterwards.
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
    EXPECT_EQ(Shown(), "") << "only the main thread's frame step shows it";
    // Sixteen messages go into fifteen places: m1 falls out and m2 to m16 stay, each led by a
    // newline, the first one too.
    std::string want;
    for (int i = 2; i <= 16; ++i)
        want += fmt::format("\nm{}", i);
    EXPECT_EQ(panel->debugTextString(), want);
    world.Step();
    EXPECT_EQ(Shown(), want);
    EXPECT_EQ(panel->MessageList().size(), 15u);
    EXPECT_EQ(panel->MessageList().front(), "m2");
}

TEST_F(DebugObjectTest, WithoutDispatcherTheTextIsNeverShown) {
    DebugObject* panel = Panel();
    panel->ShowLog("hello");
    world.Step(2);
    EXPECT_EQ(panel->debugTextString(), "\nhello");
    EXPECT_EQ(Shown(), "");
    // Called directly, ShowMessage writes the text at once; only the queued route needs the
    // helper.
    panel->ShowMessage();
    EXPECT_EQ(Shown(), "\nhello");
}

TEST_F(DebugObjectTest, LaterCopyRemovesItself) {
    DebugObject* first = Panel();
    // Held by a Ref because the object destroys itself during the step, and a raw pointer could
    // not be checked after that.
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
    // The thread's number is captured by value, because the loop goes on changing t while the
    // threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                DebugObject::Log(fmt::format("t{}:{}", t, i));
        });
    // Frames run while the threads may still be logging, so queued shows and new messages can
    // overlap.
    for (int i = 0; i < 20; ++i)
        world.Step();
    for (auto& th : threads)
        th.join();
    // Messages may have arrived after the last of those frames. With the threads joined, one more
    // step brings the text level with the list.
    world.Step();
    auto list = panel->MessageList();
    ASSERT_EQ(list.size(), 15u);
    // Which fifteen remain depends on how the threads were scheduled, so the expected text is
    // built from the list itself.
    std::string want;
    for (auto& m : list)
        want += fmt::format("\n{}", m);
    EXPECT_EQ(Shown(), want);
}

TEST_F(DebugObjectTest, ShowMessageReplacesTheWholeText) {
    Dispatcher();
    DebugObject* panel = Panel();
    text->text = "set in the scene";
    panel->ShowLog("a");
    world.Step();
    EXPECT_EQ(Shown(), "\na");
    panel->ShowLog("b");
    world.Step();
    EXPECT_EQ(Shown(), "\na\nb");
}

TEST_F(DebugObjectTest, WithoutATextNothingIsShownAndNothingBreaks) {
    Dispatcher();
    DebugObject* panel = Panel();
    panel->debugText = nullptr;
    DebugObject::Log("no text set");
    world.Step();
    EXPECT_EQ(panel->debugTextString(), "\nno text set");
    EXPECT_EQ(Shown(), "");

    // The text destroyed under the panel: the Ref reads as none.
    panel->debugText = text;
    world.engine().DestroyImmediate(text->gameObject());
    DebugObject::Log("text gone");
    world.Step();
    EXPECT_FALSE(panel->debugText);
    // Both messages are kept, as the list does not depend on having a text to show them in.
    EXPECT_EQ(panel->MessageList().size(), 2u);
}

TEST_F(DebugObjectTest, TextIsSetInTheSceneTemplateAndFollowsCopies) {
    // Comes before the build, whose JSON names the DebugObject type.
    RegisterFxTypes();
    auto built = engine::BuildTemplateFromText("debug.json", R"({
      "kind": "template",
      "root": {"name": "DebugObject", "components": [{"type": "DebugObject", "debugText": "Panel/Text"}],
               "children": [{"name": "Panel", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}
    })");
    ASSERT_TRUE(built.errors.empty()) << built.errors.front();
    engine::Template tpl;
    // The template takes over the built objects, so built.root must not be used after the move.
    tpl.SetRoot(std::move(built.root));
    engine::SceneObject* obj = engine::Instantiate(&tpl);
    ASSERT_NE(obj, nullptr);
    auto* panel = obj->GetComponent<DebugObject>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->debugText);
    EXPECT_EQ(panel->debugText->transform(), obj->transform()->Find("Panel/Text"));

    // A copy of the panel's object points at the copy's own text.
    engine::SceneObject* copy = engine::Instantiate(obj);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<DebugObject>();
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->debugText);
    EXPECT_EQ(copied->debugText->transform(), copy->transform()->Find("Panel/Text"));

    Dispatcher();
    world.Step();  // the copy removes itself; the first becomes the panel
    EXPECT_EQ(DebugObject::instance.get(), panel);
    DebugObject::Log("from the template");
    world.Step();
    EXPECT_EQ(panel->debugText->text, "\nfrom the template");
}

TEST_F(DebugObjectTest, PanelDestroyedBeforeItsQueuedShow) {
    Dispatcher();
    DebugObject* panel = Panel();
    panel->ShowLog("late");
    world.engine().DestroyImmediate(panel->gameObject());
    // The Ref reads as none straight away, before another frame has run.
    EXPECT_FALSE(DebugObject::instance);
    world.Step();  // the queued ShowMessage finds no panel
    DebugObject::Log("dropped");
}

}  // namespace
