/*
 * Checks callbacks that run after a delay or in a loop. DelayCall and LoopCall find or add a
 * FuctionDelayRun component on the object and append an entry to its list. Each frame the
 * component walks that list in order, adds the frame time to the entries and runs those that are
 * due; one-shot entries are then dropped and loops start again. A component that has been idle
 * long enough removes itself. Callbacks may change the list during the walk, and several tests
 * rely on exactly that.
 */
#include "core/fuction_delay_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;
using engine::testing::TestWorldOptions;

/// Steps until `done()` or `limit` steps; returns the step on which it became true (0: never).
int StepUntil(TestWorld& world, const std::function<bool()>& done, int limit) {
    for (int step = 1; step <= limit; ++step) {
        world.Step();
        if (done()) return step;
    }
    return 0;
}

// One timing example: the frame time, the delay asked for, and the step, counted from 1, on which
// the callback must run.
struct DelayCase {
    float frame;
    float delay;
    int step;
};

class DelayAtFrameTime : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayAtFrameTime, RunsOnTheStepWhereTheFloatSumReachesTheDelay) {
    const DelayCase c = GetParam();
    TestWorldOptions o;
    o.frameTime = c.frame;
    TestWorld world(o);
    engine::SceneObject* obj = world.Create("Holder");
    int runs = 0;
    FuctionDelayRun* holder = FuctionDelayRun::DelayCall(obj, c.delay, [&] { ++runs; });
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(obj->GetComponent<FuctionDelayRun>(), holder);
    EXPECT_EQ(runs, 0) << "never inside DelayCall";
    // The limit lies 20 steps past the expected one, so a late callback is reported with its real
    // step and not just as 0.
    EXPECT_EQ(StepUntil(
                  world, [&] { return runs > 0; }, c.step + 20),
              c.step);
    // Many further frames show that a one-shot call does not repeat.
    world.Step(30);
    EXPECT_EQ(runs, 1);
}

// 6 x 0.25 is exactly 1.5. A delay of 0 still waits for the first step, since DelayCall itself
// runs nothing. Three float sums of 0.1 are not below the float 0.3, so that case needs no extra
// step.
INSTANTIATE_TEST_SUITE_P(FuctionDelayRun, DelayAtFrameTime,
                         ::testing::Values(DelayCase{0.25f, 1.5f, 6},
                                           // 75 float sums of 0.02 fall just short of 1.5
                                           DelayCase{0.02f, 1.5f, 76}, DelayCase{0.02f, 0.0f, 1},
                                           DelayCase{0.1f, 0.3f, 3}));

class DelayRun : public ::testing::Test {
protected:
    TestWorld world;
    std::vector<std::string> log;
    std::function<void()> Note(std::string s) {
        // The text is captured by value because the callback runs long after Note has returned.
        return [this, s] { log.push_back(s); };
    }
};

TEST_F(DelayRun, CallsRunInOrderAndTheComponentGoesFiveSecondsAfterTheLast) {
    world.SetFrameTime(0.25f);
    engine::SceneObject* obj = world.Create("Holder");
    // Added first but due last, so the log shows that the time due decides and that the order of
    // adding only settles ties.
    FuctionDelayRun::DelayCall(obj, 2.0f, Note("two"));
    FuctionDelayRun::DelayCall(obj, 1.0f, Note("one"));
    FuctionDelayRun::DelayCall(obj, 1.0f, Note("one-b"));  // due in the same frame: order added
    world.Step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "one-b"}));
    world.Step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "one-b", "two"}));
    // The three calls share one component; otherwise their order within a frame would depend on
    // the order of the components.
    EXPECT_EQ(obj->GetComponents<FuctionDelayRun>().size(), 1u);
    world.Step(19);  // 4.75 s after the last call
    EXPECT_NE(obj->GetComponent<FuctionDelayRun>(), nullptr);
    world.Step(1);  // 5 s
    EXPECT_EQ(obj->GetComponent<FuctionDelayRun>(), nullptr);
    // A later call simply adds a new holder.
    FuctionDelayRun::DelayCall(obj, 0.0f, Note("again"));
    world.Step();
    EXPECT_EQ(log.back(), "again");
}

