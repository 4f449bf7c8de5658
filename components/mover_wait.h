#pragma once
// The start delay and the pause between legs that the point-to-point movers
// (AutoMove, AutoMove3D, MoveHamer) count down before they move again.

/// Counts the start delay, then the pause, down by dt; true while either still holds the mover.
inline bool HeldByDelayOrPause(float& delayTime, float& pauseLeft, float dt) {
    if (delayTime > 0.0f) {
        delayTime -= dt;
        return true;
    }
    if (pauseLeft > 0.0f) {
        pauseLeft -= dt;
        return true;
    }
    return false;
}
