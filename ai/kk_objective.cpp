/*
 * Moves and turns an enemy through three objective behaviours on one scene object, with a manager
 * that selects among them. ChangeObjective stops all three, sets the chosen one running and passes
 * it the target; each Update then acts according to its own state. A move ends itself as complite,
 * an attack that loses its target as stoped, and neither starts a successor: that takes another
 * ChangeObjective call. An attack does no damage here, it only sends OEvent_AttackOnce through the
 * dispatcher.
 */
#include "ai/kk_objective.h"

#include "ai/kk_event_dispacher.h"
#include "core/compment_helper.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace {

// Below a squared length of 1e-12, that is a length of 1e-6, there is no usable direction, so the
// fallback is returned. Callers pass the current rotation, which makes their Slerp leave the
// object as it is.
engine::Quaternion LookAlong(engine::Vector3 dir, engine::Quaternion fallback) {
    if (dir.sqrMagnitude() < 1e-12f) return fallback;
    return engine::Quaternion::LookRotation(dir);
}

}  // namespace

void kkObjective::Describe(engine::TypeInfo& info) {
    info.Field("state", &kkObjective::state);
}

// ------------------------------------------------------------------ patrol

void kkPatrol::InitPatrolPos() {
    // An explicitly set pathObjectRoot wins; path only fills the gap.
    if (path && !pathObjectRoot) pathObjectRoot = engine::Ref<engine::Transform>(path->transform());
    pathMovePos.clear();
    if (engine::Transform* root = pathObjectRoot.get())
        for (int i = 0; i < root->childCount(); ++i) {
            // Waypoints are stored as positions with their height replaced by LockedY, so children
            // moved later have no effect until InitPatrolPos runs again.
            const engine::Vector3 p = root->GetChild(i)->position();
            pathMovePos.emplace_back(p.x, LockedY, p.z);
        }
    if (!pathMovePos.empty()) {
        // The index is a described field and may not fit the path: 5 with four waypoints falls
        // back to 0, which keeps the lookups here and in UpdatePathMove in range.
        if (pathMoveIndex < 0 || pathMoveIndex >= static_cast<int>(pathMovePos.size())) pathMoveIndex = 0;
        moveDir = (pathMovePos[static_cast<size_t>(pathMoveIndex)] - transform()->position()).normalized();
    }
}

void kkPatrol::Start() {
    InitPatrolPos();
    if (!rotateOBJ) rotateOBJ = engine::Ref<engine::Transform>(transform());
    // The patrol begins on waypoint 0. With pathMoveIndex at 0 the first running update finds a
    // distance of zero, advances to the next waypoint and computes moveDir from there.
    if (!pathMovePos.empty()) transform()->SetPosition(pathMovePos[0]);
}

void kkPatrol::Update() {
    if (IsRunning() && !pathMovePos.empty()) UpdatePathMove();
}

void kkPatrol::UpdatePathMove() {
    engine::Transform* t = transform();
    engine::Vector3 w = pathMovePos[static_cast<size_t>(pathMoveIndex)];
    // MoveSpeed is a distance per update, not per second. At 0.15 the limit is 0.0225 × 1.5 =
    // 0.03375, a radius of about 0.18; being wider than one step, it keeps a straight approach
    // from stepping over the waypoint. The modulo closes the ring, so the last waypoint leads back
    // to the first.
    if ((t->position() - w).sqrMagnitude() <= MoveSpeed * MoveSpeed * 1.5f) {
        pathMoveIndex = (pathMoveIndex + 1) % static_cast<int>(pathMovePos.size());
        w = pathMovePos[static_cast<size_t>(pathMoveIndex)];
        moveDir = (w - t->position()).normalized();
    }
    if (IsNeedHeadToMove)
        if (engine::Transform* r = rotateOBJ.get())
            r->SetRotation(engine::Quaternion::Slerp(r->rotation(), LookAlong(w - t->position(), r->rotation()), 0.1f));
    t->SetPosition(t->position() + moveDir * MoveSpeed);
}

