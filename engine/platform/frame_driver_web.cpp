#include <emscripten.h>

#include <memory>

#include "engine/platform/run_loop.h"

// The page's frames come from the browser's frame callback (requestAnimationFrame
// under emscripten_set_main_loop with fps 0); nothing sleeps. main() returns
// right after starting it, and the runtime stays up for the callbacks.

namespace engine {

namespace {

struct Driver {
    std::function<bool()> frame;
    std::function<void()> done;
};

void Tick(void* arg) {
    auto* d = static_cast<Driver*>(arg);
    if (d->frame()) return;
    emscripten_cancel_main_loop();
    auto done = std::move(d->done);
    delete d;
    if (done) done();
}

}  // namespace

void DriveFrames(std::function<bool()> frame, std::function<void()> done) {
    auto* d = new Driver{std::move(frame), std::move(done)};
    emscripten_set_main_loop_arg(Tick, d, 0, 0);
}

}  // namespace engine
