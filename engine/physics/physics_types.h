#pragma once
// Shared vocabulary of the 3D physics: force modes, constraint flags, query
// options, hit records and the record handed to collision calls.
#include <cstdint>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class SceneObject;

enum class ForceMode {
    Force,           ///< continuous, mass-dependent (N)
    Acceleration,    ///< continuous, ignores mass
    Impulse,         ///< instant, mass-dependent
    VelocityChange,  ///< instant, ignores mass
};

/// Frozen axes of a body, in world space; combine with `|`.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
/// True when every flag of `flags` is set in `c`.
constexpr bool HasAll(RigidbodyConstraints c, RigidbodyConstraints flags) {
    return (c & flags) == flags;
}

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as `Physics::queriesHitTriggers()` says (on by default)
    Ignore,
    Collide,
};

/// One hit of a ray or shape cast.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Rigidbody> rigidbody;  ///< the body the collider belongs to, if any
    Ref<Transform> transform;  ///< the body's transform, else the collider's
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  ///< points away from the other collider, into this one
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// What `OnCollisionEnter/Stay/Exit` receive: the other side of the contact.
class Collision {
public:
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<Transform> transform;
    Ref<SceneObject> gameObject;
    std::vector<ContactPoint> contacts;  ///< empty on exit
    /// Velocity of the other body minus this one's, taken before the step.
    Vector3 relativeVelocity;
    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
    [[nodiscard]] ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
