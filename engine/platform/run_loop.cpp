/*
 * Steps the engine frame by frame, either flat out with a fixed time or together with a window
 * backend, and tallies frames and times. Both ways mark the application as playing and clear an
 * old quit request first, then unmark it at the end. In a windowed run each Frame pumps events,
 * steps, presents and notes its timings. A frame's full length is known only when the next one
 * starts, so the timings wait in times_ until the next Frame or Finish adds them.
 */
#include "engine/platform/run_loop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/frame_stats.h"

namespace engine {

namespace {
using Clock = WindowedRun::Clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
}  // namespace

RunStats RunHeadless(Engine& engine, long long frames, float frameTime,
                     const std::function<bool(long long)>& afterFrame) {
    RunStats stats;
    Application::SetPlaying(true);
    Application::ResetQuit();
    auto start = Clock::now();
    // A negative count runs until a quit request or until afterFrame returns false.
    for (long long f = 0; (frames < 0 || f < frames) && !Application::quitRequested(); ++f) {
        auto t0 = Clock::now();
        engine.Step(frameTime);
        stats.maxFrameWallSeconds = std::max(stats.maxFrameWallSeconds, Seconds(Clock::now() - t0));
        ++stats.frames;
        stats.simulatedSeconds += frameTime;
        if (afterFrame && !afterFrame(f)) break;
    }
    stats.wallSeconds = Seconds(Clock::now() - start);
    Application::SetPlaying(false);
    return stats;
}

WindowedRun::WindowedRun(Engine& engine, PlatformBackend& backend, long long maxFrames,
                         FrameStats* frameStats, float fixedFrameTime)
    : engine_(engine),
      backend_(backend),
      maxFrames_(maxFrames),
      frameStats_(frameStats),
      fixedFrameTime_(fixedFrameTime) {
    Application::SetPlaying(true);
    Application::ResetQuit();
    if (frameStats_) {
        // Both hooks capture this, so they must be gone before the object is; Finish removes them,
        // at the latest from the destructor.
        firstHook_ = engine_.AddHook(
            Phase::Render, [this] { renderStart_ = Clock::now(); }, -(1 << 30));
        lastHook_ = engine_.AddHook(
            Phase::Render, [this] { renderEnd_ = Clock::now(); }, 1 << 30);
        if (frameStats_->takeBackendSeconds) frameStats_->takeBackendSeconds();
    }
    start_ = last_ = Clock::now();
}

WindowedRun::~WindowedRun() {
    if (!finished_) Finish();
}

bool WindowedRun::Frame() {
    if (finished_ || over_) return false;
    // A maxFrames_ of 0 ends the run before its first frame; a negative one sets no limit.
    if (Application::quitRequested() || (maxFrames_ >= 0 && stats_.frames >= maxFrames_)) {
        over_ = true;
        return false;
    }
    const auto frameStart = Clock::now();
    if (measuring_) {
        // The previous frame ends where this one starts.
        times_.frame = Seconds(frameStart - last_);
        frameStats_->Add(times_);
        measuring_ = false;
    }
    if (!backend_.PumpEvents()) {
        over_ = true;
        return false;
    }
    auto now = Clock::now();
    // After a stall of two seconds the engine still steps only 0.1 s.
    float dt = static_cast<float>(std::min(0.1, Seconds(now - last_)));
    // Later lines win: a time from frameTimes_ beats the fixed one, which beats this 1/60 s for
    // the first frame, where no earlier frame can be measured.
    if (stats_.frames == 0) dt = 1.0f / 60.0f;
    if (fixedFrameTime_ > 0.0f) dt = fixedFrameTime_;
    if (frameTimes_) dt = frameTimes_(stats_.frames + 1);
    last_ = frameStart;
    // Equal time points mark a frame whose hooks did not run, so the comparison below skips its
    // render time.
    renderStart_ = renderEnd_ = {};
    engine_.Step(dt);
    const auto stepped = Clock::now();
    backend_.Present();
    const auto shown = Clock::now();
    // Unlike the headless figure, this one includes Present and its pacing wait.
    stats_.maxFrameWallSeconds = std::max(stats_.maxFrameWallSeconds, Seconds(shown - now));
    ++stats_.frames;
    stats_.simulatedSeconds += dt;
    if (frameStats_) {
        times_ = FrameTimes{};
        times_.events = Seconds(now - frameStart);
        times_.step = Seconds(stepped - now);
        if (renderEnd_ > renderStart_) times_.render = Seconds(renderEnd_ - renderStart_);
        if (frameStats_->takeBackendSeconds) times_.backend = frameStats_->takeBackendSeconds();
        times_.wait = backend_.lastPresentWaitSeconds();
        // If Present took 16 ms and 12 of them were waiting, swap gets 4 ms.
        times_.swap = std::max(0.0, Seconds(shown - stepped) - times_.wait);
        measuring_ = true;
    }
    return true;
}

RunStats WindowedRun::Finish() {
    // A second call returns the same totals and leaves the playing flag alone.
    if (finished_) return stats_;
    finished_ = true;
    if (measuring_) {
        times_.frame = Seconds(Clock::now() - last_);
        frameStats_->Add(times_);
        measuring_ = false;
    }
    // An id of -1 means the hook was never added.
    if (firstHook_ >= 0) engine_.RemoveHook(firstHook_);
    if (lastHook_ >= 0) engine_.RemoveHook(lastHook_);
    stats_.wallSeconds = Seconds(Clock::now() - start_);
    Application::SetPlaying(false);
    return stats_;
}

RunStats RunWindowed(Engine& engine, PlatformBackend& backend, long long maxFrames, FrameStats* frameStats,
                     float fixedFrameTime) {
    WindowedRun run(engine, backend, maxFrames, frameStats, fixedFrameTime);
    while (run.Frame()) {
    }
    return run.Finish();
}

}  // namespace engine
