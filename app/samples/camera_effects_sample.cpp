/*
 * Moves an object round a circle and shows the state of the camera and the bloom on screen. The
 * walker advances an angle by the frame time and derives both position and facing from it, so no
 * error builds up in the position itself. The readout polls the camera controller on each update,
 * while the bloom label is rewritten only at start and after a toggle made here.
 */
#include "app/samples/camera_effects_sample.h"

#include <cmath>

#include <fmt/format.h>

#include "core/compment_helper.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

void CameraEffectsSampleWalker::Start() {
    Place();
}

void CameraEffectsSampleWalker::Update() {
    angle += speed * engine::Time::deltaTime();
    // At 20 degrees per second, a 0.016 s frame takes 359.8 to 360.12, which wraps to 0.12. One
    // subtraction is enough as long as a frame turns less than a full circle.
    if (angle >= 360.0f) angle -= 360.0f;
    Place();
}

void CameraEffectsSampleWalker::Place() {
    // Angle 0 lies on the +z side of the centre and 90 on the +x side; the height is the centre's
    // own.
    const float a = angle * engine::Mathf::Deg2Rad;
    transform()->SetPosition(center + engine::Vector3(std::sin(a), 0.0f, std::cos(a)) * radius);
    // Counter-clockwise seen from above when the speed is positive: forward is the tangent.
    const float sign = speed >= 0.0f ? 1.0f : -1.0f;
    // The tangent (cos a, 0, -sin a) is the derivative of the position. At angle 0 the walker
    // faces +x, or -x with a negative speed; a speed of zero keeps the positive direction.
    transform()->SetRotation(engine::Quaternion::LookRotation(
        engine::Vector3(std::cos(a), 0.0f, -std::sin(a)) * sign, engine::Vector3::up()));
}

void CameraEffectsSampleWalker::Describe(engine::TypeInfo& info) {
    info.Field("center", &CameraEffectsSampleWalker::center);
    info.Field("radius", &CameraEffectsSampleWalker::radius);
    info.Field("speed", &CameraEffectsSampleWalker::speed);
    info.Field("angle", &CameraEffectsSampleWalker::angle);
}

void CameraEffectsSampleReadout::Start() {
    engine::Ref<CameraEffectsSampleReadout> self(this);
    CompmentHelper::SetButtonCall(transform(), [self] {
        if (CameraEffectsSampleReadout* r = self.get()) r->ToggleBloom();
    });
    // The label is set once here so that it matches the effect's initial state before the first
    // toggle.
    ShowBloom();
}

void CameraEffectsSampleReadout::ToggleBloom() {
    if (BloomEffect* b = bloom.get()) b->SetEnabled(!b->enabled());
    ShowBloom();
}

void CameraEffectsSampleReadout::ShowBloom() {
    if (engine::Text* t = bloomLabel.get())
        t->text = bloom && bloom->enabled() ? "BLOOM: ON" : "BLOOM: OFF";
}

void CameraEffectsSampleReadout::Update() {
    // The key is handled before the null checks, so B works even without a readout text or a
    // camera controller.
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) ToggleBloom();
    engine::Text* t = readout.get();
    CameraCtro* c = ctro.get();
    if (!t || !c) return;
    // The main camera is looked up on each update, and its field of view prints as 0.0 when there
    // is none.
    const engine::Camera* main = engine::Camera::main();
    t->text = fmt::format("temp {:.3f}    fov {:.1f}\u00b0    {}", c->temp, main ? main->fieldOfView : 0.0f,
                          c->type == 1 ? "follow" : "free orbit");
}

void CameraEffectsSampleReadout::Describe(engine::TypeInfo& info) {
    info.Field("ctro", &CameraEffectsSampleReadout::ctro);
    info.Field("readout", &CameraEffectsSampleReadout::readout);
    info.Field("bloom", &CameraEffectsSampleReadout::bloom);
    info.Field("bloomLabel", &CameraEffectsSampleReadout::bloomLabel);
}
