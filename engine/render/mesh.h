#pragma once
// Triangle meshes and the built-in primitives.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh : public Asset {
public:
    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh& operator=(Mesh&&) = default;
    /// Tells the render backend, which drops its copy.
    ~Mesh() override;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    /// Three indices per triangle, clockwise seen from the front.
    std::vector<int> triangles;
    Bounds bounds;

    [[nodiscard]] int vertexCount() const { return static_cast<int>(vertices.size()); }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    /// Bumped by Clear, RecalculateBounds, RecalculateNormals and MarkModified:
    /// a GPU backend uploads a mesh once and again only when this (or a count) changes.
    [[nodiscard]] uint64_t version() const { return version_; }
    void MarkModified() { ++version_; }
    /// False (with a reason) when an index is out of range or the index count is not a multiple of 3.
    [[nodiscard]] bool Validate(std::string* why = nullptr) const;

    /// Shared built-in mesh (never destroyed): cube 1 x 1 x 1; sphere of
    /// radius 0.5; capsule and cylinder 2 high, radius 0.5; plane 10 x 10 in
    /// x-z facing up; quad 1 x 1 in x-y facing -z. All centred on the origin.
    static Mesh* Primitive(PrimitiveType type);
    /// Built-in mesh by resource path ("builtin/cube", "builtin/sphere"...); null when unknown.
    static Mesh* Builtin(const std::string& path);
    /// Resource path of a built-in primitive ("builtin/cube").
    static std::string BuiltinPath(PrimitiveType type);

private:
    uint64_t version_ = 1;
};

}  // namespace engine
