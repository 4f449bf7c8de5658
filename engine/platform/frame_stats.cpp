/*
 * Turns recorded frame times into a text report. Report passes each series through Of, which skips
 * the warm-up frames and hands the rest to Summarize. It then searches the same frames for the
 * busiest one and the one with the most engine work, and ends with the average rate. Times stay in
 * seconds until they are printed, where they are multiplied by 1000.
 */
#include "engine/platform/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

// Takes the values by copy because it sorts them, which leaves the caller's order alone and puts
// the maximum last.
TimeSummary Summarize(std::vector<double> values) {
    TimeSummary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    // Nearest rank: the smallest value with at least 99 % of the values at or below it.
    const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    // Ranks count from 1, hence the minus 1: 250 values give 247.5, rounded up to rank 248, index
    // 247. With 10 values the rank is 10, so p99 equals the maximum.
    s.p99 = values[std::clamp<size_t>(rank, 1, values.size()) - 1];
    s.max = values.back();
    return s;
}

std::string FrameStats::Report() const {
    // Sizes are unsigned, so a run shorter than the warm-up must be caught before subtracting or
    // the count would wrap round.
    const size_t n = frames_.size() > warmUp_ ? frames_.size() - warmUp_ : 0;
    std::string out = fmt::format("frame-stats: {} frames measured", n);
    if (warmUp_ > 0 && !frames_.empty()) {
        out += fmt::format(" (the first {} left out; frame 1 took {:.2f} ms)",
                           std::min(warmUp_, frames_.size()), frames_.front().frame * 1000.0);
    }
    out += "\n";
    out += fmt::format("frame-stats: {:<12} {:>9} {:>9} {:>9}\n", "ms per frame", "mean", "p99", "max");
    struct Row {
        const char* name;
        double (*get)(const FrameTimes&);
        const char* what;
    };
    static const Row rows[] = {
        {"engine", [](const FrameTimes& t) { return t.engineWork(); },
         "the engine's own CPU work: the step without the render backend's calls"},
        {"step", [](const FrameTimes& t) { return t.step; }, "the whole step, backend calls included"},
        {"render", [](const FrameTimes& t) { return t.render; }, "the render phase within the step"},
        {"backend", [](const FrameTimes& t) { return t.backend; }, "inside the render backend's calls"},
        {"events", [](const FrameTimes& t) { return t.events; }, "reading window events"},
        {"swap", [](const FrameTimes& t) { return t.swap; }, "buffer swap (the rasteriser finishes here)"},
        {"wait", [](const FrameTimes& t) { return t.wait; }, "pacing wait for the frame-rate cap"},
        {"busy", [](const FrameTimes& t) { return t.busy(); }, "the frame without the pacing wait"},
        {"frame", [](const FrameTimes& t) { return t.frame; }, "start of a frame to the start of the next"},
    };
    // Only tests whether the function is set. Calling it here would restart its count.
    const bool backendTimed = static_cast<bool>(takeBackendSeconds);
    for (const Row& r : rows) {
        // Finds the backend row by its position, so rows[3] must stay that row if the table is
        // reordered.
        if (!backendTimed && r.get == rows[3].get) {
            out += fmt::format(
                "frame-stats: {:<12} {:>9} {:>9} {:>9}  not timed here: \"engine\" is the whole step\n",
                r.name, "-", "-", "-");
            continue;
        }
        const TimeSummary s = Of(r.get);
        out += fmt::format("frame-stats: {:<12} {:>9.3f} {:>9.3f} {:>9.3f}  {}\n", r.name, s.mean * 1000.0,
                           s.p99 * 1000.0, s.max * 1000.0, r.what);
    }
    // Starts at the first measured frame. If there is none, the index is not below the size and
    // the line is left out. On a tie the earlier frame wins, and the printed number counts from 1
    // with the warm-up included.
    size_t longest = warmUp_;
    for (size_t i = warmUp_; i < frames_.size(); ++i)
        if (frames_[i].busy() > frames_[longest].busy()) longest = i;
    if (longest < frames_.size()) {
        const FrameTimes& t = frames_[longest];
        out += fmt::format(
            "frame-stats: the busiest frame was frame {}: step {:.2f} ms (render {:.2f}), swap {:.2f} ms\n",
            longest + 1, t.step * 1000.0, t.render * 1000.0, t.swap * 1000.0);
    }
    size_t heaviest = warmUp_;
    for (size_t i = warmUp_; i < frames_.size(); ++i)
        if (frames_[i].engineWork() > frames_[heaviest].engineWork()) heaviest = i;
    if (heaviest < frames_.size())
        out += fmt::format("frame-stats: the most engine work was in frame {}: {:.2f} ms\n", heaviest + 1,
                           frames_[heaviest].engineWork() * 1000.0);
    // The rate is the inverse of the mean time, not the mean of the rates: frames of 10 and 30 ms
    // average 20 ms, giving 50 per second. A zero mean, as with no measured frames, prints no
    // rate.
    const TimeSummary frame = Of([](const FrameTimes& t) { return t.frame; });
    if (frame.mean > 0.0)
        out += fmt::format("frame-stats: {:.1f} frames per second on average\n", 1.0 / frame.mean);
    return out;
}

}  // namespace engine
