/*
 * Describes a 2D rectangle with containment and overlap tests. Width and height may be negative,
 * so the tests go through the edge accessors, which sort the two ends.
 */
#pragma once
#include "engine/core/math/vector2.h"

namespace engine {

/// Axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 pos, Vector2 size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}

    // With x = 10 and width = -4 the edges are 6 and 10, while position() still returns the stored
    // corner.
    [[nodiscard]] float xMin() const { return Mathf::Min(x, x + width); }
    [[nodiscard]] float xMax() const { return Mathf::Max(x, x + width); }
    [[nodiscard]] float yMin() const { return Mathf::Min(y, y + height); }
    [[nodiscard]] float yMax() const { return Mathf::Max(y, y + height); }
    [[nodiscard]] Vector2 position() const { return {x, y}; }
    [[nodiscard]] Vector2 size() const { return {width, height}; }
    [[nodiscard]] Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Minimum edges inclusive, maximum edges exclusive.
    [[nodiscard]] bool Contains(Vector2 p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // Strict comparisons: rectangles that share just an edge do not overlap.
    [[nodiscard]] bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Compares stored fields exactly, with no tolerance; two rectangles covering the same area
    // with opposite width signs are unequal.
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace engine
