#pragma once
// Frame pacing for the window: frames end on boundaries 1/fps apart. A frame
// that finished early waits for its boundary; a late frame does not wait, and
// one more than a whole frame late starts a new schedule instead of rushing
// to catch up.
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(int fps = 60) { SetTargetFps(fps); }
    /// Frames per second to hold; 0 or less turns the cap off.
    void SetTargetFps(int fps);
    [[nodiscard]] int targetFps() const { return fps_; }
    /// The wait before the frame that ends at `now` may be shown; advances the schedule.
    Clock::duration Delay(Clock::time_point now);
    /// Waits that delay (sleeping).
    void Wait();

private:
    int fps_ = 60;
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace engine
