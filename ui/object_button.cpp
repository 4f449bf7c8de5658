/*
 * Turns the engine's mouse events on a sprite into image swaps, an optional scale change and
 * callbacks. A press shows the pressed state, and both release events go through one shared
 * routine that restores the normal state; only the click event then runs the click callback.
 * Disabling works through the collider and the grey image.
 */
#include "ui/object_button.h"

#include "core/compment_helper.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/collider_2d.h"
#include "ui/sprite_helper.h"

void ObjectButton::Start() {
    // A renderer assigned beforehand is kept; only an empty reference is filled from the same
    // object.
    if (!spr) spr = GetComponent<engine::SpriteRenderer>();
}

void ObjectButton::ShowImage(const std::string& path) {
    if (path.empty()) return;
    if (engine::SpriteRenderer* s = spr.get()) SpriteHelper::ChangeTextrue(path, s);
}

void ObjectButton::OnMouseDown() {
    ShowImage(clickDownPath);
    if (IsScaleType) transform()->SetLocalScale({scaleRate, scaleRate, 1.0f});
    if (mouseDownCall) mouseDownCall();
}

// A click therefore calls `mouseUpCall` twice, both times before `clickcall`.
void ObjectButton::Release() {
    ShowImage(normalPath);
    if (IsScaleType) transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    if (mouseUpCall) mouseUpCall();
}

void ObjectButton::OnMouseUp() { Release(); }

void ObjectButton::OnMouseUpAsButton() {
    // The engine reports the release and then the click of the same gesture:
    // the release steps run again for the click report.
    Release();
    if (clickcall) clickcall();
}

void ObjectButton::SetClickEnable(bool v) {
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(v);
    SetGray(!v);
}

void ObjectButton::SetGray(bool IsGray) { ShowImage(IsGray ? GrayPath : normalPath); }

void ObjectButton::InstallButtonBinder() {
    CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Sprite,
                                    [](engine::SceneObject& obj, const std::function<void()>& call) {
                                        // Looked up on each call, so no button is held here; false
                                        // tells the caller that the object has no `ObjectButton`.
                                        auto* b = obj.GetComponent<ObjectButton>();
                                        if (!b) return false;
                                        b->AddClick(call);
                                        return true;
                                    });
}

void ObjectButton::Describe(engine::TypeInfo& info) {
    info.Field("normalPath", &ObjectButton::normalPath);
    info.Field("clickDownPath", &ObjectButton::clickDownPath);
    info.Field("GrayPath", &ObjectButton::GrayPath);
    info.Field("spr", &ObjectButton::spr);
    info.Field("IsScaleType", &ObjectButton::IsScaleType);
    info.Field("scaleRate", &ObjectButton::scaleRate);
}
