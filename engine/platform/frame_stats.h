#pragma once
// Per-frame times of a windowed run, split into where the time went, and
// their summary (mean, 99th percentile, maximum). The run loop fills it when
// asked (`lifespan --frame-stats`); it never changes what a frame does.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Seconds of one frame.
struct FrameTimes {
    /// Reading the window's events.
    double events = 0.0;
    /// The engine's Step: every phase of the frame on the CPU, the render
    /// phase (and the draw calls it makes) included.
    double step = 0.0;
    /// The render phase within the step: walking the cameras and renderers,
    /// culling, sorting, building and submitting the draws.
    double render = 0.0;
    /// The part of the render phase spent inside the render backend's calls
    /// (OpenGL on the window); 0 when the backend is not timed.
    double backend = 0.0;
    /// Showing the frame (buffer swap; llvmpipe rasterises here).
    double swap = 0.0;
    /// Waiting for the frame boundary of the frame-rate cap.
    double wait = 0.0;
    /// Start of this frame to the start of the next.
    double frame = 0.0;

    /// The engine's own CPU work: the step without the backend's calls.
    [[nodiscard]] double engineWork() const { return step - backend; }
    /// The frame without the pacing wait: what the machine needed for it.
    [[nodiscard]] double busy() const { return frame - wait; }
};

struct TimeSummary {
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

/// Mean, 99th percentile (nearest rank) and maximum of `values`; zeros when empty.
[[nodiscard]] TimeSummary Summarize(std::vector<double> values);

class FrameStats {
public:
    /// Frames left out of the summary at the start (loading, first shader use).
    explicit FrameStats(size_t warmUpFrames = 1) : warmUp_(warmUpFrames) {}

    void Add(const FrameTimes& t) { frames_.push_back(t); }
    [[nodiscard]] const std::vector<FrameTimes>& frames() const { return frames_; }
    [[nodiscard]] size_t warmUpFrames() const { return warmUp_; }
    /// The summary of one series over the frames after the warm-up.
    template <class F>
    [[nodiscard]] TimeSummary Of(F series) const {
        std::vector<double> v;
        for (size_t i = warmUp_; i < frames_.size(); ++i)
            v.push_back(series(frames_[i]));
        return Summarize(std::move(v));
    }
    /// A table in milliseconds, one line per series, each line starting with "frame-stats:".
    [[nodiscard]] std::string Report() const;

    /// Seconds spent inside the render backend since the last call (and
    /// starts counting afresh); set by whoever times the backend.
    std::function<double()> takeBackendSeconds;

private:
    size_t warmUp_;
    std::vector<FrameTimes> frames_;
};

}  // namespace engine
