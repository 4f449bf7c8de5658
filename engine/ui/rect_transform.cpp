/*
 * Keeps two descriptions of an element's placement in step: anchors, pivot, size and anchored
 * position on one side, the transform's local position on the other. The setters first take in a
 * move made directly on the local position, then change their fields and recompute the local
 * positions of the element and its subtree. Tree walks hand each rectangle down to the children,
 * while queries for one element climb to the ancestors first. The last written local position and
 * its anchor reference are remembered, because they are what reveals an outside move.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Exact comparison on purpose: it asks whether a stored value was replaced, not whether two
// positions are close.
bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
}  // namespace

// A local position that differs from the last one recorded was set from outside, so it is turned
// back into an anchored position. With the anchor reference at x = 10, a local x moved from 10 to
// 30 gives an anchored x of 20. Only x and y count; z has no anchored counterpart.
void RectTransform::Reconcile() const {
    Vector2 lp(localPosition_.x, localPosition_.y);
    if (!Same(lp, lastLocal_)) {
        anchoredPosition_ = lp - lastAnchorRef_;
        lastLocal_ = lp;
    }
}

Vector2 RectTransform::anchoredPosition() const {
    Reconcile();
    return anchoredPosition_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition_.z};
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Reconcile();
    anchorMin_ = v;
    SyncTree();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Reconcile();
    anchorMax_ = v;
    SyncTree();
}
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
    Reconcile();
    anchorMin_ = mn;
    anchorMax_ = mx;
    SyncTree();
}
void RectTransform::SetPivot(Vector2 v) {
    Reconcile();
    pivot_ = v;
    SyncTree();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Reconcile();
    sizeDelta_ = v;
    SyncTree();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Must come before the assignment: otherwise the Reconcile inside SyncTree would find a
    // pending outside move and overwrite v with it.
    Reconcile();
    anchoredPosition_ = v;
    SyncTree();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    // z goes in first; the sync behind SetAnchoredPosition rewrites x and y but keeps the z it
    // finds.
    SetLocalPosition({localPosition_.x, localPosition_.y, v.z});
    SetAnchoredPosition({v.x, v.y});
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and leaves the opposite one fixed. With width 100, pivot 0.5 and anchored x
    // 0, offsetMin is -50; setting -70 gives d = -20, width 120 and anchored x -10, so offsetMax
    // is still -10 + 60 = 50. Reading offsetMin() also reconciles, so no separate call is needed.
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2::Scale(d, Vector2::one() - pivot_);
    SyncTree();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Vector2::Scale(d, pivot_);
    SyncTree();
}

Rect RectTransform::ParentRect() const {
    SceneObject* go = gameObject();
    SceneObject* p = go ? go->parent() : nullptr;
    if (!p) return {};
    // A parent with a plain transform counts like no parent: the anchors then have a default Rect
    // to refer to.
    auto* prt = detail::ComponentCast<RectTransform>(p->transform());
    return prt ? prt->rect() : Rect{};
}

Rect RectTransform::rect() const {
    // A root canvas gets its size from ApplyRootRect, so that must run before the fields are read.
    // The parent's rect comes through the same method, so a query climbs the whole chain.
    if (SceneObject* go = gameObject()) {
        if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) c->ApplyRootRect();
    }
    return RectIn(ParentRect());
}

Rect RectTransform::RectIn(const Rect& pr) const {
    // The anchors' share of the parent plus sizeDelta. Parent 800 wide, anchors 0 to 1 and
    // sizeDelta -20 give 780; with pivot 0.5 the rect starts at x = -390.
    Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Reconcile();
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    // Solves the size formula of RectIn for sizeDelta: parent 800, anchors 0.25 to 0.75 and a
    // wanted size of 500 give 500 - 400 = 100.
    sizeDelta_[i] = size - pr.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SyncTree();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Reconcile();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    anchorMin_[axis] = a;
    anchorMax_[axis] = a;
    sizeDelta_[axis] = size;
    // Both anchors now sit on the chosen edge, so this is the pivot's distance from it. Inset 10,
    // size 100 and pivot 0.5 give 60 from the left edge and -60 from the right.
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    SyncTree();
}

void RectTransform::Sync() {
    SyncWith(ParentRect());
}

void RectTransform::SyncWith(const Rect& pr) {
    SyncWith(pr, true);
}

void RectTransform::SyncWith(const Rect& pr, bool mayBeRootCanvas) {
    SceneObject* go = gameObject();
    // Only an object without a rectangle above it can be a root canvas; the
    // tree walk knows that of every child and skips the component search.
    if (go && mayBeRootCanvas) {
        if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            c->ApplyRootRect();
            // Records the position the canvas has now, with a reference that fits the current
            // anchored position, so the next Reconcile sees no move.
            lastLocal_ = Vector2(localPosition_.x, localPosition_.y);
            lastAnchorRef_ = lastLocal_ - anchoredPosition_;
            return;
        }
    }
    // Has to precede the new lastAnchorRef_, since an outside move is measured from the old
    // reference.
    Reconcile();
    // The reference lies between the anchors at the pivot's fraction: a parent from -400 to 400,
    // anchors 0 to 1 and pivot 0.25 give x = -200.
    Vector2 ref = pr.position() +
                  Vector2::Scale(pr.size(), anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_));
    lastAnchorRef_ = ref;
    Vector2 want = ref + anchoredPosition_;
    Vector2 lp(localPosition_.x, localPosition_.y);
    lastLocal_ = want;
    if (!Same(want, lp)) SetLocalPosition({want.x, want.y, localPosition_.z});
}

void RectTransform::SyncTree() {
    SyncTreeWith(ParentRect());
}

void RectTransform::SyncTreeWith(const Rect& pr) {
    SyncTreeWith(pr, true);
}

void RectTransform::SyncTreeWith(const Rect& pr, bool mayBeRootCanvas) {
    SyncWith(pr, mayBeRootCanvas);
    SceneObject* go = gameObject();
    if (!go || go->childCount() == 0) return;
    // This node's rectangle from the parent's, as rect() computes it (a root
    // canvas has applied its screen rectangle in SyncWith above).
    Rect mine;
    Canvas* c = mayBeRootCanvas ? go->GetComponent<Canvas>() : nullptr;
    if (c && c->isRootCanvas()) {
        mine = rect();
    } else {
        Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
        mine = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    }
    for (const auto& ch : go->children())
        if (auto* rt = detail::ComponentCast<RectTransform>(ch->transform())) rt->SyncTreeWith(mine, false);
}

Rect RectTransform::SyncChain() {
    // The elements above first, each synced with its parent's rectangle as the
    // walk comes down (the chain ends at the first object without one), as
    // Sync on each from the top would do, without recomputing the chain per element.
    SceneObject* go = gameObject();
    SceneObject* p = go ? go->parent() : nullptr;
    RectTransform* prt = p ? detail::ComponentCast<RectTransform>(p->transform()) : nullptr;
    const Rect pr = prt ? prt->SyncChain() : Rect{};
    // The parent's chain is finished at this point, so its rectangle is final for this element.
    SyncWith(pr, true);
    if (go) {
        if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) c->ApplyRootRect();
    }
    return RectIn(pr);
}

void RectTransform::ForceUpdateRectTransforms() const {
    const_cast<RectTransform*>(this)->SyncChain();
}

namespace {
std::array<Vector3, 4> Corners(const Rect& r) {
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}
}  // namespace

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    return Corners(rect());
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // The chain is synced before the matrix is read, so the matrix is built from current local
    // positions.
    auto c = Corners(const_cast<RectTransform*>(this)->SyncChain());
    const Matrix4x4& m = localToWorldMatrix();
    for (auto& p : c)
        p = m.MultiplyPoint3x4(p);
    return c;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i)
        out[i] = c[static_cast<size_t>(i)];
}

Rect RectTransform::screenRect() const {
    auto c = GetWorldCorners();
    // Takes the extremes of all four corners, so a rotated element yields the upright box around
    // it.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = Mathf::Min(x0, p.x);
        x1 = Mathf::Max(x1, p.x);
        y0 = Mathf::Min(y0, p.y);
        y1 = Mathf::Max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ------------------------------------------------------------------ fields

void RectTransform::Describe(TypeInfo& info) {
    // The remembered local position and anchor reference are left out, being bookkeeping that
    // syncing rebuilds.
    info.Field("anchorMin", &RectTransform::anchorMin_);
    info.Field("anchorMax", &RectTransform::anchorMax_);
    info.Field("pivot", &RectTransform::pivot_);
    info.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    info.Field("sizeDelta", &RectTransform::sizeDelta_);
}

}  // namespace engine
