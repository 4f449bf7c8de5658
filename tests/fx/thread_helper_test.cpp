/*
 * Checks how ThreadHelper carries callbacks to the thread that steps the frames. RunInMainThread
 * reaches the current instance, while the Add methods queue on a given helper; what is queued runs
 * inside world.Step(). The tests therefore queue callbacks, step, then compare what those
 * callbacks recorded. A helper has to live through one frame before it is the instance, so the
 * order of creating, stepping and queuing matters. The last two tests keep producer threads
 * queuing while the main thread steps.
 */
#include "fx/thread_helper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;
using V = std::vector<std::string>;

class ThreadHelperTest : public ::testing::Test {
protected:
    TestWorld world;
    V log;
    // The returned pointer does not own the component: it dangles once the game object is
    // destroyed.
    ThreadHelper* Install() {
        auto* helper = world.Create("ThreadHelper")->AddComponent<ThreadHelper>();
        world.Step();  // becomes the instance on its first frame
        return helper;
    }
};

TEST_F(ThreadHelperTest, WithoutDispatcherCallbacksAreDropped) {
    ThreadHelper::RunInMainThread([&] { log.push_back("none"); });
    auto* helper = world.Create("ThreadHelper")->AddComponent<ThreadHelper>();
    // The component exists by now, but without a frame the instance is still null, so this one is
    // lost as well.
    ThreadHelper::RunInMainThread([&] { log.push_back("before first frame"); });
    EXPECT_FALSE(ThreadHelper::instance);
    world.Step();
    EXPECT_EQ(ThreadHelper::instance.get(), helper);
    // Extra frames tell dropped callbacks from merely delayed ones.
    world.Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(helper->IsNeedCheckUpdate());

    ThreadHelper::RunInMainThread([&] { log.push_back("after"); });
    EXPECT_TRUE(helper->IsNeedCheckUpdate());
    EXPECT_TRUE(log.empty()) << "not run inside the call";
    world.Step();
    EXPECT_EQ(log, V{"after"});
    EXPECT_FALSE(helper->IsNeedCheckUpdate());

    world.engine().DestroyImmediate(helper->gameObject());
    // The instance is cleared by the destruction itself, with no frame in between. `helper`
    // dangles from here on, so the rest goes through the static call.
    EXPECT_FALSE(ThreadHelper::instance);
    ThreadHelper::RunInMainThread([&] { log.push_back("gone"); });
    world.Step();
    EXPECT_EQ(log, V{"after"});
}

TEST_F(ThreadHelperTest, CallbacksFromAnotherThreadRunInOrderInOneFrame) {
    Install();
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    std::thread producer([&] {
        // `s` is captured by value because the callbacks run after the loop has ended; the
        // literals it points to outlive them.
        for (const char* s : {"a", "b", "c"})
            ThreadHelper::RunInMainThread([&, s] {
                if (std::this_thread::get_id() != mainId) ++offMain;
                log.push_back(s);
            });
    });
    // Joining first puts all three callbacks in the queue before the single step, so one frame has
    // to run them all.
    producer.join();
    world.Step();
    EXPECT_EQ(log, (V{"a", "b", "c"}));
    EXPECT_EQ(offMain.load(), 0);
}

TEST_F(ThreadHelperTest, PlainBeforeStringAndCallbacksQueuedDuringThePassRunInIt) {
    ThreadHelper* helper = Install();
    // Queued first, yet it runs after the plain callbacks: a frame empties the plain queue, then
    // the string queue.
    helper->AddRunINMainThreadWithMessage([&](const std::string& m) { log.push_back("msg:" + m); }, "x");
    helper->AddRunINMainThread([&] {
        log.push_back("plain1");
        helper->AddRunINMainThread([&] { log.push_back("plain-queued-by-plain"); });
    });
    helper->AddRunINMainThreadWithMessage(
        [&](const std::string& m) {
            log.push_back("msg:" + m);
            helper->AddRunINMainThreadWithMessage([&](const std::string& s) { log.push_back("msg:" + s); },
                                                  "queued-by-msg");
            // The plain pass of this frame is over when "y" runs, so this entry is left for the
            // next one.
            helper->AddRunINMainThread([&] { log.push_back("plain-queued-by-msg"); });
        },
        "y");
    helper->AddRunINMainThread(nullptr);  // empty entries are skipped
    world.Step();
    EXPECT_EQ(log, (V{"plain1", "plain-queued-by-plain", "msg:x", "msg:y", "msg:queued-by-msg"}));
    // A plain callback queued by a string one waits for the next frame, not forever.
    EXPECT_TRUE(helper->IsNeedCheckUpdate());
    world.Step();
    EXPECT_EQ(log.back(), "plain-queued-by-msg");
    EXPECT_EQ(log.size(), 6u);
    // A third frame shows that entries are removed once run: the log stays at 5 + 1 = 6.
    world.Step();
    EXPECT_EQ(log.size(), 6u);
    EXPECT_FALSE(helper->IsNeedCheckUpdate());
}

