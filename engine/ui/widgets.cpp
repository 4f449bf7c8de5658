/*
 * Turns pointer events into the state, visuals and change events of buttons, toggles, sliders,
 * scroll areas and press-scale buttons. Widgets built on Selectable share its pressed and hover
 * flags and its interactable test, and their setters skip listeners when the value did not change.
 * Slider and toggle visuals are redrawn on a change and once in Start, which covers values loaded
 * into the fields. Scrolling works in the view's local space: the handlers move the content at
 * once, while LateUpdate adds glide and spring-back and reports the new position. The Describe
 * functions at the end list the members exposed through TypeInfo.
 */
#include "engine/ui/widgets.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/canvas.h"

namespace engine {

// ------------------------------------------------------------------ Selectable

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableFor(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left && IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
    // Interactability is not checked here, so a widget switched off in mid-press still drops its
    // held state.
    if (e.button == PointerEventData::InputButton::Left) pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
// Clears both flags so that a widget disabled while held or hovered does not come back in that
// state.
void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
}

// ------------------------------------------------------------------ Button

void Button::Press() {
    // The test sits here rather than in the click handler because Press is also registered as a
    // callable method, and both routes must obey it.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

// ------------------------------------------------------------------ Toggle

void Toggle::ShowGraphic() {
    // Hides the checkmark through its alpha only; its object stays active. A toggle without a
    // graphic is allowed.
    if (Graphic* g = graphic.get()) g->canvasAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::SetIsOnWithoutNotify(bool v) {
    isOn_ = v;
    ShowGraphic();
}

void Toggle::SetIsOn(bool v) {
    // Setting the current state again is silent, so a listener that writes the same value back
    // does not start a loop.
    if (v == isOn_) return;
    SetIsOnWithoutNotify(v);
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

// The isOn field is bound straight to isOn_, bypassing the setters, so the checkmark has to be
// matched to it once here.
void Toggle::Start() {
    ShowGraphic();
}

// ------------------------------------------------------------------ Slider

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction; the slider then counts as being at its start.
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

// Every value change made by code or pointer passes through here: clamp, round, compare, store,
// redraw, notify. The value is stored before listeners run, so they read the new one from value().
void Slider::Set(float v, bool notify) {
    // minValue may be larger than maxValue, so the bounds are ordered before clamping: 10 and 0
    // give lo 0 and hi 10.
    float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    // Rounding comes before the comparison, so dragging from 3.2 to 3.4 stays at 3 and raises no
    // event.
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

// Shows the value by moving anchors along the slider's axis; anchors on the other axis keep their
// values. With range 0 to 10 and value 3, n is 0.3: LeftToRight fills 0 to 0.3 with the handle at
// 0.3, RightToLeft fills 0.7 to 1 with the handle at 0.7. Either rect may be missing.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    if (RectTransform* f = fillRect.get()) {
        Vector2 mn = f->anchorMin(), mx = f->anchorMax();
        mn[axis] = reverse ? 1.0f - n : 0.0f;
        mx[axis] = reverse ? 1.0f : n;
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.get()) {
        Vector2 mn = h->anchorMin(), mx = h->anchorMax();
        mn[axis] = mx[axis] = reverse ? 1.0f - n : n;
        h->SetAnchors(mn, mx);
    }
}

// Maps a screen point to a value and notifies listeners through SetNormalizedValue. For an area
// starting at x 100 and 200 wide, a press at 150 gives t = 0.25, or 0.75 when the direction is
// reversed; on a 0 to 10 range that is 2.5 or 7.5.
void Slider::SetFromPointer(Vector2 screen) {
    RectTransform* area = nullptr;
    // The fill's anchors are fractions of its parent, so measuring against that parent makes the
    // fill end under the pointer. Without one, the slider's own rect is used.
    if (RectTransform* f = fillRect.get())
        if (f->gameObject() && f->gameObject()->parent())
            area = dynamic_cast<RectTransform*>(f->gameObject()->parent()->transform());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Rect r = area->screenRect();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    float len = axis == 0 ? r.width : r.height;
    // A collapsed area would divide by zero below, so the value is left alone.
    if (len <= 0.0f) return;
    float t = Mathf::Clamp01(((axis == 0 ? screen.x - r.x : screen.y - r.y)) / len);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // This override replaces the base handler, which must still run to keep the held flag right.
    Selectable::OnPointerDown(e);
    if (e.button == PointerEventData::InputButton::Left && isActiveAndEnabled() && IsInteractable())
        SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left && isActiveAndEnabled() && IsInteractable())
        SetFromPointer(e.position);
}

// ------------------------------------------------------------------ ScrollRect

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Returns false, leaving both outputs untouched, when there is no content or view. The content's
// corners are brought into view space and enclosed in an axis-aligned box, so scaled or rotated
// content is measured as the view sees it.
bool ScrollRect::Rects(Rect& contentRect, Rect& viewRect) const {
    RectTransform* v = ViewRect();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    viewRect = v->rect();
    auto corners = c->GetWorldCorners();
    Vector3 p = v->InverseTransformPoint(corners[0]);
    float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    for (auto& w : corners) {
        Vector3 q = v->InverseTransformPoint(w);
        x0 = Mathf::Min(x0, q.x);
        x1 = Mathf::Max(x1, q.x);
        y0 = Mathf::Min(y0, q.y);
        y1 = Mathf::Max(y1, q.y);
    }
    contentRect = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Fraction of the hidden length lying before the view's left or bottom edge. With a view from 0 to
// 100 and content from -50 to 250, 200 units are hidden and 50 lie before the view, giving 0.25.
float ScrollRect::Normalized(int axis) const {
    Rect cr, vr;
    if (!Rects(cr, vr)) return 0.0f;
    float hidden = cr.size()[axis] - vr.size()[axis];
    float cmin = axis == 0 ? cr.xMin() : cr.yMin(), vmin = axis == 0 ? vr.xMin() : vr.yMin();
    // Content that fits has nothing to divide by, so the result is only 0 or 1; the 0.001 margin
    // absorbs rounding noise.
    if (hidden <= 0.0f) return vmin > cmin + 0.001f ? 1.0f : 0.0f;
    return (vmin - cmin) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(1);
}

// Takes a shift in view space and converts it through world space to the content's parent space,
// where it is added to the anchored position. No limits are applied here; callers follow up with
// Offset where they need them.
void ScrollRect::MoveContent(Vector2 deltaView) {
    RectTransform* v = ViewRect();
    RectTransform* c = content.get();
    if (!v || !c || deltaView.sqrMagnitude() == 0.0f) return;
    Vector3 world = v->TransformVector({deltaView.x, deltaView.y, 0.0f});
    Transform* parent = c->parent();
    Vector3 local = parent ? parent->InverseTransformVector(world) : world;
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2(local.x, local.y));
}

void ScrollRect::SetNormalized(int axis, float value) {
    Rect cr, vr;
    if (!Rects(cr, vr)) return;
    float hidden = cr.size()[axis] - vr.size()[axis];
    float cmin = axis == 0 ? cr.xMin() : cr.yMin(), vmin = axis == 0 ? vr.xMin() : vr.yMin();
    // Inverse of Normalized: with a view starting at 0 and 200 units hidden, 0.75 puts the
    // content's start at -150. Only the difference from its present start is moved.
    float desired = vmin - value * hidden;
    Vector2 d;
    d[axis] = desired - cmin;
    MoveContent(d);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

// Measures the correction as if the content had already moved by delta, so OnDrag can test a step
// before taking it. With a view from 0 to 100, content from -250 to 50 yields +50, closing the gap
// at the far edge. Axes with scrolling switched off, and unrestricted movement, yield zero.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    Rect cr, vr;
    Vector2 off;
    if (!Rects(cr, vr) || movementType == MovementType::Unrestricted) return off;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float cmin = (axis == 0 ? cr.xMin() : cr.yMin()) + delta[axis];
        float cmax = (axis == 0 ? cr.xMax() : cr.yMax()) + delta[axis];
        float vmin = axis == 0 ? vr.xMin() : vr.yMin(), vmax = axis == 0 ? vr.xMax() : vr.yMax();
        if (cmax - cmin <= vmax - vmin) {
            // Content that fits sits at the start: left edge, or top edge for vertical lists.
            off[axis] = axis == 0 ? vmin - cmin : vmax - cmax;
        } else if (cmin > vmin) {
            off[axis] = vmin - cmin;
        } else if (cmax < vmax) {
            off[axis] = vmax - cmax;
        }
    }
    return off;
}

float ScrollRect::ViewScale() const {
    RectTransform* v = ViewRect();
    if (!v) return 1.0f;
    Vector3 s = v->lossyScale();
    // LateUpdate divides by this, so a zero scale is replaced by 1.
    return s.x != 0.0f ? s.x : 1.0f;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    dragging_ = true;
    // Grabbing the content stops any glide still running, and the start position makes the first
    // drag step a small difference rather than a jump.
    velocity = Vector2::zero();
    lastDragPosition_ = e.position;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    Vector2 screenDelta = e.position - lastDragPosition_;
    lastDragPosition_ = e.position;
    RectTransform* v = ViewRect();
    if (!v) return;
    // Pointer movement is in screen units, so it is converted to the view's local units before the
    // content is moved.
    Vector3 local = v->InverseTransformVector({screenDelta.x, screenDelta.y, 0.0f});
    Vector2 d(horizontal ? local.x : 0.0f, vertical ? local.y : 0.0f);
    if (movementType == MovementType::Elastic) {
        // Past an edge the content follows at half speed, like a rubber band.
        Vector2 off = Offset(d);
        for (int a = 0; a < 2; ++a)
            if (off[a] != 0.0f) d[a] *= 0.5f;
    }
    MoveContent(d);
    // Offset with a zero delta is the overshoot after the move; adding it back puts the content on
    // the edge in the same call.
    if (movementType == MovementType::Clamped) MoveContent(Offset(Vector2::zero()));
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // The velocity gathered during the drag is kept, and LateUpdate turns it into the glide.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta * scrollSensitivity;
    // With horizontal scrolling only, the vertical wheel drives the x axis.
    if (!vertical && horizontal) d = Vector2(d.y, 0.0f);
    // A positive y delta moves the content down, bringing its upper part into view.
    MoveContent(Vector2(horizontal ? d.x : 0.0f, vertical ? -d.y : 0.0f));
    if (movementType == MovementType::Clamped) MoveContent(Offset(Vector2::zero()));
}

// While free, springs or glides the content; while dragged, samples its speed for the later glide.
// It uses unscaled time, so scrolling goes on when the game's time scale is zero.
void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 pos = c->anchoredPosition();
    if (!dragging_ && dt > 0.0f) {
        Vector2 off = Offset(Vector2::zero());
        Vector2 move;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && off[a] != 0.0f) {
                // Springs back over about `elasticity` seconds.
                float k = elasticity > 0.0f ? Mathf::Min(1.0f, dt / elasticity) : 1.0f;
                // Each frame covers a share of what is left: with dt 0.02 and elasticity 0.1, k is
                // 0.2, so a 50 unit overshoot moves 10, then 8. Velocity is dropped so that the
                // glide does not fight the spring.
                move[a] = off[a] * k;
                velocity[a] = 0.0f;
            } else if (inertia) {
                // The rate is the share of speed left after one second, and the power makes it
                // independent of frame rate: at 0.135, a speed of 1000 falls to about 367 after
                // half a second and 135 after a full one.
                velocity[a] *= std::pow(decelerationRate, dt);
                // Decay alone never reaches zero, so slow motion is cut off here.
                if (Mathf::Abs(velocity[a]) < 1.0f) velocity[a] = 0.0f;
                move[a] = velocity[a] * dt / ViewScale();
            } else {
                velocity[a] = 0.0f;
            }
        }
        MoveContent(move);
        if (movementType == MovementType::Clamped) MoveContent(Offset(Vector2::zero()));
    } else if (dragging_ && inertia && dt > 0.0f) {
        Vector2 moved = (pos - prevContentPos_) / dt;
        // Blending toward the measured speed smooths out uneven drag steps, so one odd frame does
        // not decide the glide.
        velocity = Vector2::Lerp(velocity, moved, dt * 10.0f);
    }
    // Read again after the moves above, so the next frame's speed sample starts from where the
    // content really ended.
    prevContentPos_ = c->anchoredPosition();
    Vector2 n = normalizedPosition();
    // Comparing positions catches movement from any source, including setters and layout. The
    // starting value of (-1, -1) normally makes the first pass report the initial position.
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

