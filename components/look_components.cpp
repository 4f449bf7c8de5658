/*
 * A set of small, independent components that change how an object looks or where it appears:
 * random yaw, material colours, hiding, a sprite shadow, trail sorting and a lazily found
 * direction. They share no state with one another. Most of the care goes into remembered values,
 * such as the colour a fade began with, the place a hidden object came from, or a start point
 * already looked up.
 */
#include "components/look_components.h"

#include "core/compment_helper.h"
#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "util/math_helper.h"
#include "util/position_helper.h"
#include "util/random_helper.h"

// ---- RandomRotateY

void RandomRotateY::Awake() { DoRandomRotate(gameObject()); }

void RandomRotateY::DoRandomRotate(engine::SceneObject* obj) {
    if (!obj) return;
    obj->transform()->Rotate(engine::Vector3(0.0f, RandomHelper::Range(0.0f, 360.0f), 0.0f));
}

void RandomRotateY::Describe(engine::TypeInfo& /*info*/) {}

// ---- SetMeshColor

void SetMeshColor::Start() {
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    // Only the first material is coloured; a renderer without materials is left alone.
    if (!renderer || renderer->sharedMaterials.empty()) return;
    if (engine::Material* m = renderer->sharedMaterials.front().get()) m->SetColor(c1);
}

void SetMeshColor::Describe(engine::TypeInfo& info) { info.Field("c1", &SetMeshColor::c1); }

// ---- SlowChangeMaterialColor

void SlowChangeMaterialColor::SetTargetColor(engine::Color c) {
    _targetColor = c;
    // The fade begins at the colour the material has now, so a new target set halfway through
    // continues without a jump.
    if (engine::Material* m = mtr.get()) _startColor = m->GetColor(mtrColorName);
    changeTime = fullChangeTime;
}

void SlowChangeMaterialColor::Update() {
    if (changeTime <= 0.0f) return;
    changeTime -= engine::Time::deltaTime();
    // Clamping to 0 makes t exactly 1 on the last frame, so the fade ends on the target colour
    // itself; the check at the top then stops further work. With fullChangeTime 2 and changeTime
    // 0.5, t is 0.75.
    if (changeTime < 0.0f) changeTime = 0.0f;
    engine::Material* m = mtr.get();
    if (!m) return;
    // A fade time of 0 or less has no middle: the target at once.
    const float t = fullChangeTime > 0.0f ? 1.0f - changeTime / fullChangeTime : 1.0f;
    m->SetColor(mtrColorName, engine::Color::Lerp(_startColor, _targetColor, t));
}

void SlowChangeMaterialColor::Describe(engine::TypeInfo& info) {
    info.Field("mtr", &SlowChangeMaterialColor::mtr);
    info.Field("_targetColor", &SlowChangeMaterialColor::_targetColor);
    info.Field("_startColor", &SlowChangeMaterialColor::_startColor);
    info.Field("mtrColorName", &SlowChangeMaterialColor::mtrColorName);
    info.Field("changeTime", &SlowChangeMaterialColor::changeTime);
    info.Field("fullChangeTime", &SlowChangeMaterialColor::fullChangeTime);
}

// ---- SceneNodeHide

void SceneNodeHide::SetVisible(engine::SceneObject* obj, bool vIsVisible) {
    if (!obj) return;
    // The component is added on demand because it stores the object's way back between calls.
    CompmentHelper::GetOrAddCompment<SceneNodeHide>(obj)->SetVisible(vIsVisible);
}

void SceneNodeHide::SetVisible(bool vIsVisible) {
    engine::Transform* t = transform();
    // Recorded only while visible: a second hide in a row would otherwise save FarAwayPos as the
    // place to return to. Local moves made while hidden are lost when the object is shown again.
    if (IsVisible) OldPos = t->localPosition();
    t->SetLocalPosition(vIsVisible ? OldPos : FarAwayPos);
    IsVisible = vIsVisible;
}

