#pragma once
// A 2D body on Box2D. Owns the 2D colliders on its object and on children
// down to the next body; dynamic bodies write x, y and the angle about z
// back to the transform after each step.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class TypeInfo;
class PhysicsWorld2D;
struct PhysicsBody2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    [[nodiscard]] RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D t);
    /// A body that is not simulated takes no part at all: no motion, no contacts, no queries.
    [[nodiscard]] bool simulated() const { return simulated_; }
    void SetSimulated(bool s);
    [[nodiscard]] float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float m);
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float d);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    [[nodiscard]] bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);

    [[nodiscard]] Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    /// Degrees per second, counter-clockwise.
    [[nodiscard]] float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    [[nodiscard]] Vector2 position() const;
    /// Degrees, counter-clockwise.
    [[nodiscard]] float rotation() const;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    void MovePosition(Vector2 p);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

    [[nodiscard]] PhysicsBody2D* body() const noexcept { return body_; }

private:
    friend class PhysicsWorld2D;
    void SettingsChanged();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;
    PhysicsWorld2D* world_ = nullptr;
    PhysicsBody2D* body_ = nullptr;
};

}  // namespace engine
