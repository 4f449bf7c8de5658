#pragma once
#include <functional>

namespace engine {

class Engine;
class PlatformBackend;
class FrameStats;

struct RunStats {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    double maxFrameWallSeconds = 0.0;
};

/// Steps `frames` frames (or until Application::Quit) of a fixed frame time,
/// as fast as the machine allows; reproducible for the same inputs.
/// `afterFrame` runs after each frame and may return false to stop.
RunStats RunHeadless(Engine& engine, long long frames, float frameTime,
                     const std::function<bool(long long frame)>& afterFrame = {});

/// Steps frames in a window until it closes or Application::Quit, with the
/// measured frame time (capped at 0.1 s) and the backend's pacing. With
/// `frameStats` each frame's times are added to it. A `fixedFrameTime` above
/// 0 steps frames of that length instead (the same frames as a headless run).
RunStats RunWindowed(Engine& engine, PlatformBackend& backend, long long maxFrames = -1,
                     FrameStats* frameStats = nullptr, float fixedFrameTime = 0.0f);

}  // namespace engine
