/*
 * Works out how canvases nest, scale and sort, and how canvas groups pass their settings down the
 * object tree. Answers are found by walking up the parents at the time of the call, with disabled
 * components passed over, so nothing cached here goes stale after a reparent. A root canvas takes
 * its scale from its CanvasScaler, and ApplyRootRect turns that into a RectTransform covering the
 * screen. Enabled canvases register with the UiWorld, which runs the layout.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_world.h"

namespace engine {

// Disabled canvases above do not count, so disabling a parent canvas turns this one into a root.
// Its own enabled state plays no part.
bool Canvas::isRootCanvas() const {
    SceneObject* go = gameObject();
    for (SceneObject* p = go ? go->parent() : nullptr; p; p = p->parent()) {
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    SceneObject* go = gameObject();
    // No early exit: each enabled canvas further up replaces the last, so the outermost one wins.
    for (SceneObject* p = go ? go->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    // A nested canvas takes the root's scale and ignores any scaler of its own.
    if (!isRootCanvas()) {
        SceneObject* go = gameObject();
        for (SceneObject* p = go ? go->parent() : nullptr; p; p = p->parent())
            if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas())
                return c->scaleFactor();
    }
    auto* s = GetComponent<CanvasScaler>();
    if (!s || !s->enabled()) return 1.0f;
    return s->ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

RectTransform* Canvas::rectTransform() const {
    return detail::ComponentCast<RectTransform>(transform());
}

// A nested canvas without overrideSorting takes the order of the nearest enabled canvas above.
// That one applies the same rule, so the search ends at the first override or at the root.
int Canvas::effectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    SceneObject* go = gameObject();
    for (SceneObject* p = go ? go->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return c->effectiveSortingOrder();
    return sortingOrder;
}

void Canvas::ForceUpdateCanvases() {
    if (auto* w = UiWorld::Current()) w->Layout();
}

void Canvas::ApplyRootRect() {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    float s = scaleFactor();
    // Written as a negated test so that NaN is caught along with zero and negatives, before the
    // division below.
    if (!(s > 0.0f)) s = 1.0f;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Size in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540, and the local scale
    // of 2 set below brings it back to full screen.
    Vector2 size(w / s, h / s);
    // Written straight into the fields: this runs inside layout and must not recurse.
    if (rt->sizeDelta() != size || rt->anchorMin() != Vector2::zero() || rt->anchorMax() != Vector2::zero() ||
        rt->pivot() != Vector2(0.5f, 0.5f)) {
        rt->SetRootFields(size);
    }
    // The pivot is the middle of the rectangle, so the position is the screen's centre in pixels,
    // not divided by the scale.
    Vector3 pos(w * 0.5f, h * 0.5f, 0.0f);
    if (rt->position() != pos) rt->SetPosition(pos);
    if (rt->rotation() != Quaternion::identity()) rt->SetRotation(Quaternion::identity());
    if (rt->localScale() != Vector3(s, s, s)) rt->SetLocalScale({s, s, s});
}

void Canvas::Awake() {
    // A canvas is laid out by its RectTransform.
    if (SceneObject* go = gameObject(); go && !detail::ComponentCast<RectTransform>(go->transform()))
        go->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (auto* w = UiWorld::Current()) w->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* w = UiWorld::Current()) w->RemoveCanvas(this);
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
        case ScaleMode::ConstantPhysicalSize:
            return scaleFactor > 0.0f ? scaleFactor : 1.0f;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // Keeps zero out of the divisions and out of log2 below; an unusable size means no scaling.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f ||
        screenHeight <= 0.0f)
        return 1.0f;
    float sx = screenWidth / referenceResolution.x, sy = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            // The smaller ratio: the canvas is at least as large as the reference on both axes, so
            // a layout made for the reference fits.
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            // The larger ratio: the canvas is no larger than the reference on either axis, so
            // parts of such a layout may fall outside.
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps a 2x-wider and a 2x-taller screen symmetric.
    float m = Mathf::Clamp01(matchWidthOrHeight);
    float lw = std::log2(sx), lh = std::log2(sy);
    // Ratios of 2 and 0.5 have logs 1 and -1, so a match of 0.5 gives 2^0 = 1, where a plain
    // average would give 1.25. A match of 0 follows the width alone, 1 the height.
    return std::pow(2.0f, Mathf::LerpUnclamped(lw, lh, m));
}

// Multiplies the alphas of the enabled groups on the object and above it: 0.5 inside 0.5 gives
// 0.25. A group with ignoreParentGroups still counts itself, then ends the walk.
float CanvasGroup::AlphaFor(const SceneObject* obj) {
    float a = 1.0f;
    for (const SceneObject* o = obj; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

bool CanvasGroup::InteractableFor(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            // Tested before ignoreParentGroups: that flag shields a group from those above it, not
            // from its own setting. One refusal settles the answer.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsFor(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

// ------------------------------------------------------------------ fields

void Canvas::Describe(TypeInfo& info) {
    info.Field("enabled", &Canvas::enabled_);
    info.Field("renderMode", &Canvas::renderMode);
    info.Field("sortingOrder", &Canvas::sortingOrder);
    info.Field("overrideSorting", &Canvas::overrideSorting);
    info.Field("pixelPerfect", &Canvas::pixelPerfect);
    info.Field("worldCamera", &Canvas::worldCamera);
    info.Field("planeDistance", &Canvas::planeDistance);
}

void CanvasScaler::Describe(TypeInfo& info) {
    info.Field("enabled", &CanvasScaler::enabled_);
    info.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    info.Field("scaleFactor", &CanvasScaler::scaleFactor);
    info.Field("referenceResolution", &CanvasScaler::referenceResolution);
    info.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    info.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    info.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void CanvasGroup::Describe(TypeInfo& info) {
    info.Field("enabled", &CanvasGroup::enabled_);
    info.Field("alpha", &CanvasGroup::alpha);
    info.Field("interactable", &CanvasGroup::interactable);
    info.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    info.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void RectMask2D::Describe(TypeInfo& info) {
    info.Field("enabled", &RectMask2D::enabled_);
}

}  // namespace engine