// ------------------------------------------------------------------ AnimatedButton

void AnimatedButton::Awake() {
    // The authored scale is the reference for pressing and release, so it is captured before
    // Update changes it.
    if (Transform* t = transform()) restScale_ = t->localScale();
}

void AnimatedButton::OnPointerDown(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left && interactable) pressed_ = true;
}

void AnimatedButton::OnPointerUp(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) pressed_ = false;
}

void AnimatedButton::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void AnimatedButton::Update() {
    Transform* t = transform();
    if (!t) return;
    Vector3 target = pressed_ ? restScale_ * pressedScale : restScale_;
    Vector3 cur = t->localScale();
    if (cur == target) return;
    if (duration <= 0.0f) {
        t->SetLocalScale(target);
        return;
    }
    // Speed is the full distance between rest and pressed scale over duration. From a rest scale
    // of one with 0.9 and 0.1 seconds that is about 1.73 units per second, and a release halfway
    // down takes half the time to return.
    float speed = (restScale_ - restScale_ * pressedScale).magnitude() / duration;
    t->SetLocalScale(Vector3::MoveTowards(cur, target, speed * Time::unscaledDeltaTime()));
}

// Update no longer runs while disabled, so the scale is put back at once instead of staying
// shrunk.
void AnimatedButton::OnDisable() {
    pressed_ = false;
    if (Transform* t = transform()) t->SetLocalScale(restScale_);
}