void kkPatrol::Describe(engine::TypeInfo& info) {
    kkObjective::Describe(info);
    info.Field("path", &kkPatrol::path);
    info.Field("pathObjectRoot", &kkPatrol::pathObjectRoot);
    info.Field("LockedY", &kkPatrol::LockedY);
    info.Field("MoveSpeed", &kkPatrol::MoveSpeed);
    info.Field("IsNeedHeadToMove", &kkPatrol::IsNeedHeadToMove);
    info.Field("rotateOBJ", &kkPatrol::rotateOBJ);
    // pathMovePos and moveDir are left out because InitPatrolPos derives them.
    info.Field("pathMoveIndex", &kkPatrol::pathMoveIndex);
}

// ------------------------------------------------------------------ move to target

void kkMoveToTarget::SetParamitorObject(const std::string& parName, engine::Ref<engine::SceneObject> obj) {
    if (parName == "target") target = obj;
}

bool kkMoveToTarget::IsInDistance() const {
    const engine::SceneObject* t = target.get();
    if (!t) return false;
    // The factor applies to the square, so the default Distance of 7 gives 49 × 1.25 = 61.25 and a
    // reach of about 7.83. Height difference counts too.
    return (t->transform()->position() - transform()->position()).sqrMagnitude() <= Distance * Distance * 1.25f;
}

void kkMoveToTarget::Start() {
    if (!rotateOBJ) rotateOBJ = engine::Ref<engine::Transform>(transform());
}

// A target destroyed or hidden while the objective runs leaves nothing to
// approach: the move counts as done, and the brain's next look decides.
void kkMoveToTarget::Update() {
    if (!IsRunning()) return;
    engine::SceneObject* t = target.get();
    if (!t || !t->activeInHierarchy()) {
        target = {};
        ChangeState(ObjectiveState::complite);
        return;
    }
    // Tested before the step, so a move started within reach completes without moving.
    if (IsInDistance()) {
        ChangeState(ObjectiveState::complite);
        return;
    }
    const engine::Vector3 to = t->transform()->position();
    // Looking at the target's x and z but at the rotated object's own height keeps the turn level,
    // without pitching up or down.
    if (IsNeedHeadToMove)
        if (engine::Transform* r = rotateOBJ.get()) r->LookAt(engine::Vector3(to.x, r->position().y, to.z));
    transform()->SetPosition(engine::Vector3::MoveTowards(transform()->position(), to, MoveSpeed));
}

void kkMoveToTarget::Describe(engine::TypeInfo& info) {
    kkObjective::Describe(info);
    info.Field("target", &kkMoveToTarget::target);
    info.Field("Distance", &kkMoveToTarget::Distance);
    info.Field("LockedY", &kkMoveToTarget::LockedY);
    info.Field("MoveSpeed", &kkMoveToTarget::MoveSpeed);
    info.Field("IsNeedHeadToMove", &kkMoveToTarget::IsNeedHeadToMove);
    info.Field("rotateOBJ", &kkMoveToTarget::rotateOBJ);
}

// ------------------------------------------------------------------ attack target

void kkAttackTarget::SetParamitorObject(const std::string& parName, engine::Ref<engine::SceneObject> obj) {
    if (parName == "target") target = obj;
}

kkEventDispacher* kkAttackTarget::Dispacher() {
    // Looked up again while missing: the brain may add the dispatcher after this first frame.
    if (!eventDispacher)
        eventDispacher = engine::Ref<kkEventDispacher>(gameObject()->GetComponentInParent<kkEventDispacher>(true));
    return eventDispacher.get();
}

void kkAttackTarget::Start() {
    // AttackCD is handed to the cooldown only here, so changing the field later does not alter a
    // cooldown already set up.
    attackCoolTime.ResetCoolTime(AttackCD, 0.0f);
    attackCoolTime.EndCoolDown();
    Dispacher();
    if (!rotateOBJ) rotateOBJ = engine::Ref<engine::Transform>(transform());
}

