/*
 * Three small behaviours for a button scene: two register click callbacks in Start, and the third
 * moves its object every frame. The callbacks keep their state in public fields and write it to an
 * optional label.
 */
#include "app/samples/ui_buttons_sample.h"

#include <cmath>

#include <fmt/format.h>

#include "core/compment_helper.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

void UiButtonsSampleCounter::Start() {
    // The callback holds a Ref instead of a bare this, so a click that comes after the component
    // is gone finds null and does nothing.
    engine::Ref<UiButtonsSampleCounter> self(this);
    CompmentHelper::SetButtonCall(transform(), [self] {
        UiButtonsSampleCounter* c = self.get();
        if (!c) return;
        ++c->count;
        if (engine::Text* t = c->label.get()) t->text = fmt::format("taps: {}", c->count);
    });
}

void UiButtonsSampleCounter::Describe(engine::TypeInfo& info) {
    info.Field("label", &UiButtonsSampleCounter::label);
    info.Field("count", &UiButtonsSampleCounter::count);
}

void UiButtonsSampleGreyer::Start() {
    engine::Ref<UiButtonsSampleGreyer> self(this);
    CompmentHelper::SetButtonCall(transform(), [self] {
        UiButtonsSampleGreyer* g = self.get();
        if (!g) return;
        // The flag flips even when no target is set; the label names what the next tap will do.
        g->enabledNow = !g->enabledNow;
        if (ObjectButton* b = g->target.get()) b->SetClickEnable(g->enabledNow);
        if (engine::Text* t = g->label.get()) t->text = g->enabledNow ? "GREY IT" : "ENABLE IT";
    });
}

void UiButtonsSampleGreyer::Describe(engine::TypeInfo& info) {
    info.Field("target", &UiButtonsSampleGreyer::target);
    info.Field("label", &UiButtonsSampleGreyer::label);
    info.Field("enabledNow", &UiButtonsSampleGreyer::enabledNow);
}

void UiButtonsSampleSwing::Update() {
    t_ += engine::Time::deltaTime();
    engine::Vector3 p = transform()->localPosition();
    // Sets x outright and keeps y and z, so the swing centres on local x 0. With speed 1.5 a full
    // swing takes 2π / 1.5, about 4.2 seconds.
    p.x = amplitude * std::sin(t_ * speed);
    transform()->SetLocalPosition(p);
}

void UiButtonsSampleSwing::Describe(engine::TypeInfo& info) {
    info.Field("amplitude", &UiButtonsSampleSwing::amplitude);
    info.Field("speed", &UiButtonsSampleSwing::speed);
}
