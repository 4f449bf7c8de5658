#pragma once
// A rigid body on Bullet. The body owns the colliders on its object and on
// children down to the next body (one compound shape); its centre of mass is
// the object's origin. Dynamic bodies write their placement back to the
// transform after each step; kinematic and fully frozen bodies follow the
// transform and are never written back.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class TypeInfo;
class PhysicsWorld;
struct PhysicsBody;

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    /// Copies the settings only.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float m);
    /// Linear drag: velocity loses drag × dt of itself per step.
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float d);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    /// Kinematic bodies are moved by code only, push dynamic bodies and meet triggers.
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
    /// Freezing an axis zeroes the velocity along it at once.
    void SetConstraints(RigidbodyConstraints c);

    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// Radians per second about each world axis.
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    /// Placement of the body in the world (the transform's, out of the world).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// Pushes away from `position`, falling off linearly to nothing at `radius`;
    /// `upwardsModifier` moves the centre of the push down by that much.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Moves the body to the placement during the next step (kinematic bodies
    /// sweep there and push what is in the way); the transform follows after it.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void Sleep();
    void WakeUp();
    [[nodiscard]] bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

    // ---- physics internals ----
    [[nodiscard]] PhysicsBody* body() const noexcept { return body_; }
    /// Kinematic in Bullet: kinematic, or every axis frozen.
    [[nodiscard]] bool followsTransform() const {
        return isKinematic_ || HasAll(constraints_, RigidbodyConstraints::FreezeAll);
    }
    std::optional<Vector3> pendingPosition;
    std::optional<Quaternion> pendingRotation;

private:
    friend class PhysicsWorld;
    void SettingsChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_;         // while out of the world
    Vector3 angularVelocity_;  // while out of the world
    PhysicsWorld* world_ = nullptr;
    PhysicsBody* body_ = nullptr;
};

}  // namespace engine
