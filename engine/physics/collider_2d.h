#pragma once
// 2D colliders on Box2D, in the x-y plane of the world (z is ignored; the
// rotation about z is the 2D angle). A collider belongs to the nearest
// `Rigidbody2D` on its object or above it, else to a static body of its own.
#include <cstdint>
#include <span>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/math.h"

namespace engine {

class Rigidbody2D;
class Transform;
class TypeInfo;
class PhysicsWorld2D;
struct PhysicsPart2D;
struct PhysicsShape2D;

struct RaycastHit2D;

class Collider2D : public Component {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Shape centre in the object's local (scaled) space.
    [[nodiscard]] Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 o);

    [[nodiscard]] Rigidbody2D* attachedRigidbody() const;
    /// World bounds of the shape (z extent 0); zero while out of the world.
    [[nodiscard]] Bounds bounds() const;
    [[nodiscard]] bool OverlapPoint(Vector2 point) const;
    /// Sweeps this collider's shape along `direction` and fills `results`
    /// nearest first (colliders it starts inside come first, at distance 0).
    /// Colliders of the same body are skipped. Returns the number of hits written.
    int Cast(Vector2 direction, std::span<RaycastHit2D> results, float distance = Mathf::Infinity) const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- physics internals ----
    [[nodiscard]] PhysicsPart2D* part() const noexcept { return part_; }
    [[nodiscard]] uint64_t serial() const noexcept { return serial_; }
    /// Builds the Box2D shape in the frame of `bodyFromCollider` (a 2D offset and angle).
    virtual bool BuildShape(Vector2 scale, Vector2 position, float angleRadians,
                            PhysicsShape2D& out) const = 0;

protected:
    void ShapeChanged();
    bool isTrigger_ = false;
    Vector2 offset_;

private:
    friend class PhysicsWorld2D;
    PhysicsWorld2D* world_ = nullptr;
    PhysicsPart2D* part_ = nullptr;
    uint64_t serial_ = 0;
};

class BoxCollider2D : public Collider2D {
public:
    [[nodiscard]] Vector2 size() const { return size_; }
    void SetSize(Vector2 s);
    bool BuildShape(Vector2 scale, Vector2 position, float angleRadians, PhysicsShape2D& out) const override;
    static void Describe(TypeInfo& info);

private:
    Vector2 size_ = Vector2::one();
};

class CircleCollider2D : public Collider2D {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r);
    bool BuildShape(Vector2 scale, Vector2 position, float angleRadians, PhysicsShape2D& out) const override;
    static void Describe(TypeInfo& info);

private:
    float radius_ = 0.5f;
};

/// One hit of a 2D ray or collider cast; false when nothing was hit.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;  ///< of the cast's length
    Ref<Rigidbody2D> rigidbody;
    Ref<Transform> transform;
    explicit operator bool() const { return collider.get() != nullptr; }
};

}  // namespace engine
