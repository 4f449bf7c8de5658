#pragma once
// Vertices made on the CPU for one draw: UI graphics, glyph quads of texts,
// sprite quads, line and trail strips, particle billboards. The producer fills
// it (in the space of its DrawItem's localToWorld); a backend uploads it as is.
#include <vector>

#include "engine/core/math/math.h"

namespace engine {

struct Geometry {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        uv.clear();
        colors.clear();
        indices.clear();
    }
    [[nodiscard]] bool empty() const { return indices.empty(); }
    /// Two triangles from `min` to `max` in the z = 0 plane.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c);
    /// Triangle fan from the first point (a convex polygon).
    void AddFan(const std::vector<Vector2>& points, Color c);
    /// Area covered in the z = 0 plane, in local units squared.
    [[nodiscard]] float Area() const;
};

}  // namespace engine
