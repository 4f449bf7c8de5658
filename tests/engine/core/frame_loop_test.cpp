/*
 * Checks the frame loop: how many physics steps a frame takes, the order of the phase hooks, when
 * coroutines resume or end, and how an asynchronous scene load moves on. A test world advances by
 * a fixed time on each Step, so the tests can name the exact frame or step count they expect.
 * Components count or log what happens to them, and the tests read that back between steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/scene_manager.h"
#include "engine/core/async_operation.h"
#include "engine/core/coroutine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

class StepCounter : public Behaviour {
public:
    long long steps = 0;
    float lastDelta = 0;
    void FixedUpdate() override {
        ++steps;
        lastDelta = Time::deltaTime();
    }
};

}  // namespace

// Each case gets its own world, so no leftover time or count passes from one frame time to the
// next. The steps of one frame are the growth of the counter across a single Step call.
TEST(FrameLoop, PhysicsStepCadenceOverTenThousandFrames) {
    struct Case {
        float frameTime;
        int minPerFrame, maxPerFrame;
    };
    // The bounds come from frame time over the 0.02 s step: 0.05 s holds 2.5 steps, so frames take
    // 2 or 3, while 0.01 s holds half a step, so some frames take none.
    const Case cases[] = {{0.02f, 1, 1}, {1.0f / 60.0f, 0, 1}, {0.05f, 2, 3}, {0.01f, 0, 1}};
    for (const Case& c : cases) {
        engine::testing::TestWorld world(engine::testing::TestWorldOptions(c.frameTime));
        auto* counter = world.Create("C")->AddComponent<StepCounter>();
        long long prev = 0;
        // Both start outside the expected range, so the first frame replaces them.
        int minSeen = 99, maxSeen = -1;
        for (int f = 0; f < 10000; ++f) {
            world.Step();
            int n = static_cast<int>(counter->steps - prev);
            prev = counter->steps;
            minSeen = std::min(minSeen, n);
            maxSeen = std::max(maxSeen, n);
        }
        // Exact total: floor(frames * frameTime / step), computed in double from the same floats.
        long long expected = static_cast<long long>(
            std::floor(10000.0 * static_cast<double>(c.frameTime) / static_cast<double>(0.02f) + 1e-6));
        EXPECT_EQ(counter->steps, expected) << c.frameTime;
        EXPECT_EQ(minSeen, c.minPerFrame) << c.frameTime;
        EXPECT_EQ(maxSeen, c.maxPerFrame) << c.frameTime;
        EXPECT_FLOAT_EQ(counter->lastDelta, 0.02f);  // deltaTime inside a step is the fixed step
    }
}

TEST(FrameLoop, AtMostEightStepsPerFrame) {
    // A 1 s frame has room for 50 steps of 0.02 s, so the limit of 8 decides the count.
    engine::testing::TestWorld world(engine::testing::TestWorldOptions(1.0f));
    auto* counter = world.Create("C")->AddComponent<StepCounter>();
    world.Step();
    EXPECT_EQ(counter->steps, 8);
    world.Step();
    EXPECT_EQ(counter->steps, 16);  // the backlog is dropped, not carried
}

TEST(FrameLoop, HooksRunInFrameOrder) {
    engine::testing::TestWorld world;
    std::vector<std::string> order;
    auto add = [&](Phase p, const char* name) {
        world.engine().AddHook(p, [&order, name] { order.push_back(name); });
    };
    // The hooks are added in exactly the reverse of the expected order, so the phase, not the
    // order of adding, must decide when each one runs.
    add(Phase::EndOfFrame, "end");
    add(Phase::Render, "render");
    add(Phase::AfterFrameSteps, "after");
    add(Phase::CameraBrain, "brain");
    add(Phase::Tweens, "tweens");
    add(Phase::PhysicsContacts, "contacts");
    add(Phase::PhysicsSimulate, "simulate");
    add(Phase::UIEvents, "ui");
    add(Phase::Input, "input");
    world.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "ui", "simulate", "contacts", "tweens", "brain",
                                               "after", "render", "end"}));
}

namespace {
class Routines : public Behaviour {
public:
    std::vector<std::string> log;
    // Each entry carries the frame number, which shows both that a wait ended and in which frame.
    // The end-of-frame wait finishes in the same frame as the timed wait before it.
    Coroutine Waits() {
        log.push_back("first@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.1f};
        log.push_back("seconds@" + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame{};
        log.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Coroutine Throws() {
        // The wait moves the throw out of StartCoroutine, which runs the first part at once, and
        // into a later frame run by the loop.
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
};
}  // namespace

TEST(FrameLoop, CoroutinesWaitAndEndWithTheirOwner) {
    engine::testing::TestWorld world;
    SceneObject* o = world.Create("R");
    auto* r = o->AddComponent<Routines>();
    world.Step();  // frame 1
    r->StartCoroutine(r->Waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"first@1"}));  // first step runs inside the call
    world.Step(8);
    // 0.1 s after frame 2's time (0.04): the float sum of seven 0.02 frames stays just
    // below 0.14, so the wait ends on frame 8.
    EXPECT_EQ(r->log, (std::vector<std::string>{"first@1", "next@2", "seconds@8", "end@8"}));

    log::Capture cap;
    r->StartCoroutine(r->Throws());
    world.Step(2);
    EXPECT_TRUE(cap.Contains("routine broke"));

    r->log.clear();
    r->StartCoroutine(r->Waits());
    o->SetActive(false);  // ends the routine
    o->SetActive(true);
    // Ten frames are 0.2 s, long enough for every wait in the routine, so the single entry shows
    // that reactivating the object does not resume it.
    world.Step(10);
    EXPECT_EQ(r->log, (std::vector<std::string>{"first@11"}));
}

TEST(FrameLoop, AsyncSceneLoadHoldsAtNinetyPercentUntilAllowed) {
    engine::testing::TestWorld world;
    ASSERT_TRUE(SceneManager::Exists("Start")) << "resources/scenes/Start.json";
    SceneObject* kept = world.Create("Kept");
    world.engine().DontDestroyOnLoad(kept);
    SceneObject* dropped = world.Create("Dropped");
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // raw pointer to the dropped object would dangle.
    Ref<SceneObject> keptRef(kept), droppedRef(dropped);
    auto op = SceneManager::LoadSceneAsync("Start");
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);  // nothing happens inside the call
    float last = 0.0f;
    // Twenty frames let the load go as far as it can without permission; progress must not fall on
    // the way.
    for (int i = 0; i < 20; ++i) {
        world.Step();
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // The old scene stays whole while the load is held; its objects go only when the new scene is
    // activated.
    EXPECT_TRUE(droppedRef);
    op->allowSceneActivation = true;
    EXPECT_FALSE(op->isDone());  // not inside the setter
    EXPECT_TRUE(droppedRef);
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(droppedRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Start");
}

TEST(FrameLoop, UnknownSceneLogsAndNeverReachesNinety) {
    engine::testing::TestWorld world;
    log::Capture cap;
    // An unknown name still yields an operation that can be polled, but it is not done after ten
    // frames.
    auto op = SceneManager::LoadSceneAsync("NoSuchScene");
    world.Step(10);
    EXPECT_LT(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(cap.Contains("NoSuchScene"));
}

namespace {
class Loader : public Behaviour {
public:
    bool done = false;
    // Stays at -1 until the coroutine has resumed.
    int resumedAt = -1;
    Coroutine Load() {
        auto op = SceneManager::LoadSceneAsync("Start");
        co_await op;
        // Read right after the wait, so the test learns whether the operation was already done
        // when the coroutine went on.
        done = op->isDone();
        resumedAt = Time::frameCount();
    }
};
}  // namespace

TEST(FrameLoop, CoroutineAwaitsAnAsyncOperation) {
    engine::testing::TestWorld world;
    SceneObject* keeper = world.Create("Keeper");
    // The load would otherwise destroy the keeper, and the coroutine would end with its owner
    // before it could resume.
    world.engine().DontDestroyOnLoad(keeper);
    auto* l = keeper->AddComponent<Loader>();
    l->StartCoroutine(l->Load());
    EXPECT_FALSE(l->done);
    world.Step(10);
    EXPECT_TRUE(l->done);
    EXPECT_GT(l->resumedAt, 1);
}