void kkAttackTarget::Update() {
    const float dt = engine::Time::deltaTime();
    if (!IsRunning()) {
        // The cooldown keeps advancing while another objective runs, so time spent patrolling or
        // approaching counts towards the next attack.
        if (!attackCoolTime.IsColdDown()) attackCoolTime.Update(dt);
        return;
    }
    engine::SceneObject* t = target.get();
    // The id check separates a target that was set and then lost from one never set. Without any
    // target the attack stays running, skips the turn and still sends its message.
    if (target.id().valid() && (!t || !t->activeInHierarchy())) {
        // The target is gone: nothing to attack. Stopping hands the enemy back
        // to its patrol at the brain's next look.
        target = {};
        ChangeState(ObjectiveState::stoped);
        return;
    }
    if (t)
        if (engine::Transform* r = rotateOBJ.get())
            r->SetRotation(engine::Quaternion::Slerp(
                r->rotation(), LookAlong(t->transform()->position() - transform()->position(), r->rotation()), 0.1f));
    attackCoolTime.Update(dt);
    if (attackCoolTime.IsColdDown()) {
        // The cooldown restarts before the send because delivery is synchronous: a listener that
        // changes the objective already finds it restarted.
        attackCoolTime.IntoCoolDown(0.0f);
        if (kkEventDispacher* d = Dispacher()) d->send(ObjectiveEventStr::OEvent_AttackOnce);
    }
}

void kkAttackTarget::Describe(engine::TypeInfo& info) {
    kkObjective::Describe(info);
    info.Field("AttackCD", &kkAttackTarget::AttackCD);
    info.Field("rotateOBJ", &kkAttackTarget::rotateOBJ);
    info.Field("target", &kkAttackTarget::target);
}

// ------------------------------------------------------------------ manager

void kkObjectiveManager::InitObjectives() {
    engine::SceneObject* go = gameObject();
    // Components already on the object are reused with their configured fields, so running this
    // twice adds no duplicates. A new objective's state defaults to running, which is why
    // ChangeObjective must stop all of them before one is chosen.
    objectiveDic[kkBrainObjective::patrol] =
        engine::Ref<kkObjective>(CompmentHelper::GetOrAddCompment<kkPatrol>(go));
    objectiveDic[kkBrainObjective::moveToTarget] =
        engine::Ref<kkObjective>(CompmentHelper::GetOrAddCompment<kkMoveToTarget>(go));
    objectiveDic[kkBrainObjective::attackTarget] =
        engine::Ref<kkObjective>(CompmentHelper::GetOrAddCompment<kkAttackTarget>(go));
}

void kkObjectiveManager::Start() {
    InitObjectives();
    ChangeObjective(kkBrainObjective::patrol, {});
}

void kkObjectiveManager::ChangeObjective(kkBrainObjective nextObjective, engine::Ref<engine::SceneObject> vtarget) {
    // Lets a caller switch objectives before this manager's Start has filled the map.
    if (objectiveDic.empty()) InitObjectives();
    StopAllObjective();
    auto it = objectiveDic.find(nextObjective);
    if (it != objectiveDic.end())
        if (kkObjective* o = it->second.get()) {
            o->ChangeState(ObjectiveState::running);
            // An empty vtarget is passed on as well and replaces the target left from an earlier
            // run.
            if (nextObjective != kkBrainObjective::patrol) o->SetParamitorObject("target", vtarget);
        }
    objective = nextObjective;
}

kkObjective* kkObjectiveManager::RunningObjecive() const {
    auto it = objectiveDic.find(objective);
    return it == objectiveDic.end() ? nullptr : it->second.get();
}

void kkObjectiveManager::StopAllObjective() {
    for (auto& [key, ref] : objectiveDic)
        if (kkObjective* o = ref.get()) o->ChangeState(ObjectiveState::stoped);
}

void kkObjectiveManager::Describe(engine::TypeInfo& info) {
    info.Field("objective", &kkObjectiveManager::objective);
}
