/*
 * Calls frame until it returns false, blocking the caller, then done.
 */
#include "engine/platform/run_loop.h"

namespace engine {

void DriveFrames(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    if (done) done();
}

}  // namespace engine
