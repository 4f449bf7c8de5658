// Frame-time measurement of the windowed run loop, with a made-up window
// backend whose times are known: where each part of a frame lands, and the
// summary figures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/timed_render_backend.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(Summarize, MeanNearestRankP99AndMax) {
    // An empty list gives zeros. With so few values the 99th percentile is the largest one: for
    // three values the rank is 0.99 * 3 = 2.97, rounded up to 3.
    const struct {
        std::vector<double> values;
        TimeSummary want;
    } cases[] = {
        {{}, {0, 0, 0}},
        {{5}, {5, 5, 5}},
        {{3, 1, 2}, {2, 3, 3}},
    };
    for (const auto& c : cases) {
        const TimeSummary s = Summarize(c.values);
        EXPECT_DOUBLE_EQ(s.mean, c.want.mean);
        EXPECT_DOUBLE_EQ(s.p99, c.want.p99);
        EXPECT_DOUBLE_EQ(s.max, c.want.max);
    }
    // 200 values 1..200: the 99th percentile is the 198th, not the maximum.
    std::vector<double> v;
    // Filled from high to low, so the right answer cannot come from taking values in the order
    // given. The rank is 0.99 * 200 = 198.
    for (int i = 200; i >= 1; --i)
        v.push_back(i);
    const TimeSummary s = Summarize(v);
    EXPECT_DOUBLE_EQ(s.mean, 100.5);
    EXPECT_DOUBLE_EQ(s.p99, 198.0);
    EXPECT_DOUBLE_EQ(s.max, 200.0);
}

/// A window that takes 2 ms to show a frame, then waits 3 ms for pacing.
class SlowWindow : public PlatformBackend {
public:
    // Never asks to quit, so the run ends at its frame limit.
    bool PumpEvents() override { return true; }
    void Present() override {
        std::this_thread::sleep_for(2ms);
        std::this_thread::sleep_for(3ms);
    }
    [[nodiscard]] int width() const override { return 8; }
    [[nodiscard]] int height() const override { return 8; }
    // A fixed figure rather than a measured one, so the recorded wait can be compared exactly. If
    // the sleeps overrun, the excess counts as swap time.
    [[nodiscard]] double lastPresentWaitSeconds() const override { return 0.003; }
};

TEST(FrameStats, EachFrameIsSplitIntoStepRenderBackendSwapAndWait) {
    Engine engine;
    // 1 ms of game work and 4 ms of render phase per frame, 1.5 ms of which "in the backend".
    engine.AddHook(Phase::AfterFrameSteps, [] { std::this_thread::sleep_for(1ms); });
    engine.AddHook(Phase::Render, [] { std::this_thread::sleep_for(4ms); });
    FrameStats stats(0);
    // Replaces a real timed backend: each frame is told that 1.5 ms of its step was spent there.
    stats.takeBackendSeconds = [] { return 0.0015; };
    SlowWindow window;
    RunStats run = RunWindowed(engine, window, 6, &stats);
    ASSERT_EQ(run.frames, 6);
    ASSERT_EQ(stats.frames().size(), 6u);
    for (const FrameTimes& t : stats.frames()) {
        EXPECT_GE(t.render, 0.004);
        // The render phase is part of the step, so the step holds its 4 ms plus the 1 ms hook.
        EXPECT_GE(t.step, t.render + 0.001);
        EXPECT_DOUBLE_EQ(t.backend, 0.0015);
        EXPECT_DOUBLE_EQ(t.engineWork(), t.step - 0.0015);
        EXPECT_DOUBLE_EQ(t.wait, 0.003);
        // Present takes at least 5 ms, of which 3 ms are reported as waiting; that leaves about 2
        // ms, checked with half a millisecond to spare.
        EXPECT_GE(t.swap, 0.0015);
        // The parts must not overlap, so their sum cannot exceed the frame; the tiny allowance is
        // for floating-point rounding.
        EXPECT_GE(t.frame, t.events + t.step + t.swap + t.wait - 1e-9);
        EXPECT_LT(t.frame, t.events + t.step + t.swap + t.wait + 0.015) << "nothing else takes time";
    }
    // The measuring hooks leave with the run (they point into it; the sanitizer build would see them).
    engine.Step(0.02f);
    // A step outside the run adds no seventh entry.
    EXPECT_EQ(stats.frames().size(), 6u);
}

