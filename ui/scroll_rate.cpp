/*
 * Works on the horizontal position of a ScrollRect, which both components look up among their
 * children in Start unless one is already set. ScrollRectSlowChange writes the position each
 * physics step until it reaches its target; ScrollViewRateShow only reads it into MoveRate.
 */
#include "ui/scroll_rate.h"

#include <cmath>

#include "engine/core/objects.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/widgets.h"

void ScrollRectSlowChange::Start() {
    if (!rect) rect = GetComponentInChildren<engine::ScrollRect>(true);
}

void ScrollRectSlowChange::FixedUpdate() {
    // Keeps a step that still arrives after Destroy was requested from moving the view again.
    if (done_) return;
    engine::ScrollRect* view = rect.get();
    if (!view) {
        done_ = true;
        engine::Destroy(this);
        return;
    }
    const float pos = view->horizontalNormalizedPosition();
    // Each step closes only a twentieth of the gap (from 0 towards 1: 0.05, then 0.0975), so the
    // movement keeps slowing down and needs this snap to end on the exact target.
    if (std::fabs(pos - targetToChange) < 0.008f) {
        view->SetHorizontalNormalizedPosition(targetToChange);
        done_ = true;
        engine::Destroy(this);
        return;
    }
    view->SetHorizontalNormalizedPosition(pos + (targetToChange - pos) * 0.05f);
}

void ScrollRectSlowChange::Describe(engine::TypeInfo& info) {
    info.Field("targetToChange", &ScrollRectSlowChange::targetToChange);
    info.Field("rect", &ScrollRectSlowChange::rect);
}

void ScrollViewRateShow::Start() {
    if (!scrollView) scrollView = GetComponentInChildren<engine::ScrollRect>(true);
}

void ScrollViewRateShow::Update() {
    // Without a view, MoveRate keeps its last value.
    if (engine::ScrollRect* v = scrollView.get()) MoveRate = v->horizontalNormalizedPosition();
}

void ScrollViewRateShow::Describe(engine::TypeInfo& info) {
    info.Field("MoveRate", &ScrollViewRateShow::MoveRate);
    info.Field("scrollView", &ScrollViewRateShow::scrollView);
}
