#include "engine/platform/run_loop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/platform/application.h"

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

RunStats RunWindowed(Engine& engine, PlatformBackend& backend, long long maxFrames) {
    RunStats stats;
    Application::SetPlaying(true);
    Application::ResetQuit();
    auto start = Clock::now();
    auto last = start;
    while (!Application::quitRequested() && (maxFrames < 0 || stats.frames < maxFrames)) {
        if (!backend.PumpEvents()) break;
        auto now = Clock::now();
        float dt = static_cast<float>(std::min(0.1, Seconds(now - last)));
        if (stats.frames == 0) dt = 1.0f / 60.0f;
        last = now;
        engine.Step(dt);
        backend.Present();
        stats.maxFrameWallSeconds = std::max(stats.maxFrameWallSeconds, Seconds(Clock::now() - now));
        ++stats.frames;
        stats.simulatedSeconds += dt;
    }
    stats.wallSeconds = Seconds(Clock::now() - start);
    Application::SetPlaying(false);
    return stats;
}

}  // namespace engine
