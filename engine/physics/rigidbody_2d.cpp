/*
 * Holds the settings of a 2D body and passes motion through to its Box2D body while there is one.
 * A setter stores its value first and then calls SettingsChanged, which tells the world only if
 * the body belongs to one. OnEnable hands the body to the current world, while OnDisable and the
 * destructor take it out. Velocity, position and rotation use the native body when it exists, and
 * otherwise the stored velocities or the transform. Angles are degrees at this interface and
 * radians inside Box2D.
 */
#include "engine/physics/rigidbody_2d.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/box2d_types.h"
#include "engine/physics/physics_world_2d.h"

namespace engine {

namespace {
b2Body* Native(const PhysicsBody2D* b) {
    return b ? b->body : nullptr;
}
}  // namespace

// Velocities, world_ and body_ keep their defaults, so a copy starts at rest and never shares the
// source's native body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType_(other.bodyType_),
      simulated_(other.simulated_),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      freezeRotation_(other.freezeRotation_) {}

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->AddBody(this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody2D::SettingsChanged() {
    if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    bodyType_ = t;
    SettingsChanged();
}
void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    SettingsChanged();
}
void Rigidbody2D::SetGravityScale(float g) {
    gravityScale_ = g;
    SettingsChanged();
}
void Rigidbody2D::SetMass(float m) {
    mass_ = m;
    SettingsChanged();
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    SettingsChanged();
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    SettingsChanged();
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    SettingsChanged();
}

Vector2 Rigidbody2D::velocity() const {
    if (b2Body* b = Native(body_)) return FromB2(b->GetLinearVelocity());
    return velocity_;
}
void Rigidbody2D::SetVelocity(Vector2 v) {
    if (b2Body* b = Native(body_)) {
        b->SetLinearVelocity(ToB2(v));
    } else {
        velocity_ = v;
    }
}
float Rigidbody2D::angularVelocity() const {
    // The stored fallback is already in degrees, so only the native value is converted.
    if (b2Body* b = Native(body_)) return b->GetAngularVelocity() * Mathf::Rad2Deg;
    return angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float w) {
    if (b2Body* b = Native(body_)) {
        b->SetAngularVelocity(w * Mathf::Deg2Rad);
    } else {
        angularVelocity_ = w;
    }
}
Vector2 Rigidbody2D::position() const {
    if (b2Body* b = Native(body_)) return FromB2(b->GetPosition());
    return transform() ? Vector2(transform()->position()) : Vector2::zero();
}
float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle: a body turned one and a quarter times reads 450, not 90.
    if (b2Body* b = Native(body_)) return b->GetAngle() * Mathf::Rad2Deg;
    return transform() ? transform()->eulerAngles().z : 0.0f;
}

// Dropped without effect when there is no native body or the type is not Dynamic. A Force acts
// over the next step, whereas an impulse changes the velocity at once: 6 on a mass of 2 adds 3.
// The true argument wakes a sleeping body.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    b2Body* b = Native(body_);
    if (!b || bodyType_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Force) {
        b->ApplyForceToCenter(ToB2(force), true);
    } else {
        b->ApplyLinearImpulseToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = Native(body_);
    if (!b || bodyType_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Force) {
        b->ApplyTorque(torque, true);
    } else {
        b->ApplyAngularImpulse(torque, true);
    }
}

void Rigidbody2D::MovePosition(Vector2 p) {
    b2Body* b = Native(body_);
    if (!b) {
        // Keeps the object's z, which the 2D position does not carry.
        if (transform()) transform()->SetPosition(Vector3(p.x, p.y, transform()->position().z));
        return;
    }
    // Places the body at once, without sweeping through what lies between. SetTransform sets both
    // parts, so the current angle is passed back in, and it does not wake the body by itself.
    b->SetTransform(ToB2(p), b->GetAngle());
    b->SetAwake(true);
    body_->writeBackOnce = true;
}

void Rigidbody2D::Describe(TypeInfo& info) {
    info.Field("bodyType", &Rigidbody2D::bodyType_);
    info.Field("simulated", &Rigidbody2D::simulated_);
    info.Field("gravityScale", &Rigidbody2D::gravityScale_);
    info.Field("mass", &Rigidbody2D::mass_);
    info.Field("drag", &Rigidbody2D::drag_);
    info.Field("angularDrag", &Rigidbody2D::angularDrag_);
    info.Field("freezeRotation", &Rigidbody2D::freezeRotation_);
}

}  // namespace engine
