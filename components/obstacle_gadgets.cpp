/*
 * Runs the moving, breakable and randomised pieces of a level template as separate components. The
 * hammers and the wheel model work every frame in Update, while the others act once in Start or
 * Awake, or wait for a hit, a trigger or the restart event. A TripodLeg passes its hit to the
 * TripodLegManager that linked itself to it in Start, and the manager switches the leg colliders
 * off after a short delay. WheelMark subscribes to the restart event in Start and has to leave it
 * in OnDestroy. Delayed and event callbacks hold a Ref and check it before use, since the
 * component may be gone by then.
 */
#include "components/obstacle_gadgets.h"

#include <algorithm>
#include <cmath>

#include "ai/kk_brain.h"
#include "components/mover_wait.h"
#include "core/event_dispacher.h"
#include "core/fuction_delay_run.h"
#include "core/game_event_key.h"
#include "core/resource_helper.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "util/random_helper.h"
#include "util/rotation_helper.h"
#include "util/scene_node_fast_set_helper.h"

namespace {

// The game's restart event (its table of names sits with the game, above this layer).
const GameEventKey& ReStartGameKey() {
    // Built on first use and then kept, so it does not depend on the order in which static objects
    // are initialised.
    static const GameEventKey key{"GE_ReStartGame"};
    return key;
}

}  // namespace

// ------------------------------------------------------------------ BigHamer

void BigHamer::Start() {
    // Takes the length of the rest from the data, then ends it at once so that the first swing
    // does not begin with a rest.
    waitCD.ResetCoolTime(WaitRotateLastTime, 0.0f);
    waitCD.EndCoolDown();
    // Update compares this limit with an absolute sum, so a negative value would end every swing
    // on its first frame.
    YoyoRoate = std::fabs(YoyoRoate);
    engine::Transform* t = transform();
    if (StartRandomRotate)
        RotationHelper::SetRotationByAxis(axis, t,
                                          RotationHelper::GetlocalEulerAnglesByAxis(axis, t) +
                                              static_cast<float>(RandomHelper::RangeInt(1, 360)),
                                          false);
    rotate = IsHamerDown ? rotate1 : rotate2;
    // Read after the optional random turn, so both ends are relative to the angle the hammer
    // really starts from. IsHamerDown names the swing in progress: with it set, a start at 30 and
    // YoyoRoate 90, UpRotate is 30 and DownRotate 120.
    const float a = RotationHelper::GetlocalEulerAnglesByAxis(axis, t);
    if (IsHamerDown) {
        UpRotate = a;
        DownRotate = a + YoyoRoate;
    } else {
        DownRotate = a;
        UpRotate = a + YoyoRoate;
    }
}

// The start delay runs out first, then any rest. Each returns early, so the hammer does not turn
// on a frame that counts one of them down.
void BigHamer::Update() {
    const float dt = engine::Time::deltaTime();
    if (delayTime > 0.0f) {
        delayTime -= dt;
        return;
    }
    if (!waitCD.IsColdDown()) {
        waitCD.Update(dt);
        return;
    }
    engine::Transform* t = transform();
    if (IsYOYORotate) {
        // Sums the turn of the current swing. With a limit of 90 and 5 per frame, the 18th frame
        // reaches 90 and still turns; the 19th makes 95, so the swing ends there.
        YoyoRoate_left += rotate;
        if (std::fabs(YoyoRoate_left) > YoyoRoate) {
            YoyoRoate_left = 0.0f;
            const bool wasDown = IsHamerDown;
            // Setting the stored end angle drops the rounding error that adding to the read-back
            // angle builds up over many swings.
            RotationHelper::SetRotationByAxis(axis, t, wasDown ? DownRotate : UpRotate, false);
            // The rest follows only the swing up; a swing down turns straight into the next swing
            // up.
            if (!wasDown) waitCD.IntoCoolDown(0.0f);
            IsHamerDown = !IsHamerDown;
            rotate = wasDown ? rotate2 : rotate1;
            return;
        }
    }
    RotationHelper::SetRotationByAxis(axis, t, RotationHelper::GetlocalEulerAnglesByAxis(axis, t) + rotate, false);
}

