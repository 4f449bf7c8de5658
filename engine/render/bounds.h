/*
 * Keeps a box as a centre and half-size and works out corners and full size from them on each
 * call. Changes given as corners pass through SetMinMax, which converts them back, so both forms
 * of Encapsulate share one path.
 */
#pragma once
// Axis-aligned box by centre and half-size.
#include "engine/core/math/math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    [[nodiscard]] Vector3 size() const { return extents * 2.0f; }
    void SetSize(Vector3 s) { extents = s * 0.5f; }
    [[nodiscard]] Vector3 min() const { return center - extents; }
    [[nodiscard]] Vector3 max() const { return center + extents; }
    // Sets extents first because center is built from it: x from 2 to 6 gives a half-size of 2 and
    // a centre of 4. Each component of mn must not exceed that of mx, or the half-size turns
    // negative and Contains rejects every point.
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, so each face moves out by half of it.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    [[nodiscard]] bool Contains(Vector3 p) const {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    [[nodiscard]] bool Intersects(const Bounds& b) const {
        Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
        // Boxes that only touch at a face count as intersecting, since the comparisons include
        // equality.
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    /// The box around this box after transforming it by `m`.
    [[nodiscard]] Bounds Transformed(const Matrix4x4& m) const {
        Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        // Absolute matrix entries add up each axis's furthest reach, whatever its sign. A quarter
        // turn about z makes half-sizes (2, 1) into (1, 2).
        for (int r = 0; r < 3; ++r)
            e[r] = Mathf::Abs(m(r, 0)) * extents.x + Mathf::Abs(m(r, 1)) * extents.y +
                   Mathf::Abs(m(r, 2)) * extents.z;
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
    friend bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

}  // namespace engine
