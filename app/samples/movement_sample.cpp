/*
 * Small components that put movement, coin, shadow and scene-change helpers within reach of a
 * sample scene. Several expose their actions through Describe as named methods, and take object,
 * resource and scene names from fields, so a scene can be wired up without code. The row tools
 * work together on one row that is looked up by name for every action, because Rebuild replaces
 * it. The pointer marker stands apart: it polls the input and places its own object.
 */
#include "app/samples/movement_sample.h"

#include "components/auto_move_hero.h"
#include "components/look_components.h"
#include "core/compment_helper.h"
#include "core/resource_helper.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "util/position_helper.h"

// The hero is looked up on the clicked object itself at each click; an object without an AutoHero
// ignores it.
void SampleHitOnClick::OnMouseDown() {
    if (auto* hero = gameObject()->GetComponent<AutoHero>()) hero->Hited();
}

// The spot is found by name at each call, so the spawner appears where that object is now. It is
// looked up before loading, so a missing spot creates nothing.
void SampleScatterCoins::Scatter() {
    engine::SceneObject* at = engine::Find(spot);
    if (!at) {
        engine::log::Warn("SampleScatterCoins: no object '{}'", spot);
        return;
    }
    if (engine::SceneObject* gen = ResourceHelper::LoadRes(spawner))
        gen->transform()->SetPosition(at->transform()->position());
}

void SampleScatterCoins::Describe(engine::TypeInfo& info) {
    info.Field("spawner", &SampleScatterCoins::spawner);
    info.Field("spot", &SampleScatterCoins::spot);
    info.Method("Scatter", &SampleScatterCoins::Scatter);
}

// Callers must not keep the result across a Rebuild, which destroys the object behind it. Null
// means that no object has the name at the moment.
engine::Transform* SampleRowTools::Row() const {
    engine::SceneObject* obj = engine::Find(row);
    return obj ? obj->transform() : nullptr;
}

void SampleRowTools::Start() {
    if (buildOnStart) Rebuild();
}

void SampleRowTools::Clear() {
    CompmentHelper::RemoveAllChildren(Row());
}

// Each slot of the row holds its cube as the child "Cube".
void SampleRowTools::Strip() {
    engine::Transform* r = Row();
    if (!r) return;
    for (int i = 0; i < r->childCount(); ++i)
        CompmentHelper::RemoveAllAutoMove(r->GetChild(i)->Find("Cube"));
}

// Resets each cube within its own slot; the slots keep their places, so the cubes line up again
// instead of gathering at one point.
void SampleRowTools::Zero() {
    engine::Transform* r = Row();
    if (!r) return;
    for (int i = 0; i < r->childCount(); ++i)
        CompmentHelper::SetZeroPos(r->GetChild(i)->Find("Cube"));
}

void SampleRowTools::Rebuild() {
    // With no row yet, this step is skipped and the template is simply loaded, which is how
    // buildOnStart creates the first one.
    if (engine::Transform* old = Row()) {
        // Renamed so that the lookups of this frame find the new row, not the one going away.
        old->gameObject()->name += " (old)";
        engine::Engine::Get().Destroy(old->gameObject());
    }
    // Later actions reach the new row only if the loaded object bears the name held in `row`;
    // nothing here renames it.
    ResourceHelper::LoadRes(rowTemplate);
}

void SampleRowTools::Switch() {
    CompmentHelper::ScenceChange(gameObject(), nextScene);
}

void SampleRowTools::Describe(engine::TypeInfo& info) {
    info.Field("row", &SampleRowTools::row);
    info.Field("rowTemplate", &SampleRowTools::rowTemplate);
    info.Field("nextScene", &SampleRowTools::nextScene);
    info.Field("buildOnStart", &SampleRowTools::buildOnStart);
    info.Method("Clear", &SampleRowTools::Clear);
    info.Method("Strip", &SampleRowTools::Strip);
    info.Method("Zero", &SampleRowTools::Zero);
    info.Method("Rebuild", &SampleRowTools::Rebuild);
    info.Method("Switch", &SampleRowTools::Switch);
}

void SampleReloadScene::Reload() {
    engine::SceneManager::LoadSceneAsync(scene);
}

void SampleReloadScene::Describe(engine::TypeInfo& info) {
    info.Field("scene", &SampleReloadScene::scene);
    info.Method("Reload", &SampleReloadScene::Reload);
}

void SampleMakeShadow::Start() {
    engine::SceneObject* t = target.get();
    // A missing target and a target without a SpriteShadow end in the same warning, and no shadow
    // is made.
    auto* maker = t ? t->GetComponent<SpriteShadow>() : nullptr;
    if (!maker) {
        engine::log::Warn("SampleMakeShadow: no SpriteShadow on the target");
        return;
    }
    maker->CreateShadow();
}

void SampleMakeShadow::Describe(engine::TypeInfo& info) {
    info.Field("target", &SampleMakeShadow::target);
}

// The starting position is recorded so that the first Update does not take the pointer's mere
// presence for a movement.
void SamplePointerMarker::Start() {
    last_ = engine::Input::mousePosition();
}

void SamplePointerMarker::Update() {
    const engine::Vector3 p = engine::Input::mousePosition();
    // Once set, this stays set, so the marker keeps its place in the scene until the pointer first
    // moves or is pressed. The button test covers a press that involves no movement.
    if (p != last_ || engine::Input::GetMouseButton(0)) following_ = true;
    last_ = p;
    if (!following_) return;
    const engine::Vector3 w = PositionHelper::ConvertToWorldPosVec3(p.x, p.y);
    // Only x and y follow the pointer; the marker keeps its own z, and with it its depth in the
    // scene.
    transform()->SetPosition(engine::Vector3(w.x, w.y, transform()->position().z));
}
