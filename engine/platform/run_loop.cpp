#include "engine/platform/run_loop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/frame_stats.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;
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

RunStats RunWindowed(Engine& engine, PlatformBackend& backend, long long maxFrames, FrameStats* frameStats,
                     float fixedFrameTime) {
    RunStats stats;
    Application::SetPlaying(true);
    Application::ResetQuit();
    // The render phase is timed from outside: first and last of its hooks.
    Clock::time_point renderStart{}, renderEnd{};
    int firstHook = -1, lastHook = -1;
    if (frameStats) {
        firstHook = engine.AddHook(
            Phase::Render, [&] { renderStart = Clock::now(); }, -(1 << 30));
        lastHook = engine.AddHook(
            Phase::Render, [&] { renderEnd = Clock::now(); }, 1 << 30);
        if (frameStats->takeBackendSeconds) frameStats->takeBackendSeconds();
    }
    auto start = Clock::now();
    auto last = start;
    FrameTimes times;
    bool measuring = false;
    while (!Application::quitRequested() && (maxFrames < 0 || stats.frames < maxFrames)) {
        const auto frameStart = Clock::now();
        if (measuring) {
            // The previous frame ends where this one starts.
            times.frame = Seconds(frameStart - last);
            frameStats->Add(times);
            measuring = false;
        }
        if (!backend.PumpEvents()) break;
        auto now = Clock::now();
        float dt = static_cast<float>(std::min(0.1, Seconds(now - last)));
        if (stats.frames == 0) dt = 1.0f / 60.0f;
        if (fixedFrameTime > 0.0f) dt = fixedFrameTime;
        last = frameStart;
        renderStart = renderEnd = {};
        engine.Step(dt);
        const auto stepped = Clock::now();
        backend.Present();
        const auto shown = Clock::now();
        stats.maxFrameWallSeconds = std::max(stats.maxFrameWallSeconds, Seconds(shown - now));
        ++stats.frames;
        stats.simulatedSeconds += dt;
        if (frameStats) {
            times = FrameTimes{};
            times.events = Seconds(now - frameStart);
            times.step = Seconds(stepped - now);
            if (renderEnd > renderStart) times.render = Seconds(renderEnd - renderStart);
            if (frameStats->takeBackendSeconds) times.backend = frameStats->takeBackendSeconds();
            times.wait = backend.lastPresentWaitSeconds();
            times.swap = std::max(0.0, Seconds(shown - stepped) - times.wait);
            measuring = true;
        }
    }
    if (measuring) {
        times.frame = Seconds(Clock::now() - last);
        frameStats->Add(times);
    }
    if (firstHook >= 0) engine.RemoveHook(firstHook);
    if (lastHook >= 0) engine.RemoveHook(lastHook);
    stats.wallSeconds = Seconds(Clock::now() - start);
    Application::SetPlaying(false);
    return stats;
}

}  // namespace engine
