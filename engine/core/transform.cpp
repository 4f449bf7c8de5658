#include "engine/core/transform.h"

#include <cmath>
#include <cstdint>

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
float SafeInv(float s) {
    return s == 0.0f ? 0.0f : 1.0f / s;
}

// Rotations are stored normalised; one that comes in normalised (to float
// precision) is kept as it is instead of being divided by a square root of 1.
Quaternion Unit(Quaternion q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::fabs(n - 1.0f) <= 1e-6f ? q : q.normalized();
}

// A NaN or infinity in a transform spreads to every child and every physics
// body; debug builds stop at the setter that let it in. Compiled out in release.
#define TRANSFORM_ASSERT_FINITE(v) \
    ENGINE_ASSERT(std::isfinite((v).x) && std::isfinite((v).y) && std::isfinite((v).z), "non-finite " #v)
#define TRANSFORM_ASSERT_FINITE_Q(q)                                                                  \
    ENGINE_ASSERT(                                                                                    \
        std::isfinite((q).x) && std::isfinite((q).y) && std::isfinite((q).z) && std::isfinite((q).w), \
        "non-finite " #q)

// T * R * S for a rotation that is already unit length.
Matrix4x4 LocalMatrix(Vector3 p, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    return r;
}
}  // namespace

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform* Transform::parent() const {
    SceneObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* obj = gameObject();
    if (!obj) return;
    if (newParent == parent()) return;
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* target = nullptr;
    if (!newParent) {
        Engine& eng = Engine::Get();
        target = obj->scene() ? obj->scene() : eng.activeScene();
        // A root of the persistent scene stays there; others go to the active scene.
        if (target != eng.persistentScene()) target = eng.activeScene();
    }
    obj->Reparent(newParent ? newParent->gameObject() : nullptr, target);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        localScale_ = {ws.x * SafeInv(ps.x), ws.y * SafeInv(ps.y), ws.z * SafeInv(ps.z)};
        MarkDirty();
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const {
    return gameObject() ? static_cast<int>(gameObject()->childCount()) : 0;
}

Transform* Transform::GetChild(int index) const {
    SceneObject* o = gameObject();
    if (!o || index < 0 || index >= static_cast<int>(o->childCount())) return nullptr;
    return o->child(static_cast<size_t>(index))->transform();
}

Transform* Transform::Find(const std::string& path) const {
    SceneObject* cur = gameObject();
    if (!cur || path.empty()) return nullptr;
    size_t i = 0;
    while (i <= path.size()) {
        size_t cut = path.find('/', i);
        std::string seg = path.substr(i, cut == std::string::npos ? std::string::npos : cut - i);
        SceneObject* next = nullptr;
        for (auto& ch : cur->children()) {
            if (ch->name == seg) {
                next = ch.get();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (cut == std::string::npos) break;
        i = cut + 1;
    }
    return cur->transform();
}

int Transform::GetSiblingIndex() const {
    return gameObject() ? gameObject()->SiblingIndex() : 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject* o = gameObject();
    if (!o) return;
    auto& list = o->parent() ? o->parent()->childrenMutable() : o->scene()->roots();
    int cur = o->SiblingIndex();
    if (index < 0) index = 0;
    if (index >= static_cast<int>(list.size())) index = static_cast<int>(list.size()) - 1;
    if (cur == index) return;
    auto owned = std::move(list[static_cast<size_t>(cur)]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(owned));
    if (Engine::Current()) Engine::Current()->NotifyStructureChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    SceneObject* o = gameObject();
    if (!o) return;
    while (o->childCount() > 0)
        o->child(0)->transform()->SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::MarkDirty() {
    shapeDirty_ = true;
    Invalidate(true);
}

void Transform::Invalidate(bool rotated) {
    // Every version in the subtree moves, so the whole subtree is visited.
    hasChanged = true;
    ++version_;
    dirty_ = true;
    if (rotated) rotationDirty_ = true;
    if (SceneObject* o = gameObject())
        for (auto& ch : o->children())
            ch->transform()->Invalidate(rotated);
}

void Transform::UpdateWorld() const {
    if (Transform* p = parent()) {
        localToWorld_ = p->localToWorldMatrix() * LocalMatrix(localPosition_, localRotation_, localScale_);
    } else if (shapeDirty_) {
        localToWorld_ = LocalMatrix(localPosition_, localRotation_, localScale_);
    } else {
        // A root that only moved: the rest of its matrix stands.
        localToWorld_.m[12] = localPosition_.x;
        localToWorld_.m[13] = localPosition_.y;
        localToWorld_.m[14] = localPosition_.z;
    }
    shapeDirty_ = false;
    dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) UpdateWorld();
    return localToWorld_;
}

namespace {
// Inverse world matrices lately computed, by transform and version: placing a
// child in world space (SetPosition under a parent) asks for its parent's
// inverse, which seldom moves. The version moves with every change of the
// transform or an ancestor, so a kept matrix is the one the chain would give
// again; a transform that dies takes its entry with it (its address may be
// reused by a new transform starting at the same version).
struct InverseSlot {
    const Transform* transform = nullptr;
    uint32_t version = 0;
    Matrix4x4 matrix;
};
constexpr unsigned kInverseBits = 6;
thread_local InverseSlot t_inverses[1u << kInverseBits];

InverseSlot& InverseSlotOf(const Transform* t) {
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t) >> 4);
    return t_inverses[(key * 0x9E3779B97F4A7C15ull) >> (64 - kInverseBits)];
}
}  // namespace

Transform::~Transform() {
    InverseSlot& slot = InverseSlotOf(this);
    if (slot.transform == this) slot.transform = nullptr;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    if (const InverseSlot& kept = InverseSlotOf(this); kept.transform == this && kept.version == version_)
        return kept.matrix;
    // inverse(T R S) = S^-1 R^-1 T^-1 per level, with 0 for a zero scale axis,
    // so that the result is always finite.
    Matrix4x4 inv =
        Matrix4x4::Scale({SafeInv(localScale_.x), SafeInv(localScale_.y), SafeInv(localScale_.z)}) *
        Matrix4x4::Rotate(Quaternion::Inverse(localRotation_)) * Matrix4x4::Translate(-localPosition_);
    if (Transform* p = parent()) inv = inv * p->worldToLocalMatrix();
    InverseSlot& slot = InverseSlotOf(this);
    slot.transform = this;
    slot.version = version_;
    slot.matrix = inv;
    return inv;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

// A change of position leaves every rotation and this transform's own
// rotation-scale part as they are; only a rotation change reaches the world
// rotations of the subtree.
void Transform::SetLocalPosition(Vector3 p) {
    TRANSFORM_ASSERT_FINITE(p);
    localPosition_ = p;
    Invalidate(false);
}
void Transform::SetLocalRotation(Quaternion q) {
    TRANSFORM_ASSERT_FINITE_Q(q);
    localRotation_ = Unit(q);
    shapeDirty_ = true;
    Invalidate(true);
}
void Transform::SetLocalScale(Vector3 s) {
    TRANSFORM_ASSERT_FINITE(s);
    localScale_ = s;
    shapeDirty_ = true;
    Invalidate(false);
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    TRANSFORM_ASSERT_FINITE(p);
    TRANSFORM_ASSERT_FINITE_Q(q);
    localPosition_ = p;
    localRotation_ = Unit(q);
    shapeDirty_ = true;
    Invalidate(true);
}

Vector3 Transform::position() const {
    if (!dirty_) return localToWorld_.GetPosition();
    // A root's world position is its local one: no matrix needed.
    if (!parent()) return localPosition_;
    return localToWorldMatrix().GetPosition();
}

void Transform::SetPosition(Vector3 p) {
    TRANSFORM_ASSERT_FINITE(p);
    Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    Invalidate(false);
}

Quaternion Transform::rotation() const {
    if (rotationDirty_) {
        Transform* p = parent();
        worldRotation_ = p ? (p->rotation() * localRotation_).normalized() : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    TRANSFORM_ASSERT_FINITE_Q(q);
    Transform* par = parent();
    localRotation_ = Unit(par ? Quaternion::Inverse(par->rotation()) * q : q);
    shapeDirty_ = true;
    Invalidate(true);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent())
        s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::Translate(Vector3 d, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}

void Transform::Translate(Vector3 d, Transform* relativeTo) {
    SetPosition(position() + (relativeTo ? relativeTo->TransformDirection(d) : d));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 d = worldPosition - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

}  // namespace engine
