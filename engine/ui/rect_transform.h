#pragma once
// The placement of a UI element: a rectangle relative to its parent's
// rectangle. Anchors are fractions of the parent rect; the pivot is a fraction
// of this rect; the anchored position is the pivot's offset from the anchor
// reference point. The transform's local position follows from these (and a
// local position set through the Transform API moves the anchored position).
#include <array>

#include "engine/core/math/math.h"
#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;

    [[nodiscard]] Vector2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vector2 anchorMax() const { return anchorMax_; }
    [[nodiscard]] Vector2 pivot() const { return pivot_; }
    [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
    [[nodiscard]] Vector2 anchoredPosition() const;
    [[nodiscard]] Vector3 anchoredPosition3D() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);

    /// Lower-left corner offset from the lower-left anchor; upper-right from the upper-right anchor.
    [[nodiscard]] Vector2 offsetMin() const;
    [[nodiscard]] Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    /// This rect in its own local space (its pivot at the origin).
    [[nodiscard]] Rect rect() const;
    /// Size along an axis made `size`, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 out[4]) const;
    /// Screen-space rectangle (overlay canvas: world x, y are screen pixels).
    [[nodiscard]] Rect screenRect() const;

    /// Brings this element and its ancestors up to date with their anchors.
    void ForceUpdateRectTransforms() const;
    /// Recomputes the local position of this element and of every element below it.
    void SyncTree();

    /// Root canvases only: anchors at zero, centred pivot, the given size (no layout pass).
    void SetRootFields(Vector2 size) {
        anchorMin_ = anchorMax_ = Vector2::zero();
        pivot_ = {0.5f, 0.5f};
        sizeDelta_ = size;
    }

    static void Describe(TypeInfo& info);

private:
    [[nodiscard]] Rect ParentRect() const;
    /// This rect within the given parent rectangle.
    [[nodiscard]] Rect RectIn(const Rect& parentRect) const;
    /// Brings this element and its ancestors up to date; returns rect().
    Rect SyncChain();
    void Sync();
    /// Sync with the parent's rectangle already known; the walk of a tree
    /// passes each rectangle down instead of recomputing the chain per node.
    void SyncWith(const Rect& parentRect);
    void SyncTreeWith(const Rect& parentRect);

private:
    void SyncWith(const Rect& parentRect, bool mayBeRootCanvas);
    void SyncTreeWith(const Rect& parentRect, bool mayBeRootCanvas);

public:
    void Reconcile() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchoredPosition_;
    // What Sync last wrote, to tell a move made through the Transform API.
    mutable Vector2 lastLocal_;
    mutable Vector2 lastAnchorRef_;
};

}  // namespace engine