TEST_F(ThreadHelperTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    Install();
    // Has to exist before the step, since the exception is caught and logged inside it.
    engine::log::Capture capture;
    ThreadHelper::RunInMainThread([&] { log.push_back("1"); });
    ThreadHelper::RunInMainThread([] { throw std::runtime_error("boom"); });
    ThreadHelper::RunInMainThread([&] { log.push_back("3"); });
    world.Step();
    EXPECT_EQ(log, (V{"1", "3"}));
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(ThreadHelperTest, LaterCopyRemovesItselfAndTheFirstSurvivesSceneChanges) {
    ThreadHelper* first = Install();
    EXPECT_EQ(first->gameObject()->scene(), world.engine().persistentScene());
    // Held by a Ref because the copy destroys itself during the step; the Ref then tests false
    // where a raw pointer would dangle.
    engine::Ref<engine::SceneObject> copy = world.Create("ThreadHelper (copy)");
    copy->AddComponent<ThreadHelper>();
    world.Step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(ThreadHelper::instance.get(), first);
}

TEST_F(ThreadHelperTest, ManyProducersEachCallbackExactlyOnceInProducerOrder) {
    Install();
    constexpr int kThreads = 4, kPerThread = 5000;
    // Written on the main thread only (the callbacks), read after the joins.
    std::vector<std::vector<int>> plainSeen(kThreads), msgSeen(kThreads);
    std::atomic<int> started{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            ++started;
            // Holds the producers back until all four have started, so that they compete for the
            // queue.
            while (started.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                ThreadHelper::RunInMainThread([&, t, i] { plainSeen[static_cast<size_t>(t)].push_back(i); });
                // Even values go through both queues: the plain callback runs on the main thread
                // and queues the string one. With 5000 per thread that gives 0, 2, ... 4998, so
                // 2500 entries with 2 * k at index k.
                if (i % 2 == 0) {
                    // A string callback carrying its own payload.
                    ThreadHelper::RunInMainThread([&, t, i] {
                        if (ThreadHelper* h = ThreadHelper::instance.get())
                            h->AddRunINMainThreadWithMessage(
                                [&, t](const std::string& m) {
                                    msgSeen[static_cast<size_t>(t)].push_back(std::stoi(m));
                                },
                                std::to_string(i));
                    });
                }
            }
        });
    }
    // The main thread keeps stepping frames while the producers add.
    std::thread stopper([&] {
        for (auto& p : producers)
            p.join();
        done = true;
    });
    int frames = 0;
    while (!done.load()) {
        world.Step();
        ++frames;
    }
    stopper.join();
    // Callbacks added after the loop's last step are still queued; these frames drain them.
    world.Step(3);
    for (int t = 0; t < kThreads; ++t) {
        const auto& p = plainSeen[static_cast<size_t>(t)];
        ASSERT_EQ(p.size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(p[static_cast<size_t>(i)], i) << "thread " << t;
        const auto& m = msgSeen[static_cast<size_t>(t)];
        ASSERT_EQ(m.size(), static_cast<size_t>(kPerThread / 2));
        for (int k = 0; k < kPerThread / 2; ++k)
            ASSERT_EQ(m[static_cast<size_t>(k)], 2 * k);
    }
    // Zero would mean the producers had finished before any frame ran alongside them.
    EXPECT_GT(frames, 0);
}

TEST_F(ThreadHelperTest, ProducersRacingTheDispatchersDestruction) {
    ThreadHelper* helper = Install();
    std::atomic<bool> stop{false};
    std::atomic<int> ran{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < 3; ++t)
        producers.emplace_back([&] {
            while (!stop.load())
                ThreadHelper::RunInMainThread([&] { ++ran; });
        });
    // Waits until one callback has run, so `after` can't be zero merely because of slow thread
    // starts. The bound makes a dispatcher that never delivers fail the test instead of hanging
    // it.
    for (int i = 0; i < 100000 && ran.load() == 0; ++i)
        world.Step();
    // The producers are still calling RunInMainThread here, which is the race under test.
    world.engine().DestroyImmediate(helper->gameObject());
    world.Step(5);
    // The producers go on queuing through the next five frames, so a callback that still got
    // through would raise `ran` above this value.
    const int after = ran.load();
    world.Step(5);
    stop = true;
    for (auto& p : producers)
        p.join();
    EXPECT_GT(after, 0);
    EXPECT_EQ(ran.load(), after);  // nothing runs once the dispatcher is gone
}

}  // namespace
