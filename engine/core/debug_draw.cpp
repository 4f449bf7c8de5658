/*
 * Records debug lines and filled shapes in shared static lists, stamped with the current frame.
 * Expired entries are dropped only when Lines or Shapes is called, and the returned reference is
 * to the live list, so later recording changes it. Wire gizmos are split into single lines.
 */
#include "engine/core/debug_draw.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

void DebugDraw::Line(Vector3 a, Vector3 b, Color c, float duration) {
    lines_.push_back(DebugLine{a, b, c, duration > 0.0f ? Time::time() + duration : 0.0f, Time::frameCount()});
}

const std::vector<DebugLine>& DebugDraw::Lines() {
    const float now = Time::time();
    const int frame = Time::frameCount();
    // An until of 0 keeps a line for its own frame only; one drawn at time 10 for 2 seconds stays
    // while now is at most 12.
    std::erase_if(lines_, [&](const DebugLine& l) { return l.until == 0.0f ? l.frame != frame : l.until < now; });
    return lines_;
}

void DebugDraw::Shape(DebugShape::Kind kind, Vector3 center, Vector3 size, Color c) {
    // Line has no such check, because Debug::DrawLine tests the switch before calling it.
    if (!enabled_) return;
    shapes_.push_back(DebugShape{kind, center, size, c, Time::frameCount()});
}

const std::vector<DebugShape>& DebugDraw::Shapes() {
    const int frame = Time::frameCount();
    std::erase_if(shapes_, [&](const DebugShape& s) { return s.frame != frame; });
    return shapes_;
}

void Gizmos::DrawSphere(Vector3 c, float r) {
    DebugDraw::Shape(DebugShape::Kind::Sphere, c, Vector3(r, r, r) * 2.0f, color);
}

void Gizmos::DrawCube(Vector3 c, Vector3 size) {
    DebugDraw::Shape(DebugShape::Kind::Cube, c, size, color);
}

void Gizmos::DrawWireCube(Vector3 c, Vector3 s) {
    Vector3 h = s * 0.5f;
    Vector3 p[8];
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) p[i] = c + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& e : edges) DrawLine(p[e[0]], p[e[1]]);
}

void Gizmos::DrawWireSphere(Vector3 c, float r) {
    constexpr int kSegments = 24;
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < kSegments; ++i) {
            float a0 = Mathf::PI * 2.0f * static_cast<float>(i) / kSegments;
            // The last segment ends at a full turn, which closes the circle.
            float a1 = Mathf::PI * 2.0f * static_cast<float>(i + 1) / kSegments;
            auto pt = [&](float a) {
                float u = std::cos(a) * r, v = std::sin(a) * r;
                return axis == 0 ? c + Vector3(0, u, v) : (axis == 1 ? c + Vector3(u, 0, v) : c + Vector3(u, v, 0));
            };
            DrawLine(pt(a0), pt(a1));
        }
    }
}

}  // namespace engine
