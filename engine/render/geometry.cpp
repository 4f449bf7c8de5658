/*
 * Appends quads and fans to the parallel vertex, uv and colour arrays of a draw, offsetting new
 * indices by the vertices already present, and sums the area its triangles cover.
 */
#include "engine/render/geometry.h"

namespace engine {

void Geometry::AddQuad(Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax, Color c) {
    int b = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {Vector3(mn.x, mn.y, 0), Vector3(mn.x, mx.y, 0), Vector3(mx.x, mx.y, 0),
                                     Vector3(mx.x, mn.y, 0)});
    uv.insert(uv.end(), {uvMin, Vector2(uvMin.x, uvMax.y), uvMax, Vector2(uvMax.x, uvMin.y)});
    colors.insert(colors.end(), {c, c, c, c});
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

void Geometry::AddFan(const std::vector<Vector2>& pts, Color c) {
    if (pts.size() < 3) return;
    int b = static_cast<int>(vertices.size());
    for (auto& p : pts) {
        vertices.emplace_back(p.x, p.y, 0.0f);
        uv.push_back(p);  // fixed up by the caller when a texture is mapped
        colors.push_back(c);
    }
    // Every triangle shares the first point: five points appended at b = 10 give (10,11,12),
    // (10,12,13) and (10,13,14).
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i)
        indices.insert(indices.end(), {b, b + i, b + i + 1});
}

float Geometry::Area() const {
    float a = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vector3 p = vertices[static_cast<size_t>(indices[i])],
                q = vertices[static_cast<size_t>(indices[i + 1])],
                r = vertices[static_cast<size_t>(indices[i + 2])];
        // Half the absolute cross product, so winding does not matter; overlapping triangles count
        // once each, not once per covered spot.
        a += Mathf::Abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

}  // namespace engine
