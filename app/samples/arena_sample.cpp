/*
 * Runs a small fight scene: a player object that can be dragged with the mouse, a monster whose
 * state is read from its brain, and a status text rewritten on each update. Start prepares the
 * player to be attacked and registers a listener that counts the hits. Update handles the keys and
 * the drag first, then notes the frame in which the monster fell, and last builds the text, so the
 * line shows the state after this frame's input. The scene objects are held as Refs and tested
 * before use, so a missing one switches off only its own part.
 */
#include "app/samples/arena_sample.h"

#include <fmt/format.h>

#include "ai/hp_body.h"
#include "ai/kk_brain.h"
#include "ai/kk_event_dispacher.h"
#include "ai/kk_objective.h"
#include "core/event_dispacher.h"
#include "engine/core/debug_draw.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

void ArenaSample::Start() {
    if (showGizmos) engine::DebugDraw::SetEnabled(true);
    engine::SceneObject* p = player.get();
    // Without a player there is nothing to attack, so the registrations below are skipped; the
    // gizmo setting above has already been applied.
    if (!p) return;
    UnionManagerOnePlayer::instance()->player = player;
    if (!p->GetComponent<HPBody>()) p->AddComponent<HPBody>();
    // The handler captures a Ref and tests it on each call instead of holding a bare `this`,
    // because the listener list can outlive this component.
    engine::Ref<ArenaSample> self(this);
    auto hit = std::make_shared<GameHandler>(ActionIntPar([self](int32_t /*damage*/) {
        if (ArenaSample* s = self.get()) ++s->playerHits;
    }));
    hit->owner = engine::Ref<engine::Object>(this);
    kkMessagerHelper::kkAddListener(p, HPEventStr::BeenAttacked, hit);
}

void ArenaSample::SendRestart() {
    EventDispacher::sendEvent("GE_ReStartGame");
}

// A null monster and one whose object is inactive both read as down. Otherwise the phase starts as
// "patrols" and is replaced only for the two objectives tested, so a missing manager also reads as
// "patrols".
std::string ArenaSample::StatusLine() const {
    const kkRangeMonsterBrain* m = monster.get();
    if (!m || !m->gameObject()->activeInHierarchy())
        return fmt::format("Monster down \xc2\xb7 spears that hit the player: {}", playerHits);
    const char* phase = "patrols";
    if (const kkObjectiveManager* mgr = m->objectiveManager.get()) {
        if (mgr->objective == kkBrainObjective::moveToTarget) phase = "chases";
        if (mgr->objective == kkBrainObjective::attackTarget) phase = "attacks";
    }
    return fmt::format("Monster {} \xc2\xb7 HP {}/{} \xc2\xb7 player hit by {}", phase, m->hp.HP, m->hp.HPMax,
                       playerHits);
}

// Button down starts the drag and a released button ends it, wherever the pointer is; the press
// need not land on the player.
void ArenaSample::DragPlayer() {
    engine::SceneObject* p = player.get();
    engine::Camera* cam = engine::Camera::main();
    if (!p || !cam) return;
    if (engine::Input::GetMouseButtonDown(0)) dragging_ = true;
    if (!engine::Input::GetMouseButton(0)) dragging_ = false;
    if (!dragging_) return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    // A level or rising ray never meets the floor ahead of the camera, and a y near zero would
    // make the division blow up. For a ray from height 10 with direction y -0.5, t is 20.
    if (ray.direction.y > -1e-4f) return;
    // Onto the floor (y = 0), inside the arena.
    const float t = -ray.origin.y / ray.direction.y;
    engine::Vector3 at = ray.origin + ray.direction * t;
    // A pointer beyond the walls slides the player along the edge: a floor point at x = 7 becomes
    // 5.5.
    at.x = engine::Mathf::Clamp(at.x, -5.5f, 5.5f);
    at.z = engine::Mathf::Clamp(at.z, -8.0f, 8.0f);
    p->transform()->SetPosition(at);
}

void ArenaSample::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) {
        showGizmos = !showGizmos;
        engine::DebugDraw::SetEnabled(showGizmos);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) SendRestart();
    DragPlayer();
    const kkRangeMonsterBrain* m = monster.get();
    // The zero test makes this a latch: the first frame that finds the monster inactive is kept,
    // and later frames leave it alone.
    if (monsterDiedAtFrame == 0 && m && !m->gameObject()->activeInHierarchy())
        monsterDiedAtFrame = engine::Time::frameCount();
    if (engine::Text* s = status.get()) s->text = StatusLine();
}

void ArenaSample::OnDestroy() {
    if (showGizmos) engine::DebugDraw::SetEnabled(false);
}

void ArenaSample::Describe(engine::TypeInfo& info) {
    info.Field("player", &ArenaSample::player);
    info.Field("monster", &ArenaSample::monster);
    info.Field("status", &ArenaSample::status);
    info.Field("showGizmos", &ArenaSample::showGizmos);
    info.Method("SendRestart", &ArenaSample::SendRestart);
}
