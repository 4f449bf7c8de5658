#pragma once
// A half-line: origin and unit direction. Camera screen rays and physics
// queries speak in these.
#include "engine/core/math/vector2.h"
#include "engine/core/math/vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    constexpr Ray() = default;
    /// The direction is normalised (a zero direction stays zero).
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Ray2D {
    Vector2 origin;
    Vector2 direction = Vector2::right();

    constexpr Ray2D() = default;
    Ray2D(Vector2 o, Vector2 d) : origin(o), direction(d.normalized()) {}
    [[nodiscard]] Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
