/*
 * Implements the 3D rigidbody component on top of a Bullet body that exists only while the
 * component is in a PhysicsWorld. Enabling adds it to the current world, and disabling or
 * destroying it removes it. Settings live in the component and are passed on through the world,
 * while velocity and pose come from Bullet when there is a body and from the component or its
 * transform otherwise. Forces and velocity changes are ignored for a body that follows its
 * transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/bullet_types.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Null when the component has no body record or the record holds no Bullet body, so one test
// covers both cases.
btRigidBody* Native(const PhysicsBody* b) {
    return b ? b->body.get() : nullptr;
}

// Clears the components whose axis is frozen in `c`. The caller passes the three position flags or
// the three rotation flags, so one function serves both velocities.
Vector3 ZeroFrozen(Vector3 v, RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                   RigidbodyConstraints z) {
    if (HasAll(c, x)) v.x = 0.0f;
    if (HasAll(c, y)) v.y = 0.0f;
    if (HasAll(c, z)) v.z = 0.0f;
    return v;
}
}  // namespace

// Copies the settings only. The copy does not share the other's body or world, and it takes over
// neither velocity nor pending moves.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {}

Rigidbody::~Rigidbody() {
    // The world holds a pointer to this component, so it must be told before the component goes.
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::SettingsChanged() {
    if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetMass(float m) {
    mass_ = m;
    SettingsChanged();
}
void Rigidbody::SetDrag(float d) {
    drag_ = d;
    SettingsChanged();
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d;
    SettingsChanged();
}
void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    SettingsChanged();
}
void Rigidbody::SetIsKinematic(bool k) {
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    // Both velocities are read and cleared on frozen axes before the settings are applied, then
    // written back afterwards, so a body stops at once along an axis that has just been frozen.
    Vector3 v = ZeroFrozen(velocity(), c, RigidbodyConstraints::FreezePositionX,
                           RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
    Vector3 w = ZeroFrozen(angularVelocity(), c, RigidbodyConstraints::FreezeRotationX,
                           RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
    SettingsChanged();
    if (btRigidBody* b = Native(body_); b && !followsTransform()) {
        b->setLinearVelocity(ToBt(v));
        b->setAngularVelocity(ToBt(w));
    } else {
        velocity_ = v;
        angularVelocity_ = w;
    }
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = Native(body_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

// Without a body the value is stored for later; with one it goes straight to Bullet. Frozen axes
// are cleared in both cases.
void Rigidbody::SetVelocity(Vector3 v) {
    v = ZeroFrozen(v, constraints_, RigidbodyConstraints::FreezePositionX,
                   RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
    btRigidBody* b = Native(body_);
    if (!b) {
        velocity_ = v;
        return;
    }
    if (followsTransform()) return;  // moved by its transform only
    b->setLinearVelocity(ToBt(v));
    // Only a real motion wakes the body, so setting zero on a sleeping one lets it sleep on.
    if (v != Vector3::zero()) b->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Native(body_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    w = ZeroFrozen(w, constraints_, RigidbodyConstraints::FreezeRotationX,
                   RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
    btRigidBody* b = Native(body_);
    if (!b) {
        angularVelocity_ = w;
        return;
    }
    if (followsTransform()) return;
    b->setAngularVelocity(ToBt(w));
    if (w != Vector3::zero()) b->activate(true);
}

// Prefers the Bullet pose, which can differ from the transform until the two are synced.
Vector3 Rigidbody::position() const {
    if (btRigidBody* b = Native(body_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform() ? transform()->position() : Vector3::zero();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* b = Native(body_)) return FromBt(b->getWorldTransform().getRotation());
    return transform() ? transform()->rotation() : Quaternion::identity();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = Native(body_);
    if (!b || followsTransform()) return;
    // Bullet does not move a sleeping body when a force is added, so it is woken first.
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels the division in the step: 3 at mass 2 becomes a
            // force of 6, which accelerates the body by 3.
            b->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // An impulse changes velocity by impulse times inverse mass. At mass 2 the inverse is
            // 0.5, so a change of 3 needs an impulse of 3 / 0.5 = 6.
            b->applyCentralImpulse(ToBt(force) / b->getInvMass());
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Turns the force from the body's axes into world axes, which AddForce expects.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* b = Native(body_);
    if (!b || followsTransform()) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Mass-independent: the angular velocity gains torque·dt over the next step.
            b->setAngularVelocity(b->getAngularVelocity() +
                                  ToBt(torque * Time::fixedDeltaTime()) * b->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque) * b->getAngularFactor());
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 at, ForceMode mode) {
    btRigidBody* b = Native(body_);
    if (!b || followsTransform()) return;
    b->activate(true);
    // Bullet wants the point relative to the centre of mass in world axes. A force off the centre
    // then also turns the body.
    btVector3 rel = ToBt(at - position());
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(ToBt(force * mass_), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(ToBt(force) / b->getInvMass(), rel);
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, Vector3 at, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // Simplified: the push acts on the centre of mass, by the distance to it.
    Vector3 p = position();
    float dist = Vector3::Distance(p, at);
    // A radius of zero or less means no limit, and the force then acts in full at any distance.
    if (radius > 0.0f && dist > radius) return;
    // Lowering the origin tilts the push upwards. It affects the direction only, since the
    // distance was measured from the real point.
    Vector3 from = at - Vector3::up() * upwardsModifier;
    Vector3 dir = (p - from).normalized();
    // A body exactly at the origin has no direction to be pushed in, so it goes up.
    if (dir == Vector3::zero()) dir = Vector3::up();
    // Falls linearly to zero at the edge: at 2.5 of a radius of 10 the factor is 0.75, so a force
    // of 100 acts as 75.
    float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
    AddForce(dir * (force * falloff), mode);
}

// Moves the transform at once when there is no body. Otherwise the target is only noted, and a
// second call before it is used replaces the first.
void Rigidbody::MovePosition(Vector3 p) {
    if (!body_) {
        if (transform()) transform()->SetPosition(p);
        return;
    }
    pendingPosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!body_) {
        if (transform()) transform()->SetRotation(q);
        return;
    }
    pendingRotation = q;
}

void Rigidbody::Sleep() {
    btRigidBody* b = Native(body_);
    if (!b || followsTransform()) return;
    // Cleared first so that the body does not carry on with its old motion when it wakes.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // The forced form sets the state even where setActivationState would refuse because
    // deactivation is disabled.
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Native(body_); b && !followsTransform()) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Native(body_);
    return b && !followsTransform() && b->getActivationState() == ISLAND_SLEEPING;
}

// Lists the same six settings that the copy constructor copies, so a new setting belongs in both
// places. The fields are bound to the members, not to the setters.
void Rigidbody::Describe(TypeInfo& info) {
    info.Field("mass", &Rigidbody::mass_);
    info.Field("drag", &Rigidbody::drag_);
    info.Field("angularDrag", &Rigidbody::angularDrag_);
    info.Field("useGravity", &Rigidbody::useGravity_);
    info.Field("isKinematic", &Rigidbody::isKinematic_);
    info.Field("constraints", &Rigidbody::constraints_);
}

}  // namespace engine
