#pragma once
// Placement of a scene object: local position, rotation and scale relative
// to its parent, with cached world values. The hierarchy itself is owned by
// the scene objects; the transform reads it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    [[nodiscard]] Transform* parent() const;
    /// Moves this object under `parent` (null: root of the active scene). With
    /// `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform* root() const;
    [[nodiscard]] int childCount() const;
    [[nodiscard]] Transform* GetChild(int index) const;
    /// Child by name, or by path ("Panel/logo"); includes inactive children.
    [[nodiscard]] Transform* Find(const std::string& path) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;

    // Local values
    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    // World values
    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 p);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion q);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    /// World scale, approximated as the product of the local scales (exact without skew).
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }
    void SetRight(Vector3 r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }

    [[nodiscard]] const Matrix4x4& localToWorldMatrix() const;
    /// Always finite: an axis of zero scale maps to zero.
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const;

    [[nodiscard]] Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    [[nodiscard]] Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    [[nodiscard]] Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 d, Space relativeTo = Space::Self);
    void Translate(Vector3 d, Transform* relativeTo);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

    /// Set whenever the placement changes; cleared by whoever reads it.
    bool hasChanged = true;
    /// Bumped on every change of this transform or an ancestor (physics sync reads it).
    [[nodiscard]] uint32_t version() const { return version_; }

    static void Describe(TypeInfo& info);

    /// Marks this transform and its subtree as moved (engine use).
    void MarkDirty();

private:
    // What a frame reads and writes of each transform sits together, ahead of
    // the matrix: moving a root and reading its position touch only this.
    mutable bool dirty_ = true;          ///< the world matrix is stale
    mutable bool rotationDirty_ = true;  ///< the world rotation is stale
    mutable bool shapeDirty_ = true;     ///< own rotation or scale changed since the matrix was built
    uint32_t version_ = 0;

protected:
    friend class SceneObject;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

private:
    void UpdateWorld() const;
    /// Marks this subtree as moved; `rotated` when world rotations change too.
    void Invalidate(bool rotated);

    mutable Quaternion worldRotation_;
    mutable Matrix4x4 localToWorld_;
};

}  // namespace engine
