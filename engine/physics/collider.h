#pragma once
// Base of the 3D colliders. A collider takes part in the physics world while
// it is enabled on an active object; it belongs to the nearest rigid body on
// its object or above it (the body's compound shape), or else stands alone
// as static geometry.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/math.h"
#include "engine/core/math/ray.h"
#include "engine/physics/physics_types.h"
#include "engine/render/mesh.h"

namespace engine {

class Engine;
class Rigidbody;
class PhysicsWorld;
class TypeInfo;
struct PhysicsPart;
struct PhysicsShape;

class Collider : public Component {
public:
    Collider() = default;
    /// Copies the settings only; the copy joins the world on its own OnEnable.
    Collider(const Collider& other);
    ~Collider() override;

    /// A trigger reports overlaps (OnTrigger*) and never pushes anything.
    [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
    void SetIsTrigger(bool value);

    /// The body this collider belongs to (null for static geometry or when out of the world).
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// World bounds of the shape; empty (zero) while the collider is out of the world.
    [[nodiscard]] Bounds bounds() const;
    /// Ray test against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- physics internals ----
    [[nodiscard]] PhysicsPart* part() const noexcept { return part_; }
    /// Registration count: a collider that left the world and came back is a new party to contacts.
    [[nodiscard]] uint64_t serial() const noexcept { return serial_; }
    /// Builds the Bullet shape for a world scale; `movable`: for a body's
    /// compound (concave meshes become hulls). False when there is no shape.
    virtual bool BuildShape(Vector3 scale, bool movable, PhysicsShape& out) const = 0;
    /// Offset of the shape in the object's local (scaled) space.
    [[nodiscard]] virtual Vector3 ShapeCenter() const { return Vector3::zero(); }

protected:
    /// Called by setters of shape settings: the world rebuilds the shape.
    void ShapeChanged();
    bool isTrigger_ = false;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsPart* part_ = nullptr;
    uint64_t serial_ = 0;
};

class BoxCollider : public Collider {
public:
    [[nodiscard]] Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    [[nodiscard]] Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

    bool BuildShape(Vector3 scale, bool movable, PhysicsShape& out) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return center_; }
    static void Describe(TypeInfo& info);

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
public:
    [[nodiscard]] Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r);

    bool BuildShape(Vector3 scale, bool movable, PhysicsShape& out) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return center_; }
    static void Describe(TypeInfo& info);

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    [[nodiscard]] Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r);
    /// Full height, end caps included.
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float h);
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    [[nodiscard]] int direction() const { return direction_; }
    void SetDirection(int d);

    bool BuildShape(Vector3 scale, bool movable, PhysicsShape& out) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return center_; }
    static void Describe(TypeInfo& info);

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// A collider from a list of vertices (and triangles). Convex ones are the
/// hull of the vertices and may belong to a moving body; concave ones are a
/// triangle mesh for static geometry (under a body they fall back to the hull).
/// A collider from a triangle mesh: the vertices given by SetMesh, else the
/// `sharedMesh`, else the mesh of the object's MeshFilter. A collider that
/// reads a mesh asset rebuilds its shape when that mesh (or the filter's
/// choice of mesh) changes, checked before each physics step.
class MeshCollider : public Collider {
public:
    [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
    /// Three indices per triangle; empty: the vertices are only used as a hull.
    [[nodiscard]] const std::vector<int>& triangles() const { return triangles_; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles = {});
    [[nodiscard]] bool convex() const { return convex_; }
    void SetConvex(bool c);
    /// The mesh asset to use when no vertices were given (null: the MeshFilter's).
    [[nodiscard]] Mesh* sharedMesh() const { return sharedMesh_.get(); }
    void SetSharedMesh(Mesh* m);
    /// The mesh the shape is read from now (null when the vertices are explicit or there is none).
    [[nodiscard]] const Mesh* SourceMesh() const;
    /// Rebuilds the shape if the source mesh changed since it was built (engine use; cheap).
    void RefreshFromSource();

    bool BuildShape(Vector3 scale, bool movable, PhysicsShape& out) const override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    struct SourceKey {
        uint64_t mesh = 0;  ///< object id of the mesh read, 0: none
        size_t vertices = 0;
        size_t triangles = 0;
        bool operator==(const SourceKey&) const = default;
    };
    [[nodiscard]] SourceKey KeyOf(const Mesh* m) const;

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
    Ref<Mesh> sharedMesh_;
    mutable SourceKey built_;
};

/// Before each physics step: mesh colliders whose source mesh changed rebuild their shapes.
void RefreshMeshColliderSources(Engine& engine);

/// Minimal wheel: a placement along the object's down axis that wheel meshes
/// follow. It has no suspension or tyre model and no shape in the world.
class WheelCollider : public Collider {
public:
    [[nodiscard]] Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    [[nodiscard]] float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float d) { suspensionDistance_ = d; }

    /// World placement of the wheel: at its centre, with the object's rotation.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    bool BuildShape(Vector3 /*scale*/, bool /*movable*/, PhysicsShape& /*out*/) const override {
        return false;
    }
    static void Describe(TypeInfo& info);

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
};

}  // namespace engine
