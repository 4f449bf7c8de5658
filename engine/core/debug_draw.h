#pragma once
// The debug-draw overlay: lines and wire shapes that code asks for while
// developing. Off by default; when on, the renderer draws the recorded lines
// over the frame. Recording costs nothing while it is off.
#include <string>
#include <vector>

#include "engine/core/math/math.h"

namespace engine {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    float until;  ///< game time after which the line is dropped (0: the frame it was drawn in only)
    int frame;    ///< frame it was drawn in
};

/// A filled shape of the overlay, drawn for the frame it was recorded in.
struct DebugShape {
    enum class Kind { Sphere, Cube };
    Kind kind;
    Vector3 center;
    Vector3 size;  ///< sphere: diameter on each axis
    Color color;
    int frame;
};

class DebugDraw {
public:
    static bool enabled() { return enabled_; }
    static void SetEnabled(bool on) {
        enabled_ = on;
        if (!on) Clear();
    }
    static void Line(Vector3 a, Vector3 b, Color c, float duration);
    /// Lines to draw now; expired ones are dropped first.
    static const std::vector<DebugLine>& Lines();
    static void Shape(DebugShape::Kind kind, Vector3 center, Vector3 size, Color c);
    /// Shapes of this frame (earlier frames' are dropped first).
    static const std::vector<DebugShape>& Shapes();
    static void Clear() {
        lines_.clear();
        shapes_.clear();
    }

private:
    static inline bool enabled_ = false;
    static inline std::vector<DebugLine> lines_;
    static inline std::vector<DebugShape> shapes_;
};

/// Debug lines in world space, as scripts write them.
struct Debug {
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::white(), float duration = 0.0f) {
        if (DebugDraw::enabled()) DebugDraw::Line(start, end, color, duration);
    }
    static void DrawRay(Vector3 start, Vector3 dir, Color color = Color::white(), float duration = 0.0f) {
        DrawLine(start, start + dir, color, duration);
    }
};

/// Wire shapes for developer views; recorded into the same overlay.
struct Gizmos {
    static inline Color color = Color::white();
    static void DrawLine(Vector3 a, Vector3 b) { Debug::DrawLine(a, b, color); }
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, from + direction); }
    /// Filled shapes, in the current colour (recorded only while the overlay is on).
    static void DrawSphere(Vector3 center, float radius);
    static void DrawCube(Vector3 center, Vector3 size);
};

}  // namespace engine
