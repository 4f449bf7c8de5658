/*
 * Connects 2D collider components to PhysicsWorld2D and fills in their Box2D shapes. Enabling adds
 * the collider to the current world, setters ask that world for a rebuild, and queries are passed
 * on to it or give an empty result while there is none. BuildShape writes position and angle into
 * the shape itself, so the caller must pass them in the frame of the body that holds the fixture.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/box2d_types.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

namespace {
constexpr float kMinSize = 1e-3f;
}

// world_, part_ and serial_ keep their defaults, so a copy starts outside the world.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), isTrigger_(other.isTrigger_), offset_(other.offset_) {}

Collider2D::~Collider2D() {
    if (world_) world_->RemoveCollider(this);
}

void Collider2D::OnEnable() {
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->AddCollider(this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider2D::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider2D::SetOffset(Vector2 o) {
    offset_ = o;
    ShapeChanged();
}

// Outside the world there is nothing to rebuild; the stored value is read when a shape is next
// built.
void Collider2D::ShapeChanged() {
    if (world_) world_->RebuildCollider(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return part_ && part_->owner ? part_->owner->rb : nullptr;
}

Bounds Collider2D::bounds() const {
    return world_ ? world_->ColliderBounds(this) : Bounds{};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    return world_ && world_->ColliderOverlapPoint(this, point);
}

// Returns 0 and leaves results unwritten while out of the world.
int Collider2D::Cast(Vector2 direction, std::span<RaycastHit2D> results, float distance) const {
    return world_ ? world_->Cast(this, direction, results, distance) : 0;
}

void BoxCollider2D::SetSize(Vector2 s) {
    size_ = s;
    ShapeChanged();
}

// SetAsBox takes half extents: size (2, -4) at scale (1, 0.5) gives hx = 1 and hy = 1.
bool BoxCollider2D::BuildShape(Vector2 scale, Vector2 position, float angleRadians,
                               PhysicsShape2D& out) const {
    float hx = std::max(std::abs(size_.x) * scale.x * 0.5f, kMinSize);
    float hy = std::max(std::abs(size_.y) * scale.y * 0.5f, kMinSize);
    out.isCircle = false;
    out.polygon.SetAsBox(hx, hy, ToB2(position), angleRadians);
    return true;
}

void BoxCollider2D::Describe(TypeInfo& info) {
    info.Field("isTrigger", &BoxCollider2D::isTrigger_);
    info.Field("offset", &BoxCollider2D::offset_);
    info.Field("size", &BoxCollider2D::size_);
}

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

bool CircleCollider2D::BuildShape(Vector2 scale, Vector2 position, float /*angleRadians*/,
                                  PhysicsShape2D& out) const {
    // The flag makes shape() return the circle instead of the polygon stored beside it.
    out.isCircle = true;
    out.circle.m_p = ToB2(position);
    // A circle stays round, so the larger scale counts: radius 0.5 at scale (1, 3) gives 1.5.
    out.circle.m_radius = std::max(std::abs(radius_) * std::max(scale.x, scale.y), kMinSize);
    return true;
}

void CircleCollider2D::Describe(TypeInfo& info) {
    info.Field("isTrigger", &CircleCollider2D::isTrigger_);
    info.Field("offset", &CircleCollider2D::offset_);
    info.Field("radius", &CircleCollider2D::radius_);
}

}  // namespace engine