void BigHamer::Describe(engine::TypeInfo& info) {
    info.Field("rotate", &BigHamer::rotate);
    info.Field("rotate1", &BigHamer::rotate1);
    info.Field("rotate2", &BigHamer::rotate2);
    info.Field("IsHamerDown", &BigHamer::IsHamerDown);
    info.Field("delayTime", &BigHamer::delayTime);
    info.Field("StartRandomRotate", &BigHamer::StartRandomRotate);
    info.Field("axis", &BigHamer::axis);
    info.Field("WaitRotateLastTime", &BigHamer::WaitRotateLastTime);
    info.Field("IsYOYORotate", &BigHamer::IsYOYORotate);
    info.Field("YoyoRoate", &BigHamer::YoyoRoate);
}

// ------------------------------------------------------------------ MoveHamer

void MoveHamer::Start() {
    if (posList.empty()) {
        engine::log::Warn("MoveHamer on '{}': no positions; disabled", gameObject()->name);
        SetEnabled(false);
        return;
    }
    // An index from the data may lie outside the list. It is corrected before LegDuration and
    // Update use it.
    if (PosIndex < 0 || PosIndex >= static_cast<int>(posList.size())) PosIndex = 0;
    // The first leg starts where the object stands, not at a list entry.
    startPos = transform()->localPosition();
    nextOneMoveDruation = oneMoveDruation_Left = LegDuration();
    ready_ = true;
}

// PosIndex is the entry being moved to, and startPos is where the current leg began. Position is
// interpolated from the time left, so a leg takes its set duration whatever its length.
void MoveHamer::Update() {
    if (!ready_) return;
    const float dt = engine::Time::deltaTime();
    if (HeldByDelayOrPause(delayTime, oneMoveWaiteTime_Left, dt)) return;
    oneMoveDruation_Left -= dt;
    const engine::Vector3 target = posList[static_cast<size_t>(PosIndex)];
    // The last frame lands exactly on the target, even when dt overshoots the end of the leg.
    if (oneMoveDruation_Left <= 0.0f) {
        transform()->SetLocalPosition(target);
        startPos = target;
        if (++PosIndex >= static_cast<int>(posList.size())) {
            PosIndex = 0;
            oneMoveWaiteTime_Left = endWaitTime;
            // -1 repeats for ever. Otherwise each pass through the list uses one up: 3 gives three
            // passes, and 0 still gives one. Writing 0 back matters because 0 has just been
            // decremented to -1, which would mean endless.
            if (Loop != -1 && --Loop <= 0) {
                Loop = 0;
                SetEnabled(false);
                return;
            }
        }
        // Must follow the index change, because the leg towards entry 0 uses firstMoveDruation and
        // the rest use secondMoveDruation.
        nextOneMoveDruation = oneMoveDruation_Left = LegDuration();
        return;
    }
    // With a duration of 2 and 0.5 left, f is 1 - 0.25 = 0.75. The test keeps a zero duration out
    // of the division.
    const float f = nextOneMoveDruation > 0.0f
                        ? std::clamp(1.0f - oneMoveDruation_Left / nextOneMoveDruation, 0.0f, 1.0f)
                        : 1.0f;
    transform()->SetLocalPosition(startPos + (target - startPos) * f);
}

void MoveHamer::Describe(engine::TypeInfo& info) {
    info.Field("posList", &MoveHamer::posList);
    info.Field("firstMoveDruation", &MoveHamer::firstMoveDruation);
    info.Field("secondMoveDruation", &MoveHamer::secondMoveDruation);
    info.Field("PosIndex", &MoveHamer::PosIndex);
    info.Field("delayTime", &MoveHamer::delayTime);
    info.Field("endWaitTime", &MoveHamer::endWaitTime);
    info.Field("Loop", &MoveHamer::Loop);
}

// ------------------------------------------------------------------ tripod

void TripodLeg::Hited() {
    if (TripodLegManager* m = manager.get()) m->Hited();
}

void TripodLeg::Describe(engine::TypeInfo& info) {
    info.Method("Hited", &TripodLeg::Hited);
}

// Makes a leg of every direct child, adding the component where it is missing, and links each one
// back so that its hits arrive here.
void TripodLegManager::Start() {
    legList.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::SceneObject* child = t->GetChild(i)->gameObject();
        auto* leg = child->GetComponent<TripodLeg>();
        if (!leg) leg = child->AddComponent<TripodLeg>();
        leg->manager = engine::Ref<TripodLegManager>(this);
        legList.emplace_back(leg);
    }
}

void TripodLegManager::Hited() {
    engine::Ref<TripodLegManager> self(this);
    FuctionDelayRun::DelayCall(gameObject(), 0.1f, [self] {
        if (TripodLegManager* m = self.get()) m->DisableTripodLeg();
    });
}

