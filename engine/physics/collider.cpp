/*
 * Connects 3D collider components to the physics world and turns their settings into Bullet
 * shapes. Enabling hands a collider to the current PhysicsWorld, and the shape setters here store
 * their value and then call ShapeChanged to get the shape rebuilt. BuildShape is where stored
 * settings and a world scale become a Bullet shape. Nothing here assigns world_ or part_; they are
 * read to tell whether the collider is in a world and which body owns it. Mesh colliders are also
 * kept in a per-engine watch list, so that a changed source mesh leads to the same rebuild.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/bullet_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
Vector3 Abs(Vector3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
// Lower bound for half extents and radii, so that a zero size or scale still gives a shape with
// some extent.
constexpr float kMinSize = 1e-4f;
}  // namespace

// ------------------------------------------------------------------ Collider

Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

// Leaves through world_, the world it joined, rather than through Current(), which may be another
// world or none by now.
Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

// Setting the same value costs no rebuild. A real change needs one, because a trigger has its own
// collision object while a body's solid collider is a child of its compound.
void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

// A disabled collider outside the world falls through both branches: the new setting is simply
// stored until OnEnable adds the collider.
void Collider::ShapeChanged() {
    if (world_) {
        world_->RebuildCollider(this);
    } else if (isActiveAndEnabled()) {
        // Out of the world for want of a shape (a mesh not yet given): try again.
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    return part_ && part_->owner ? part_->owner->rb : nullptr;
}

Bounds Collider::bounds() const {
    return world_ ? world_->ColliderBounds(this) : Bounds{};
}

// While the collider is out of the world this returns false and leaves hit untouched.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return world_ && world_->ColliderRaycast(this, ray, &hit, maxDistance);
}

// ------------------------------------------------------------------ shapes

void BoxCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}
// Bullet boxes take half extents, and Abs keeps them positive under a mirroring scale: size (2, 1,
// 1) at scale (-3, 1, 1) gives (3, 0.5, 0.5). The centre is not applied here but offered through
// ShapeCenter.
bool BoxCollider::BuildShape(Vector3 scale, bool /*movable*/, PhysicsShape& out) const {
    Vector3 half = Vector3::Scale(Abs(size_), Abs(scale)) * 0.5f;
    half = Vector3::Max(half, Vector3(kMinSize, kMinSize, kMinSize));
    out.shape = std::make_unique<btBoxShape>(ToBt(half));
    return true;
}
void BoxCollider::Describe(TypeInfo& info) {
    info.Field("isTrigger", &BoxCollider::isTrigger_);
    info.Field("center", &BoxCollider::center_);
    info.Field("size", &BoxCollider::size_);
}

void SphereCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
// A sphere cannot stretch, so the largest scale axis wins: radius 0.5 at scale (1, -4, 2) becomes
// 2.
bool SphereCollider::BuildShape(Vector3 scale, bool /*movable*/, PhysicsShape& out) const {
    Vector3 s = Abs(scale);
    float r = std::abs(radius_) * std::max({s.x, s.y, s.z});
    out.shape = std::make_unique<btSphereShape>(std::max(r, kMinSize));
    return true;
}
void SphereCollider::Describe(TypeInfo& info) {
    info.Field("isTrigger", &SphereCollider::isTrigger_);
    info.Field("center", &SphereCollider::center_);
    info.Field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int d) {
    direction_ = d;
    ShapeChanged();
}
bool CapsuleCollider::BuildShape(Vector3 scale, bool /*movable*/, PhysicsShape& out) const {
    // The radius scales with the larger of the two cross axes, the height with the capsule's axis.
    Vector3 s = Abs(scale);
    // An out-of-range direction is clamped, so it can neither index past the vector nor miss a
    // branch below.
    int axis = std::clamp(direction_, 0, 2);
    float along = s[axis];
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(std::abs(radius_) * across, kMinSize);
    // The height never drops below the two caps, which keeps the cylinder length from going
    // negative; a capsule that is too short becomes a sphere.
    float h = std::max(std::abs(height_) * along, 2.0f * r);
    // Bullet wants the length between the cap centres, not the full height. With radius 0.5,
    // height 2, axis y and scale (1, 3, 2): r = 1, h = 6, cyl = 4.
    float cyl = h - 2.0f * r;
    if (axis == 0) {
        out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    } else if (axis == 1) {
        out.shape = std::make_unique<btCapsuleShape>(r, cyl);
    } else {
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
    }
    return true;
}
void CapsuleCollider::Describe(TypeInfo& info) {
    info.Field("isTrigger", &CapsuleCollider::isTrigger_);
    info.Field("center", &CapsuleCollider::center_);
    info.Field("radius", &CapsuleCollider::radius_);
    info.Field("height", &CapsuleCollider::height_);
    info.Field("direction", &CapsuleCollider::direction_);
}

// Non-empty vertices take precedence over any mesh asset; passing an empty list goes back to
// reading one. The indices are checked later, in BuildShape.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}
void MeshCollider::SetConvex(bool c) {
    convex_ = c;
    ShapeChanged();
}
void MeshCollider::SetSharedMesh(Mesh* m) {
    sharedMesh_ = m;
    ShapeChanged();
}

// Null covers two cases, explicit vertices and no mesh found; BuildShape reads vertices_ in both
// and rejects an empty list.
const Mesh* MeshCollider::SourceMesh() const {
    if (!vertices_.empty()) return nullptr;
    if (Mesh* m = sharedMesh_.get()) return m;
    SceneObject* go = gameObject();
    MeshFilter* f = go ? go->GetComponent<MeshFilter>() : nullptr;
    return f ? f->sharedMesh.get() : nullptr;
}

