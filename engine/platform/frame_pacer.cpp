#include "engine/platform/frame_pacer.h"

#include <thread>

namespace engine {

void FramePacer::SetTargetFps(int fps) {
    if (fps < 0) fps = 0;
    if (fps == fps_ && (fps == 0 || period_.count() > 0)) return;
    fps_ = fps;
    period_ = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                      : Clock::duration::zero();
    started_ = false;
}

FramePacer::Clock::duration FramePacer::Delay(Clock::time_point now) {
    if (fps_ <= 0) return Clock::duration::zero();
    if (!started_) {
        // The first frame starts the schedule; it has no boundary to wait for.
        started_ = true;
        next_ = now + period_;
        return Clock::duration::zero();
    }
    if (now < next_) {
        auto wait = next_ - now;
        next_ += period_;
        return wait;
    }
    // Late. Within a frame, keep the boundaries (the next frame gets less
    // time and the average holds); further behind, start again from now so a
    // stall is not followed by a burst of unpaced frames.
    if (now - next_ >= period_)
        next_ = now + period_;
    else
        next_ += period_;
    return Clock::duration::zero();
}

void FramePacer::Wait() {
    auto wait = Delay(Clock::now());
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace engine