// Legs destroyed since Start are skipped. Repeated hits may run this again, which changes nothing
// more.
void TripodLegManager::DisableTripodLeg() {
    for (const auto& ref : legList)
        if (TripodLeg* leg = ref.get())
            if (auto* c = leg->GetComponent<engine::Collider>()) c->SetEnabled(false);
}

// A click on the tripod's own collider counts as a hit (how the sample knocks it over).
void TripodLegManager::OnMouseDown() {
    Hited();
}

void TripodLegManager::Describe(engine::TypeInfo& info) {
    info.Method("Hited", &TripodLegManager::Hited);
}

// ------------------------------------------------------------------ saw contact

void touchSawTrigger::Start() {
    // A brain assigned beforehand is kept; the search up the parents is only the fallback.
    if (!brain) brain = engine::Ref<kkRangeMonsterBrain>(gameObject()->GetComponentInParent<kkRangeMonsterBrain>(true));
}

// Reacts to objects tagged "saw" only, then removes this component, not the object.
void touchSawTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("saw")) return;
    if (kkRangeMonsterBrain* b = brain.get()) b->SetToDead();
    engine::Engine::Get().Destroy(this);
}

void touchSawTrigger::Describe(engine::TypeInfo& info) {
    info.Field("brain", &touchSawTrigger::brain);
}

// ------------------------------------------------------------------ ChangePosToPrefab

namespace {

// Strips the placeholder's box, renderer and mesh but keeps the object, which is still needed for
// its position or as a parent.
void ClearMarker(engine::SceneObject* o) {
    auto& e = engine::Engine::Get();
    if (auto* c = o->GetComponent<engine::BoxCollider>()) e.DestroyImmediate(c);
    if (auto* c = o->GetComponent<engine::MeshRenderer>()) e.DestroyImmediate(c);
    if (auto* c = o->GetComponent<engine::MeshFilter>()) e.DestroyImmediate(c);
}

}  // namespace

// Replaces child markers with randomly chosen prefabs. With no paths it returns before touching
// anything, so the placeholders stay as they are.
void ChangePosToPrefab::Start() {
    if (prefabPathList.empty()) return;
    engine::SceneObject* go = gameObject();
    engine::Transform* t = transform();
    auto& e = engine::Engine::Get();
    ClearMarker(go);
    // Groups of alternative positions: one child survives and joins the markers.
    std::vector<engine::Transform*> survivors;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* group = t->GetChild(i);
        if (group->childCount() == 0 || group->gameObject()->destroyPending()) continue;
        SceneNodeFastSetHelper::RandDestroyChildLeftNum(group->gameObject(), 1);
        if (group->childCount() == 0) continue;
        engine::Transform* keep = group->GetChild(0);
        ClearMarker(keep->gameObject());
        survivors.push_back(keep);
        e.Destroy(group->gameObject());
    }
    // Done after the loop because new children of t would change the child count it runs on. The
    // survivors keep their world position and leave their groups, which are being destroyed.
    for (engine::Transform* s : survivors)
        s->SetParent(t, true);
    // Listed before anything is placed, since the placed copies become children of t too and must
    // not be treated as markers.
    std::vector<engine::Transform*> listed;
    for (int i = 0; i < t->childCount(); ++i)
        listed.push_back(t->GetChild(i));
    for (engine::Transform* marker : listed) {
        // The draw is for skipping: a createRate of 0.3 skips with a chance of 0.7.
        if (RandomHelper::GetRandomBool(1.0f - createRate)) continue;
        const std::string& path =
            prefabPathList[static_cast<size_t>(RandomHelper::RandIndex(static_cast<int>(prefabPathList.size())))];
        engine::SceneObject* placed = ResourceHelper::LoadRes(path);
        if (!placed) continue;
        // Each mesh collider takes the mesh of the filter on its own object; one without a filter
        // keeps what it has.
        for (auto* mc : placed->GetComponentsInChildren<engine::MeshCollider>(true))
            if (auto* mf = mc->GetComponent<engine::MeshFilter>()) mc->SetSharedMesh(mf->sharedMesh.get());
        placed->transform()->SetParent(t, false);
        // Marker and copy share the parent t, so the local position carries over directly. The
        // marker's rotation and scale are not used.
        placed->transform()->SetLocalPosition(marker->localPosition() + posOffset);
        if (layer >= 0) SceneNodeFastSetHelper::SetAllChildLayer(placed, layer);
        if (!renameCollider.empty())
            for (auto* c : placed->GetComponentsInChildren<engine::Collider>(true))
                c->gameObject()->name = renameCollider;
    }
    // Markers go last because their positions are read above. Those skipped by chance or by a
    // failed load go as well.
    for (engine::Transform* marker : listed)
        e.Destroy(marker->gameObject());
}

