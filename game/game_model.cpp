/*
 * Prepares a character model for contacts and fades its look. `Start` finds a box collider on or
 * below the object and makes sure that its holder has a body and a `TriggerOBJ`. The two fades
 * walk the skinned renderers first and the plain mesh renderers after them, and leave the change
 * over time to tweens. Fading in animates the materials a renderer has; fading out replaces them,
 * so a later fade-in does not bring the old ones back.
 */
#include "game/game_model.h"

#include <vector>

#include "core/compment_helper.h"
#include "engine/anim/tween.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/trigger_obj.h"

namespace {

constexpr const char* kTransparentMaterial = "material/Touming1";

void FadeFloat(engine::Material* m, const char* prop, float to, float seconds) {
    // Set at once, so that the tween reads 0 as its start and a repeated fade does not begin at
    // the last end value.
    m->SetFloat(prop, 0.0f);
    engine::Tweens::DOFloat(
        engine::Ref<engine::Object>(m), [m, prop] { return m->GetFloat(prop); },
        [m, prop](float v) { m->SetFloat(prop, v); }, to, seconds);
}

void FadeInRenderer(engine::Renderer* r, float rimMinTo) {
    for (engine::Material* m : r->materials()) {
        if (!m) continue;
        FadeFloat(m, "_RimMin", rimMinTo, GameModel::kFadeInSeconds);
        FadeFloat(m, "_RimMax", 1.0f, GameModel::kFadeInSeconds);
    }
}

void FadeOutRenderer(engine::Renderer* r) {
    const size_t slots = r->sharedMaterials.size();
    std::vector<engine::Material*> list;
    for (size_t i = 0; i < slots; ++i) {
        auto* m = engine::Resources::Load<engine::Material>(kTransparentMaterial);
        if (!m) {
            // Leaving here skips `SetMaterials`, so the renderer keeps the materials it had.
            engine::log::Warn("GameModel: no material at {}; the model is not faded", kTransparentMaterial);
            return;
        }
        engine::Color c = m->GetColor("_Color");
        // The material is shared and stays at alpha 0 after an earlier fade; without this reset
        // the next model would vanish at once.
        c.a = 1.0f;
        m->SetColor("_Color", c);
        engine::Tweens::DOFade(
            engine::Ref<engine::Object>(m), [m] { return m->GetColor("_Color"); },
            [m](engine::Color v) { m->SetColor("_Color", v); }, 0.0f, GameModel::kFadeOutSeconds);
        list.push_back(m);
    }
    r->SetMaterials(list);
}

}  // namespace

void GameModel::Start() {
    auto* box = gameObject()->GetComponentInChildren<engine::BoxCollider>(true);
    if (!box) return;  // only contacts on the runner's own object will count
    engine::SceneObject* holder = box->gameObject();
    auto* body = CompmentHelper::GetOrAddCompment<engine::Rigidbody>(holder);
    // With no gravity and all constraints frozen, physics does not carry the collider away from
    // the model.
    body->SetUseGravity(false);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    CompmentHelper::GetOrAddCompment<TriggerOBJ>(holder);
}

void GameModel::FadeIn() {
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        FadeInRenderer(r, 1.0f);
    for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        FadeInRenderer(r, 0.4f);
}

void GameModel::FadeOut() {
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        FadeOutRenderer(r);
    for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        FadeOutRenderer(r);
}

void GameModel::Describe(engine::TypeInfo& /*info*/) {}
