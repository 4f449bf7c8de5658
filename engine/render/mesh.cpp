/*
 * Keeps a mesh's derived data in step with its vertex arrays and generates the six built-in
 * primitives. A path given to Builtin is matched against BuiltinPath and handed to Primitive,
 * which runs the matching Make function on first use and returns the stored mesh afterwards. Cube
 * and quad are assembled from AddQuad; sphere, capsule and the cylinder's side come from
 * MakeLathe, whose callers add the normals. The arrays are public, so direct edits leave the
 * version unchanged until a method that bumps it is called.
 */
#include "engine/render/mesh.h"

#include <array>
#include <functional>
#include <memory>

#include "engine/render/render_world.h"

namespace engine {

Mesh::~Mesh() {
    // A mesh can outlive the render world or exist without one, so the backend is told only when a
    // world is current.
    if (auto* w = RenderWorld::Current()) w->backend().ReleaseMesh(this);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
    ++version_;
}

// The version is bumped before the empty check, so even a mesh without vertices counts as changed.
// Its bounds fall back to the default value.
void Mesh::RecalculateBounds() {
    ++version_;
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box: vertices
    // with x from 5 to 7 give 5..7, not 0..7.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds.SetMinMax(mn, mx);
}

// Sums the face normals at each vertex index, then normalises. The cross products are added at
// full length, which is twice the triangle's area, so large triangles weigh more. Vertices at the
// same position but with different indices are not merged, which keeps hard edges hard.
void Mesh::RecalculateNormals() {
    ++version_;
    normals.assign(vertices.size(), Vector3::zero());
    // The bound drops an incomplete last triple: with 5 indices only the triangle at 0 is read.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount() || b >= vertexCount() || c >= vertexCount())
            continue;
        // With clockwise winding this points to the front: (0,0,0), (0,1,0), (1,1,0) gives
        // (0,0,-1), towards a viewer on the -z side.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals)
        n = n.normalized();
}

// Stops at the first problem and writes the reason only on failure, so on success `why` keeps its
// old text. The lengths of normals, uv and colors are not compared with the vertex count.
bool Mesh::Validate(std::string* why) const {
    if (triangles.size() % 3 != 0) {
        if (why) *why = "index count is not a multiple of 3";
        return false;
    }
    for (int i : triangles) {
        if (i < 0 || i >= vertexCount()) {
            if (why) *why = "triangle index " + std::to_string(i) + " out of range";
            return false;
        }
    }
    return true;
}

namespace {

// Front faces wind clockwise seen from outside: the frame is left-handed
// (+x right, +y up, +z forward), as on the platform.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    // Must be read before the vertices are appended. For a cube's second face it is 4, giving
    // triangles 4,5,6 and 4,6,7, which share the a-c diagonal.
    int base = m.vertexCount();
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Every face gets its own four corners, 24 vertices in all, because a shared corner could hold
// only one normal and the faces would no longer look flat.
std::unique_ptr<Mesh> MakeCube() {
    auto m = std::make_unique<Mesh>();
    const float h = 0.5f;
    // Each face: corners seen from outside, bottom-left, top-left, top-right, bottom-right.
    AddQuad(*m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // front (-z)
    // Seen from behind, left is +x, so the bottom-left corner starts at +h.
    AddQuad(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // back (+z)
    AddQuad(*m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
    AddQuad(*m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
    AddQuad(*m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
    AddQuad(*m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
    return m;
}

// Rings of vertices from the bottom pole to the top pole; `profile(i)` gives
// (radius, y) of ring i. Seams repeat the first column so uvs wrap cleanly.
std::unique_ptr<Mesh> MakeLathe(int rings, int segments,
                                const std::function<std::pair<float, float>(int)>& profile) {
    // Makes (rings + 1) * (segments + 1) vertices with uvs and triangles but leaves normals empty;
    // the caller must fill one per vertex.
    auto m = std::make_unique<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        auto [radius, y] = profile(r);
        for (int s = 0; s <= segments; ++s) {
            // Column 0 points to +z and a quarter turn reaches +x. The last column, s == segments,
            // repeats the first position with u = 1.
            float a = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 p(std::sin(a) * radius, y, std::cos(a) * radius);
            m->vertices.push_back(p);
            m->uv.emplace_back(static_cast<float>(s) / segments, static_cast<float>(r) / rings);
        }
    }
    // The row stride includes the seam column. With 24 segments it is 25, so r = 1, s = 0 gives a
    // = 25, b = 50, c = 51, d = 26.
    const int cols = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            int a = r * cols + s, b = (r + 1) * cols + s, c = (r + 1) * cols + s + 1, d = r * cols + s + 1;
            auto tri = [&](int i, int j, int k) {
                // Skip the degenerate triangles at the poles.
                if (m->vertices[i] == m->vertices[j] || m->vertices[j] == m->vertices[k] ||
                    m->vertices[i] == m->vertices[k])
                    return;
                m->triangles.insert(m->triangles.end(), {i, j, k});
            };
            // Seen from outside, the next column lies to the left, so a, c, b and a, d, c both run
            // clockwise. On a bottom ring of radius 0, a and d coincide and only the first
            // triangle is kept.
            tri(a, c, b);
            tri(a, d, c);
        }
    }
    return m;
}

std::unique_ptr<Mesh> MakeSphere() {
    const int rings = 16, segments = 24;
    // Rings are evenly spaced in angle, not height: r = 0 is the bottom pole and r = 8 the
    // equator, with radius 0.5 and y = 0. Since the sphere is centred on the origin, each normal
    // is just the vertex direction.
    auto m = MakeLathe(rings, segments, [&](int r) {
        float phi = Mathf::PI * static_cast<float>(r) / rings;  // 0 at the bottom pole
        return std::pair<float, float>{0.5f * std::sin(phi), -0.5f * std::cos(phi)};
    });
    m->normals.clear();
    for (auto& v : m->vertices)
        m->normals.push_back(v.normalized());
    return m;
}

std::unique_ptr<Mesh> MakeCapsule() {
    // Two hemispheres of radius 0.5 joined by a cylinder of height 1: 2 in all.
    const int half = 8, segments = 24;
    // Rings 0 to 8 form the lower hemisphere and 9 to 17 the upper one. Rings 8 and 9 both have
    // radius 0.5, at y = -0.5 and y = 0.5, so the strip between them is the cylinder wall.
    auto m = MakeLathe(2 * half + 1, segments, [&](int r) {
        if (r <= half) {
            float phi = Mathf::PI * 0.5f * static_cast<float>(r) / half;
            return std::pair<float, float>{0.5f * std::sin(phi), -0.5f - 0.5f * std::cos(phi)};
        }
        int k = r - half - 1;
        float phi = Mathf::PI * 0.5f * static_cast<float>(k) / half;
        return std::pair<float, float>{0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)};
    });
    m->normals.clear();
    for (auto& v : m->vertices) {
        // The nearest point on the axis between the two hemisphere centres. On the wall the normal
        // comes out horizontal; on a hemisphere it points away from that hemisphere's centre.
        Vector3 c(0, Mathf::Clamp(v.y, -0.5f, 0.5f), 0);
        m->normals.push_back((v - c).normalized());
    }
    return m;
}

std::unique_ptr<Mesh> MakeCylinder() {
    const int segments = 24;
    auto m = MakeLathe(1, segments, [](int r) {
        return std::pair<float, float>{0.5f, r == 0 ? -1.0f : 1.0f};
    });
    m->normals.clear();
    for (auto& v : m->vertices)
        m->normals.push_back(Vector3(v.x, 0, v.z).normalized());
    // Caps: a centre vertex and a fan, each with its own vertices for flat normals.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? -1.0f : 1.0f;
        Vector3 n(0, y, 0);
        // Taken before the centre is appended. The side has 2 * 25 vertices, so the bottom cap's
        // centre is 50 and its rim 51 to 75; the top cap's centre is 76.
        int centre = m->vertexCount();
        m->vertices.emplace_back(0, y, 0);
        m->normals.push_back(n);
        m->uv.emplace_back(0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s) {
            float a = Mathf::PI * 2.0f * static_cast<float>(s) / segments;
            m->vertices.emplace_back(std::sin(a) * 0.5f, y, std::cos(a) * 0.5f);
            m->normals.push_back(n);
            m->uv.emplace_back(0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f);
        }
        for (int s = 0; s < segments; ++s) {
            int a = centre + 1 + s, b = centre + 2 + s;
            // Rim angles run clockwise seen from above, so the bottom cap, seen from below, needs
            // the reverse order.
            if (cap == 0) {
                m->triangles.insert(m->triangles.end(), {centre, b, a});
            } else {
                m->triangles.insert(m->triangles.end(), {centre, a, b});
            }
        }
    }
    return m;
}

// An 11 x 11 grid of vertices one unit apart, from -5 to 5, making 200 triangles.
std::unique_ptr<Mesh> MakePlane() {
    auto m = std::make_unique<Mesh>();
    const int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            m->vertices.emplace_back(-5.0f + x, 0.0f, -5.0f + z);
            m->normals.emplace_back(0.0f, 1.0f, 0.0f);
            m->uv.emplace_back(static_cast<float>(x) / n, static_cast<float>(z) / n);
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // For the first cell a = 0, b = 11, c = 12 and d = 1, clockwise seen from above.
            int a = z * (n + 1) + x, b = (z + 1) * (n + 1) + x, c = b + 1, d = a + 1;
            m->triangles.insert(m->triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

std::unique_ptr<Mesh> MakeQuad() {
    auto m = std::make_unique<Mesh>();
    AddQuad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

// These strings serve as lookup keys in Builtin and as the source of the names set in Primitive. A
// value outside the enum gives an empty path.
std::string Mesh::BuiltinPath(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "builtin/sphere";
        case PrimitiveType::Capsule:
            return "builtin/capsule";
        case PrimitiveType::Cylinder:
            return "builtin/cylinder";
        case PrimitiveType::Cube:
            return "builtin/cube";
        case PrimitiveType::Plane:
            return "builtin/plane";
        case PrimitiveType::Quad:
            return "builtin/quad";
    }
    return {};
}

Mesh* Mesh::Primitive(PrimitiveType type) {
    // Made once per process and kept: every engine shares them read-only.
    static std::array<std::unique_ptr<Mesh>, 6> meshes;
    // The enum value is the slot index, so the array size and the loop in Builtin must both grow
    // with PrimitiveType. The array keeps ownership; callers must not delete the result.
    auto& slot = meshes[static_cast<size_t>(type)];
    if (!slot) {
        switch (type) {
            case PrimitiveType::Sphere:
                slot = MakeSphere();
                break;
            case PrimitiveType::Capsule:
                slot = MakeCapsule();
                break;
            case PrimitiveType::Cylinder:
                slot = MakeCylinder();
                break;
            case PrimitiveType::Cube:
                slot = MakeCube();
                break;
            case PrimitiveType::Plane:
                slot = MakePlane();
                break;
            case PrimitiveType::Quad:
                slot = MakeQuad();
                break;
        }
        std::string path = BuiltinPath(type);
        // Keeps what follows the slash: "builtin/cube" is named "cube".
        slot->name = path.substr(path.find('/') + 1);
        slot->resourcePath = path;
        // The Make functions leave bounds unset, so they are computed here once.
        slot->RecalculateBounds();
    }
    return slot.get();
}

Mesh* Mesh::Builtin(const std::string& path) {
    // Only a full, exact path matches: "cube" alone gives null. A match builds the mesh if it has
    // not been used yet.
    for (int i = 0; i < 6; ++i) {
        auto t = static_cast<PrimitiveType>(i);
        if (BuiltinPath(t) == path) return Primitive(t);
    }
    return nullptr;
}

}  // namespace engine