TEST(FrameStats, TheReportLeavesTheWarmUpOutAndNamesEverySeries) {
    // One warm-up frame: the slow first one is kept out of the summaries but still named in the
    // report.
    FrameStats stats(1);
    stats.takeBackendSeconds = [] { return 0.0; };
    FrameTimes first;
    first.frame = 0.5;
    first.step = 0.4;
    stats.Add(first);
    // Ten equal frames make mean, 99th percentile and maximum the same, so each row's text is
    // known in advance.
    for (int i = 0; i < 10; ++i) {
        FrameTimes t;
        t.step = 0.002;
        t.backend = 0.0005;
        t.frame = 0.016;
        t.wait = 0.01;
        stats.Add(t);
    }
    const TimeSummary step = stats.Of([](const FrameTimes& t) { return t.step; });
    EXPECT_DOUBLE_EQ(step.max, 0.002) << "the first frame is left out";
    const std::string report = stats.Report();
    EXPECT_NE(report.find("10 frames measured"), std::string::npos) << report;
    EXPECT_NE(report.find("frame 1 took 500.00 ms"), std::string::npos) << report;
    for (const char* row : {"engine", "step", "render", "backend", "swap", "wait", "busy", "frame"})
        EXPECT_NE(report.find(std::string("frame-stats: ") + row + " "), std::string::npos) << row;
    // Engine time is the step less the backend: 2.0 - 0.5 = 1.5 ms.
    EXPECT_NE(report.find("engine           1.500     1.500     1.500"), std::string::npos) << report;
    // From the mean frame time: 1 / 0.016 s = 62.5.
    EXPECT_NE(report.find("62.5 frames per second"), std::string::npos) << report;
    EXPECT_EQ(report.find("not timed"), std::string::npos) << report;
    EXPECT_NE(report.find("backend          0.500"), std::string::npos) << report;
}

TEST(FrameStats, AnUntimedBackendIsSaidSoInsteadOfShowingZero) {
    // takeBackendSeconds stays unset, which is what marks the backend as untimed. Nothing can be
    // subtracted, so the engine row shows the full 2 ms step.
    FrameStats stats(0);
    FrameTimes t;
    t.step = 0.002;
    stats.Add(t);
    const std::string report = stats.Report();
    EXPECT_NE(report.find("backend              -         -         -  not timed"), std::string::npos)
        << report;
    EXPECT_NE(report.find("engine           2.000"), std::string::npos) << report;
}

/// Counts the calls that reach it; drawing takes 2 ms.
class CountingBackend : public RenderBackend {
public:
    int calls = 0;
    [[nodiscard]] const char* name() const override { return "counting"; }
    void BeginFrame(int, int) override { ++calls; }
    void Clear(RenderTexture*, const RectInt&, bool, bool, Color) override { ++calls; }
    void Draw(RenderTexture*, const CameraState&, const std::vector<DrawItem>&) override {
        ++calls;
        std::this_thread::sleep_for(2ms);
    }
    void DrawOverlay(RenderTexture*, const std::vector<DrawItem>&) override { ++calls; }
    void Blit(Texture*, RenderTexture*, Material*, int) override { ++calls; }
    bool ReadPixels(RenderTexture*, const RectInt&, std::vector<Color32>& out) override {
        ++calls;
        // One pixel with four different channels, so the caller can tell that the data came
        // through in order.
        out.assign(1, Color32{1, 2, 3, 4});
        return true;
    }
    void ReleaseTarget(RenderTexture*) override { ++calls; }
    void EndFrame() override { ++calls; }
};

TEST(TimedRenderBackend, PassesEveryCallOnAndAddsUpTheTimeInside) {
    // The test keeps its own share of the inner backend so it can read the count after handing it
    // to the wrapper.
    auto inner = std::make_shared<CountingBackend>();
    TimedRenderBackend timed(inner);
    EXPECT_STREQ(timed.name(), "counting");
    timed.BeginFrame(4, 4);
    timed.Clear(nullptr, {0, 0, 4, 4}, true, true, Color::black());
    timed.Draw(nullptr, CameraState{}, {});
    timed.DrawOverlay(nullptr, {});
    timed.Blit(nullptr, nullptr, nullptr, -1);
    std::vector<Color32> px;
    EXPECT_TRUE(timed.ReadPixels(nullptr, {0, 0, 1, 1}, px));
    ASSERT_EQ(px.size(), 1u);
    EXPECT_EQ(px[0].b, 3);
    timed.ReleaseTarget(nullptr);
    timed.EndFrame();
    // One for each forwarded call from BeginFrame to EndFrame; name() is not counted.
    EXPECT_EQ(inner->calls, 8);
    const double s = timed.TakeSeconds();
    // Draw alone sleeps for 2 ms, which sets the floor.
    EXPECT_GE(s, 0.002);
    // Only a loose ceiling: on a loaded machine the calls' own sleeps overrun by tens of milliseconds.
    EXPECT_LT(s, 2.0);
    EXPECT_EQ(timed.TakeSeconds(), 0.0) << "taking starts the count afresh";
}

}  // namespace
}  // namespace engine