TEST_F(DelayRun, HolderWithoutCallsGoesAfterThreeSeconds) {
    world.SetFrameTime(0.5f);
    engine::SceneObject* obj = world.Create("Holder");
    obj->AddComponent<FuctionDelayRun>();
    // 5 x 0.5 = 2.5 s is short of the 3 s that a component without calls is given, and the sixth
    // step reaches it.
    world.Step(5);
    EXPECT_NE(obj->GetComponent<FuctionDelayRun>(), nullptr);
    world.Step(1);
    EXPECT_EQ(obj->GetComponent<FuctionDelayRun>(), nullptr);
    // Kept when not self-removing.
    auto* keep = obj->AddComponent<FuctionDelayRun>();
    // With this off, the component stays for 20 x 0.5 = 10 s, well past both idle limits.
    keep->DestroyOnCallDone = false;
    world.Step(20);
    EXPECT_EQ(obj->GetComponent<FuctionDelayRun>(), keep);
}

TEST_F(DelayRun, LoopRunsUntilClearedOrDestroyed) {
    // The float 0.05 is exactly half of the float 0.1, so the loop is due on each second frame: 20
    // frames give 10 runs.
    world.SetFrameTime(0.05f);
    engine::SceneObject* a = world.Create("A");
    engine::SceneObject* b = world.Create("B");
    int ra = 0, rb = 0;
    FuctionDelayRun::LoopCall(a, 0.1f, [&] { ++ra; });
    FuctionDelayRun::LoopCall(b, 0.1f, [&] { ++rb; });
    world.Step(20);  // 1 s: every other frame
    EXPECT_EQ(ra, 10);
    EXPECT_EQ(rb, 10);
    // Two ways to stop a loop, one for each object: clearing its calls and destroying its owner.
    // Neither counter may move afterwards.
    FuctionDelayRun::ClearDelayCall(a);
    world.engine().Destroy(b);
    world.Step(20);
    EXPECT_EQ(ra, 10);
    EXPECT_EQ(rb, 10);
}

TEST_F(DelayRun, LoopDropsTheOvershootOfTheFrameThatRanIt) {
    world.SetFrameTime(0.3f);
    engine::SceneObject* obj = world.Create("Holder");
    std::vector<int> frames;
    int frame = 0;
    FuctionDelayRun::LoopCall(obj, 0.5f, [&] { frames.push_back(frame); });
    // Assigns the outer variable and does not declare a new one, because the callback reads it by
    // reference to note the frame it ran in.
    for (frame = 1; frame <= 8; ++frame)
        world.Step();
    // 0.6 >= 0.5 on frame 2, wait restarts from 0 (the 0.1 is dropped): frames 2, 4, 6, 8.
    EXPECT_EQ(frames, (std::vector<int>{2, 4, 6, 8}));
}

