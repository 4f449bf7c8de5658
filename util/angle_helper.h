#pragma once
// Angle normalisation, in degrees.
#include <cmath>

class AngleHelper {
public:
    /// The angle in [0, 360).
    static float LimitAngleIn0_360(float angle) {
        float r = std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
        return r;
    }
    /// The angle in (-180, 180] (degrees, despite the name).
    static float LimitAngleInNPI_PI(float angle) {
        float r = LimitAngleIn0_360(angle);
        return r > 180.0f ? r - 360.0f : r;
    }
    /// Degrees to radians.
    static float AngleToRadius(float angle) { return angle / 180.0f * 3.1415927f; }
};
