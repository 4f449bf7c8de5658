/*
 * Scales x and y linearly from a start to an end value over `time` seconds, once the wait has run
 * out. Start turns the mode into startScale and endScale, and Update works from those two alone.
 * The component disables itself when a single run is finished.
 */
#include "components/auto_scale.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/rigidbody_2d.h"

void AutoScale::Start() {
    startScale = mode == AutoScaleMode::MinToMax ? minScale : maxScale;
    endScale = mode == AutoScaleMode::MinToMax ? maxScale : minScale;
    SetScale(startScale);
    // Disabled after the start scale is set, so the object already has that size while it waits.
    if (isTriggerStart) SetEnabled(false);
}

void AutoScale::Update() {
    const float dt = engine::Time::deltaTime();
    if (WaiteTime > 0.0f) {
        WaiteTime -= dt;
        return;
    }
    timeLeft += dt;
    // A time of 0 (or less) has nothing to interpolate: the end scale at once.
    const float t = time > 0.0f ? timeLeft / time : 1.0f;
    if (t >= 1.0f) {
        SetScale(endScale);
        // The start scale replaces the end scale within the same frame, so the pause before the
        // next run is spent at the start size.
        if (endState == AutoScaleEndState::Restart) {
            SetScale(startScale);
            timeLeft = 0.0f;
            WaiteTime = EndWaitTime;
        } else {
            SetEnabled(false);
        }
        return;
    }
    // From 1 to 3 over 2 s, timeLeft 0.5 gives t = 0.25 and scale 1.5.
    SetScale(startScale + (endScale - startScale) * t);
}

void AutoScale::SetScale(float s) { transform()->SetLocalScale(engine::Vector3(s, s, 0.0f)); }

void AutoScale::SetBodySimulate(bool isSimulate) {
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>()) body->SetSimulated(isSimulate);
}

void AutoScale::Describe(engine::TypeInfo& info) {
    info.Field("mode", &AutoScale::mode);
    info.Field("WaiteTime", &AutoScale::WaiteTime);
    info.Field("minScale", &AutoScale::minScale);
    info.Field("maxScale", &AutoScale::maxScale);
    info.Field("time", &AutoScale::time);
    info.Field("timeLeft", &AutoScale::timeLeft);
    info.Field("isTriggerStart", &AutoScale::isTriggerStart);
    info.Field("endState", &AutoScale::endState);
    info.Field("EndWaitTime", &AutoScale::EndWaitTime);
    info.Field("startScale", &AutoScale::startScale);
    info.Field("endScale", &AutoScale::endScale);
}
