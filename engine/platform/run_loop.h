#pragma once
#include <chrono>
#include <functional>

#include "engine/platform/frame_stats.h"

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

/// RunWindowed one frame at a time, for a platform that calls the frames
/// (the browser's frame callback): `Frame` steps and shows one frame and
/// returns false once the run is over; `Finish` ends it (also on destruction).
class WindowedRun {
public:
    using Clock = std::chrono::steady_clock;

    WindowedRun(Engine& engine, PlatformBackend& backend, long long maxFrames = -1,
                FrameStats* frameStats = nullptr, float fixedFrameTime = 0.0f);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    bool Frame();
    RunStats Finish();
    /// Steps each frame with the time `of(frame)` gives (frames counted from
    /// 1) instead of the measured or fixed one: a replay's recorded steps.
    void SetFrameTimes(std::function<float(long long frame)> of) { frameTimes_ = std::move(of); }

private:
    Engine& engine_;
    PlatformBackend& backend_;
    long long maxFrames_;
    FrameStats* frameStats_;
    float fixedFrameTime_;
    std::function<float(long long)> frameTimes_;
    RunStats stats_;
    Clock::time_point start_{}, last_{}, renderStart_{}, renderEnd_{};
    int firstHook_ = -1, lastHook_ = -1;
    FrameTimes times_;
    bool measuring_ = false;
    bool over_ = false;
    bool finished_ = false;
};

/// Calls `frame` once per shown frame until it returns false, then `done`.
/// On the desktop a plain loop: both have run when this returns. In the page
/// the browser's frame callback makes the calls: this returns at once, and
/// what `frame` and `done` use must outlive the caller.
void DriveFrames(std::function<bool()> frame, std::function<void()> done);

}  // namespace engine