// Identity and counts stand in for the contents, so the check before each step costs the same for
// a mesh of any size. No mesh gives the default key with id 0.
MeshCollider::SourceKey MeshCollider::KeyOf(const Mesh* m) const {
    if (!m) return {};
    return {m->id().key(), m->vertices.size(), m->triangles.size()};
}

// Also fires when the source mesh has gone, since the key then falls back to the default. built_
// is not updated here but by BuildShape.
void MeshCollider::RefreshFromSource() {
    if (!vertices_.empty()) return;
    if (KeyOf(SourceMesh()) != built_) ShapeChanged();
}

namespace {
// Mesh colliders that read a mesh asset, checked before each physics step.
struct MeshColliderWatch {
    std::vector<Ref<MeshCollider>> list;
};
}  // namespace

// Registers with the watch list even if no shape could be built, so that a mesh assigned later is
// noticed. The list is created on first use, and the search keeps a collider from being entered
// twice.
void MeshCollider::OnEnable() {
    Collider::OnEnable();
    Engine* e = Engine::Current();
    if (!e) return;
    MeshColliderWatch* w = e->GetService<MeshColliderWatch>();
    if (!w) w = e->SetService(std::make_shared<MeshColliderWatch>());
    for (auto& r : w->list)
        if (r.get() == this) return;
    w->list.emplace_back(this);
}

void RefreshMeshColliderSources(Engine& engine) {
    auto* watch = engine.GetService<MeshColliderWatch>();
    if (!watch || watch->list.empty()) return;
    std::erase_if(watch->list, [](const Ref<MeshCollider>& r) { return !r; });
    auto copy = watch->list;  // rebuilding may enable or disable colliders
    for (auto& r : copy)
        if (MeshCollider* m = r.get()) m->RefreshFromSource();
}

// Takes this collider off the watch list and drops entries whose collider is gone in the same
// pass.
void MeshCollider::OnDisable() {
    Collider::OnDisable();
    if (Engine* e = Engine::Current())
        if (auto* w = e->GetService<MeshColliderWatch>())
            std::erase_if(w->list, [this](const Ref<MeshCollider>& r) { return !r || r.get() == this; });
}

bool MeshCollider::BuildShape(Vector3 scale, bool movable, PhysicsShape& out) const {
    const Mesh* source = SourceMesh();
    // Recorded before the checks below, so a mesh without vertices is not tried again, with a new
    // warning, before every step.
    built_ = KeyOf(source);
    const std::vector<Vector3>& vertices = source ? source->vertices : vertices_;
    const std::vector<int>& triangles = source ? source->triangles : triangles_;
    if (vertices.empty()) {
        log::Warn("MeshCollider on '{}' has no vertices (nor a mesh); it takes no part in physics",
                  GetName());
        return false;
    }
    // Indices must come in threes and lie within the vertices: with 4 vertices, 0 to 3 pass and 4
    // fails. An empty list also clears the flag, but leads to the hull without a warning.
    bool trianglesOk = !triangles.empty() && triangles.size() % 3 == 0;
    for (int i : triangles)
        trianglesOk = trianglesOk && i >= 0 && static_cast<size_t>(i) < vertices.size();
    if (!triangles.empty() && !trianglesOk)
        log::Warn("MeshCollider on '{}' has bad triangle indices; using the hull of its vertices", GetName());
    // A concave triangle mesh is only for static geometry in Bullet, so a movable part gets the
    // hull even when convex_ is false.
    if (convex_ || movable || !trianglesOk) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The scale keeps its sign here, so a mirrored object gets mirrored points. Passing false
        // puts off the bounds update, which then runs once after the loop instead of per point.
        for (const Vector3& v : vertices)
            hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        // The hull is the collider's surface: no extra margin around it.
        hull->setMargin(0.0f);
        out.shape = std::move(hull);
        return true;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        mesh->addTriangle(ToBt(Vector3::Scale(vertices[static_cast<size_t>(triangles[i])], scale)),
                          ToBt(Vector3::Scale(vertices[static_cast<size_t>(triangles[i + 1])], scale)),
                          ToBt(Vector3::Scale(vertices[static_cast<size_t>(triangles[i + 2])], scale)));
    }
    // The Bullet shape points into the triangle mesh without owning it, so out.mesh must live as
    // long as out.shape. Moving the unique_ptr leaves the address unchanged.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    out.mesh = std::move(mesh);
    return true;
}
// built_ is not registered because BuildShape derives it from the source mesh.
void MeshCollider::Describe(TypeInfo& info) {
    info.Field("isTrigger", &MeshCollider::isTrigger_);
    info.Field("convex", &MeshCollider::convex_);
    info.Field("vertices", &MeshCollider::vertices_);
    info.Field("triangles", &MeshCollider::triangles_);
    info.Field("sharedMesh", &MeshCollider::sharedMesh_);
}

// Without a transform the local centre is returned as it is, unrotated. The suspension distance
// plays no part in the pose.
void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    if (!t) {
        position = center_;
        rotation = Quaternion::identity();
        return;
    }
    position = t->TransformPoint(center_);
    rotation = t->rotation();
}
void WheelCollider::Describe(TypeInfo& info) {
    info.Field("center", &WheelCollider::center_);
    info.Field("radius", &WheelCollider::radius_);
    info.Field("suspensionDistance", &WheelCollider::suspensionDistance_);
}

}  // namespace engine
