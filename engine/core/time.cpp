/*
 * Puts the shared clocks back to their initial values, undoing any changed time scale or fixed
 * step.
 */
#include "engine/core/time.h"

namespace engine {

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    time_ = fixedTime_ = unscaledTime_ = realtime_ = 0.0f;
    frameCount_ = 0;
    timeScale_ = 1.0f;
    inFixedStep_ = false;
    fixedStepCount_ = 0;
}

}  // namespace engine