TEST_F(DelayRun, InactiveHolderDoesNotAdvance) {
    world.SetFrameTime(0.25f);
    engine::SceneObject* parent = world.Create("Parent");
    engine::SceneObject* obj = world.Create("Holder", parent);
    int runs = 0;
    FuctionDelayRun::DelayCall(obj, 1.0f, [&] { ++runs; });
    // Two steps spend 0.5 s of the delay. The ten inactive ones would add 2.5 s but must not
    // count, so after the parent is active again one step makes 0.75 s and the next reaches 1 s.
    world.Step(2);
    parent->SetActive(false);
    world.Step(10);
    EXPECT_EQ(runs, 0);
    parent->SetActive(true);
    world.Step(1);
    EXPECT_EQ(runs, 0);
    world.Step(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayRun, ClearDelayCallWithoutTheComponentDoesNothing) {
    engine::SceneObject* obj = world.Create("Plain");
    FuctionDelayRun::ClearDelayCall(obj);
    FuctionDelayRun::ClearDelayCall(nullptr);
    EXPECT_EQ(obj->GetComponent<FuctionDelayRun>(), nullptr);
    // Without an object there is nothing to hold the call, so null comes back and callers have to
    // allow for it.
    EXPECT_EQ(FuctionDelayRun::DelayCall(nullptr, 1.0f, [] {}), nullptr);
}

TEST_F(DelayRun, CallbackThatClearsItsOwnObjectsCallsEndsTheWalk) {
    engine::SceneObject* obj = world.Create("Holder");
    // All three entries are due in the first step. This callback empties the list while it is
    // being walked, so the walk has to stop there without running or touching the entries that
    // followed.
    FuctionDelayRun::DelayCall(obj, 0.0f, [&] {
        log.push_back("clearer");
        FuctionDelayRun::ClearDelayCall(obj);
    });
    FuctionDelayRun::DelayCall(obj, 0.0f, Note("after"));
    FuctionDelayRun::LoopCall(obj, 0.0f, Note("loop"));
    world.Step(3);
    EXPECT_EQ(log, std::vector<std::string>{"clearer"});
    EXPECT_TRUE(obj->GetComponent<FuctionDelayRun>()->delayCalls.empty());
}

TEST_F(DelayRun, CallsAddedByACallbackAdvanceInTheSameWalk) {
    engine::SceneObject* obj = world.Create("Holder");
    // New entries land at the end of the list being walked, so the walk must look at the list's
    // current length and not at the one it started with.
    FuctionDelayRun::DelayCall(obj, 0.0f, [&] {
        log.push_back("first");
        FuctionDelayRun::DelayCall(obj, 0.0f, Note("added now"));
        FuctionDelayRun::DelayCall(obj, 0.03f, Note("added later"));
    });
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added now"}));
    world.Step();
    EXPECT_EQ(log.back(), "added later");  // advanced 0.02 in the first walk, 0.02 in this one
    EXPECT_EQ(log.size(), 3u);
}

/// Runs a callback in LateUpdate, after every Update of the frame.
class Late : public engine::Behaviour {
public:
    std::function<void()> fn;
    void LateUpdate() override {
        if (fn) fn();
    }
};

TEST_F(DelayRun, CallAddedWhileTheHolderIsBeingRemovedIsNotLost) {
    world.SetFrameTime(0.5f);
    engine::SceneObject* obj = world.Create("Holder");
    auto* old = obj->AddComponent<FuctionDelayRun>();
    old->DestroyTime = 0.1f;  // asks to be removed on its next Update
    auto* late = world.Create("Late")->AddComponent<Late>();
    // LateUpdate falls between the component's request to be removed and its actual removal at the
    // frame's end. A lookup in that gap still finds the old component, and a call added to it
    // would vanish with it, so DelayCall has to pick or add another.
    late->fn = [&] {
        if (old->state().destroyPending && log.empty()) {
            FuctionDelayRun::DelayCall(obj, 0.0f, Note("kept"));
            late->fn = nullptr;
        }
    };
    world.Step(3);
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
}

TEST_F(DelayRun, OneDelayCallDirectly) {
    int runs = 0;
    OneDelayCall once([&] { ++runs; }, 1.0f);
    once.Invoke();  // runs at once, the wait untouched
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(once.DelayTime.GetLeftTime(), 0.0f);
    // The two halves make exactly 1 s, so the entry runs a second time, counted with the direct
    // Invoke above.
    once.Update(0.5f);
    once.Update(0.5f);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(once.IsRemoved);
    // The callback is let go after its timed run, which frees what it captured; the entry is
    // marked as removed and ignores later updates.
    EXPECT_FALSE(once.call);
    once.Update(5.0f);
    EXPECT_EQ(runs, 2);
}

}  // namespace
