/*
 * Three independent components that adjust UI to its surroundings. UIScale sets the canvas scaler
 * once at start, LockUIToTarget copies a world object's screen point to its own position, and
 * ToggleSetTowImage swaps a picture through SpriteHelper whenever its toggle changes.
 */
#include "ui/ui_placement.h"

#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "ui/sprite_helper.h"

float UIScale::MatchFor(int width, int height) {
    if (height <= 0) return 1.0f;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // 1920 x 1080 reaches the limit exactly and gives 1; 1920 x 1200 is 1.6 and gives 0.
    return aspect >= kWideAspect ? 1.0f : 0.0f;
}

void UIScale::Start() {
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->matchWidthOrHeight = MatchFor(engine::Screen::width(), engine::Screen::height());
}

void LockUIToTarget::Start() {
    trans = transform();
    LastPos = transform()->position();
    if (IsOnce) {
        UpdatePos();
        // Stops an Update that still runs after Destroy was requested from moving the element
        // again.
        removed_ = true;
        engine::Destroy(this);
    }
}

void LockUIToTarget::Update() {
    if (!removed_) UpdatePos();
}

void LockUIToTarget::UpdatePos() {
    engine::SceneObject* target = targetObject.get();
    engine::Camera* cam = engine::Camera::main();
    // Without a target or main camera the element stays where it is.
    if (!target || !cam) return;
    const engine::Vector3 world = target->transform()->position();
    transform()->SetPosition(cam->WorldToScreenPoint(world) + offset);
    // From here on LastPos holds the target's world position; Start filled it with the element's
    // own.
    LastPos = world;
}

void LockUIToTarget::Describe(engine::TypeInfo& info) {
    info.Field("offset", &LockUIToTarget::offset);
    info.Field("targetObject", &LockUIToTarget::targetObject);
    info.Field("IsOnce", &LockUIToTarget::IsOnce);
    info.Field("trans", &LockUIToTarget::trans);
    info.Field("LastPos", &LockUIToTarget::LastPos);
}

void ToggleSetTowImage::Start() {
    if (auto* toggle = GetComponent<engine::Toggle>()) {
        engine::Ref<ToggleSetTowImage> self = this;
        toggle->onValueChanged.AddListener([self](bool on) {
            if (ToggleSetTowImage* me = self.get()) me->OnToggleClick(nullptr, on);
        });
    }
    // Shows the right picture at once, since the listener only reacts to later changes.
    FlushImage();
}

// Ignores its arguments because FlushImage reads the state from the toggle itself.
void ToggleSetTowImage::OnToggleClick(engine::Toggle* /*toggle*/, bool /*isOn*/) { FlushImage(); }

void ToggleSetTowImage::FlushImage() {
    auto* toggle = GetComponent<engine::Toggle>();
    engine::Transform* t = transform();
    // The picture is expected on the first child; without a toggle or child nothing changes.
    if (!toggle || t->childCount() == 0) return;
    auto* img = t->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    if (!img) return;
    SpriteHelper::ChangeTextrue(toggle->isOn() ? img1 : img2, img);
}

void ToggleSetTowImage::Describe(engine::TypeInfo& info) {
    info.Field("img1", &ToggleSetTowImage::img1);
    info.Field("img2", &ToggleSetTowImage::img2);
}