void SceneNodeHide::Describe(engine::TypeInfo& info) {
    info.Field("OldPos", &SceneNodeHide::OldPos);
    info.Field("IsVisible", &SceneNodeHide::IsVisible);
}

// ---- SpriteShadow

void SpriteShadow::Start() { engine::Engine::Get().Destroy(this); }

void SpriteShadow::CreateShadow() {
    engine::SceneObject* self = gameObject();
    engine::SceneObject* copy = engine::Instantiate(self, nullptr, false);
    if (!copy) {
        engine::log::Warn("SpriteShadow: could not copy '{}'", self->name);
        return;
    }
    // Simulation is switched off first, so the copy's body is inactive whenever its removal takes
    // effect.
    if (auto* body = copy->GetComponent<engine::Rigidbody2D>()) body->SetSimulated(false);
    CompmentHelper::RemoveCompmentToObject<engine::Rigidbody2D>(copy);
    CompmentHelper::RemoveCompmentToObject<engine::Collider2D>(copy);
    // The copy brings this component along; without it the copy cannot make a shadow of its own.
    CompmentHelper::RemoveCompmentToObject<SpriteShadow>(copy);
    copy->layer = 0;
    copy->transform()->SetParent(transform()->parent(), true);
    // Set after the parenting, so the offset is counted from this object's world position whatever
    // the parent's transform is.
    copy->transform()->SetPosition(transform()->position() + engine::Vector3(offSetX, offSetY, offSetZ));
    if (auto* sprite = copy->GetComponent<engine::SpriteRenderer>()) {
        sprite->color = engine::Color(0, 0, 0, 1);
        sprite->color.a = shadowAlpha;
    }
    shadow = engine::Ref<engine::SceneObject>(copy);
}

void SpriteShadow::Describe(engine::TypeInfo& info) {
    info.Field("offSetX", &SpriteShadow::offSetX);
    info.Field("offSetY", &SpriteShadow::offSetY);
    info.Field("offSetZ", &SpriteShadow::offSetZ);
    info.Field("shadowAlpha", &SpriteShadow::shadowAlpha);
    info.Field("shadow", &SpriteShadow::shadow);
    info.Method("CreateShadow", &SpriteShadow::CreateShadow);
}

// ---- SortTailRender

void SortTailRender::Start() {
    // Falling back to the own object also gives the dereference below something to point at.
    if (!TailObject.get()) TailObject = engine::Ref<engine::SceneObject>(gameObject());
    if (auto* trail = TailObject->GetComponent<engine::TrailRenderer>()) trail->sortingLayerName = SortLayerName;
}

void SortTailRender::Describe(engine::TypeInfo& info) {
    info.Field("SortLayerName", &SortTailRender::SortLayerName);
    info.Field("TailObject", &SortTailRender::TailObject);
}

// ---- DirSettingCompent

engine::Vector2 DirSettingCompent::GetStartPos() {
    // A zero vector means not looked up yet. Once a non-zero point is found it is kept, even if
    // StartPosObject moves later; a start at the origin is looked up on each call.
    if (!MathHelper::IsZeroVec2(posStart)) return posStart;
    posStart = PositionHelper::GetPos(StartPosObject.get());
    return posStart;
}

engine::Vector2 DirSettingCompent::GetDir() {
    // Uses posStart as stored, so GetStartPos must run first unless the field was filled in. With
    // start (1, 1) and the direction object at (4, 5) the result is (0.6, 0.8); with posStart
    // still zero it would be measured from the origin. A non-zero result is kept for later calls.
    if (MathHelper::IsZeroVec2(direction)) direction = (PositionHelper::GetPos(DirPosObject.get()) - posStart).normalized();
    return direction;
}

void DirSettingCompent::Describe(engine::TypeInfo& info) {
    info.Field("StartPosObject", &DirSettingCompent::StartPosObject);
    info.Field("DirPosObject", &DirSettingCompent::DirPosObject);
    info.Field("posStart", &DirSettingCompent::posStart);
    info.Field("direction", &DirSettingCompent::direction);
}