void ChangePosToPrefab::Describe(engine::TypeInfo& info) {
    info.Field("prefabPathList", &ChangePosToPrefab::prefabPathList);
    info.Field("posOffset", &ChangePosToPrefab::posOffset);
    info.Field("layer", &ChangePosToPrefab::layer);
    info.Field("createRate", &ChangePosToPrefab::createRate);
    info.Field("renameCollider", &ChangePosToPrefab::renameCollider);
}

// ------------------------------------------------------------------ RandRetainChilds

void RandRetainChilds::Awake() {
    SceneNodeFastSetHelper::RandDestroyChildLeftNum(gameObject(), retainCount);
}

void RandRetainChilds::Describe(engine::TypeInfo& info) {
    info.Field("retainCount", &RandRetainChilds::retainCount);
}

// ------------------------------------------------------------------ WheelMark

void WheelMark::Start() {
    engine::Transform* t = transform();
    engine::Transform* parent = t->parent();
    const engine::Vector3 p = t->position();
    if (!prefabOBJ.empty())
        if (engine::SceneObject* mark = ResourceHelper::LoadRes(prefabOBJ)) {
            // Attached to the wheel's parent, so the mark does not follow this object. With the
            // wheel at y = 1 it lies at y = 0.4.
            mark->transform()->SetParent(parent, true);
            mark->transform()->SetPosition(p - engine::Vector3::up() * kMarkDrop);
            obj = engine::Ref<engine::SceneObject>(mark);
        }
    if (engine::SceneObject* glow = ResourceHelper::LoadRes("fx/Glow2")) {
        glow->transform()->SetParent(parent, true);
        glow->transform()->SetPosition(p - engine::Vector3::up() * kGlowDrop);
        effect = engine::Ref<engine::SceneObject>(glow);
    }
    // Wheel marks live in level templates, destroyed at every restart while the
    // bus lives on: the handle is bound to this component (never run once it is
    // gone) and taken off the bus when the component goes.
    engine::Ref<WheelMark> self(this);
    restartHandle_ = std::make_shared<GameHandler>([self] {
        if (WheelMark* m = self.get()) m->Restart();
    });
    restartHandle_->owner = engine::Ref<engine::Object>(this);
    EventDispacher::GetInstance().addListener(ReStartGameKey(), restartHandle_);
}

void WheelMark::OnDestroy() {
    if (restartHandle_) {
        // Inside a delivery a change to the list would end it for everybody;
        // the handle is inert already and the next subscription prunes it.
        EventDispacher& bus = EventDispacher::GetInstance();
        if (!bus.IsDelivering()) bus.removeListener(ReStartGameKey().name(), restartHandle_);
        restartHandle_.reset();
    }
    // The mark is not a child of this object, so it has to be destroyed explicitly.
    if (engine::SceneObject* mark = obj.get()) engine::Engine::Get().Destroy(mark);
}

// Hides the mark and the glow at once and shows them again half a second later; either may be
// empty if its load failed.
void WheelMark::Restart() {
    if (engine::SceneObject* e = effect.get()) e->SetActive(false);
    if (engine::SceneObject* o = obj.get()) o->SetActive(false);
    engine::Ref<WheelMark> self(this);
    FuctionDelayRun::DelayCall(gameObject(), 0.5f, [self] {
        if (WheelMark* m = self.get()) m->ActiveEffect();
    });
}

void WheelMark::ActiveEffect() {
    if (engine::SceneObject* e = effect.get()) e->SetActive(true);
    if (engine::SceneObject* o = obj.get()) o->SetActive(true);
}

void WheelMark::Describe(engine::TypeInfo& info) {
    info.Field("prefabOBJ", &WheelMark::prefabOBJ);
}

// ------------------------------------------------------------------ wheelMesh

void wheelMesh::Update() {
    engine::WheelCollider* w = wheelco.get();
    if (!w) return;
    engine::Vector3 p;
    engine::Quaternion q;
    // Copies the physics wheel's pose, both position and rotation, to the visible model each
    // frame.
    w->GetWorldPose(p, q);
    transform()->SetPositionAndRotation(p, q);
}

void wheelMesh::Describe(engine::TypeInfo& info) {
    info.Field("wheelco", &wheelMesh::wheelco);
}
