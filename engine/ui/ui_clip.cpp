/*
 * Cuts UI triangles to an upright screen rectangle. Vertices are projected to the screen for the
 * tests, while the output keeps local positions, so the same matrix still applies when drawing.
 * Each triangle passes the four edges in turn and the remaining polygon is split into triangles
 * again.
 */
#include "engine/ui/ui_clip.h"

#include <array>
#include <vector>

namespace engine {

namespace {

struct V {
    Vector2 s;  ///< screen position
    Vector3 local;
    Vector2 uv;
    Color color;
};

// One t drives all four values, so position, uv and colour stay matched at the cut.
V Lerp(const V& a, const V& b, float t) {
    return {a.s + (b.s - a.s) * t, a.local + (b.local - a.local) * t, a.uv + (b.uv - a.uv) * t,
            Color::LerpUnclamped(a.color, b.color, t)};
}

// One Sutherland-Hodgman pass: keeps the side where side(v) >= 0.
template <class F>
void ClipAgainst(std::vector<V>& poly, std::vector<V>& scratch, F side) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const V& a = poly[i];
        const V& b = poly[(i + 1) % n];
        float da = side(a), db = side(b);
        if (da >= 0) scratch.push_back(a);
        // The edge crosses the border, so the signs differ and the divisor isn't zero. da = 3 and
        // db = -1 cut at t = 0.75.
        if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
    }
    poly.swap(scratch);
}

}  // namespace

void ClipToScreenRect(Geometry& g, const Matrix4x4& m, const Rect& clip) {
    if (g.empty()) return;
    const float x0 = clip.xMin(), x1 = clip.xMax(), y0 = clip.yMin(), y1 = clip.yMax();
    std::vector<Vector2> screen(g.vertices.size());
    bool allInside = true;
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        Vector3 p = m.MultiplyPoint3x4(g.vertices[i]);
        screen[i] = Vector2(p.x, p.y);
        bool in = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
        allInside = allInside && in;
    }
    if (allInside) return;
    // Cut every triangle (no vertex inside does not mean no overlap: a big quad can cover the rect).
    Geometry out;
    std::vector<V> poly, scratch;
    // Missing uvs or colours get defaults, so the output arrays have equal lengths.
    auto vertex = [&](int idx) {
        auto k = static_cast<size_t>(idx);
        return V{screen[k], g.vertices[k], k < g.uv.size() ? g.uv[k] : Vector2(),
                 k < g.colors.size() ? g.colors[k] : Color::white()};
    };
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        poly = {vertex(g.indices[t]), vertex(g.indices[t + 1]), vertex(g.indices[t + 2])};
        ClipAgainst(poly, scratch, [&](const V& v) { return v.s.x - x0; });
        if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](const V& v) { return x1 - v.s.x; });
        if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](const V& v) { return v.s.y - y0; });
        if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](const V& v) { return y1 - v.s.y; });
        if (poly.size() < 3) continue;
        int base = static_cast<int>(out.vertices.size());
        for (const V& v : poly) {
            out.vertices.push_back(v.local);
            out.uv.push_back(v.uv);
            out.colors.push_back(v.color);
        }
        // A clipped triangle stays convex, so a fan from its first vertex covers it: five vertices
        // give (0,1,2), (0,2,3) and (0,3,4), offset by base.
        for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k)
            out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
    }
    g = std::move(out);
}

}  // namespace engine