// ------------------------------------------------------------------ fields

void Selectable::DescribeSelectable(TypeInfo& info) {
    info.Field("enabled", &Selectable::enabled_);
    info.Field("interactable", &Selectable::interactable);
    info.Field("targetGraphic", &Selectable::targetGraphic);
}

void Button::Describe(TypeInfo& info) {
    DescribeSelectable(info);
    info.Field("onClick", &Button::onClick);
    info.Method("Press", &Button::Press);
}

// onValueChanged is not registered, as its listeners are runtime function objects.
void Toggle::Describe(TypeInfo& info) {
    DescribeSelectable(info);
    info.Field("isOn", &Toggle::isOn_);
    info.Field("graphic", &Toggle::graphic);
}

void Slider::Describe(TypeInfo& info) {
    DescribeSelectable(info);
    info.Field("minValue", &Slider::minValue);
    info.Field("maxValue", &Slider::maxValue);
    info.Field("wholeNumbers", &Slider::wholeNumbers);
    // Bound to the raw member, so a value written through this field skips the clamping, rounding
    // and notification in Set.
    info.Field("value", &Slider::value_);
    info.Field("direction", &Slider::direction);
    info.Field("fillRect", &Slider::fillRect);
    info.Field("handleRect", &Slider::handleRect);
}

// Velocity and drag state are left out: they belong to the running interaction, not to the
// widget's setup.
void ScrollRect::Describe(TypeInfo& info) {
    info.Field("enabled", &ScrollRect::enabled_);
    info.Field("content", &ScrollRect::content);
    info.Field("viewport", &ScrollRect::viewport);
    info.Field("horizontal", &ScrollRect::horizontal);
    info.Field("vertical", &ScrollRect::vertical);
    info.Field("movementType", &ScrollRect::movementType);
    info.Field("elasticity", &ScrollRect::elasticity);
    info.Field("inertia", &ScrollRect::inertia);
    info.Field("decelerationRate", &ScrollRect::decelerationRate);
    info.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

void AnimatedButton::Describe(TypeInfo& info) {
    info.Field("enabled", &AnimatedButton::enabled_);
    info.Field("interactable", &AnimatedButton::interactable);
    info.Field("pressedScale", &AnimatedButton::pressedScale);
    info.Field("duration", &AnimatedButton::duration);
    info.Field("onClick", &AnimatedButton::onClick);
}

}  // namespace engine
