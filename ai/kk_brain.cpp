/*
 * Runs the ranged enemy and the stationary turret, which share one vision test and one shooter.
 * Each brain enters its object in the registry on Start; turrets walk that list for something to
 * shoot, while brains find the player there. A repeating tick moves a brain between patrol, chase
 * and attack through its objective manager. Attack events start an animation, whose handler fires
 * the shot, and damage comes back as a message from HPBody.
 */
#include "ai/kk_brain.h"

#include <algorithm>
#include <cmath>

#include "ai/kk_bullet.h"
#include "ai/kk_event_dispacher.h"
#include "ai/kk_fighter_ani.h"
#include "ai/kk_objective.h"
#include "core/fuction_delay_run.h"
#include "core/level_link.h"
#include "engine/anim/tween.h"
#include "engine/assets/instantiate.h"
#include "engine/core/debug_draw.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"

using engine::Vector3;

// ------------------------------------------------------------------ registry

engine::Ref<UnionManagerOnePlayer> UnionManagerOnePlayer::instance_;

// The Ref tests false before first use and again once the registry is destroyed, so a later call
// builds a new one with no player and no enemies.
UnionManagerOnePlayer* UnionManagerOnePlayer::instance() {
    if (!instance_) instance_ = engine::Ref<UnionManagerOnePlayer>(
                        engine::SceneObject::Create("UnionManagerOnePlayer")->AddComponent<UnionManagerOnePlayer>());
    return instance_.get();
}

void UnionManagerOnePlayer::Awake() {
    if (!instance_) instance_ = engine::Ref<UnionManagerOnePlayer>(this);
}

// Only the current registry clears the reference, so destroying a duplicate does not cut off the
// one in use.
void UnionManagerOnePlayer::OnDestroy() {
    if (instance_.get() == this) instance_ = {};
}

void UnionManagerOnePlayer::AddMonster(engine::SceneObject* monster) {
    PruneMonsters();
    if (monster) monsters.emplace_back(monster);
}

// Keeps the order of the remaining enemies. Deactivated ones stay, because their Ref still
// resolves. The erase invalidates iterators, so call this before a walk over the list, not inside
// it.
void UnionManagerOnePlayer::PruneMonsters() {
    std::erase_if(monsters, [](const engine::Ref<engine::SceneObject>& m) { return !m; });
}

void UnionManagerOnePlayer::Describe(engine::TypeInfo& info) {
    info.Field("player", &UnionManagerOnePlayer::player);
}

// ------------------------------------------------------------------ scanner

engine::SceneObject* kkTargetScanner::Detect(engine::SceneObject* target, engine::Transform* detector,
                                             bool useHeightDifference) const {
    // The cheap tests run first and the raycasts last. A null target simply counts as not seen, so
    // callers can pass on a weak reference without checking it.
    if (!target || !detector || !target->activeInHierarchy()) return nullptr;
    const Vector3 targetPos = target->transform()->position();
    const Vector3 eye = detector->position() + Vector3::up() * heightOffset;
    const Vector3 toTarget = targetPos - eye;
    const Vector3 toTop = targetPos + Vector3::up() * 1.5f - eye;
    // Adding heightOffset back cancels the raised eye, so the two origins are compared. With the
    // detector at height 0, an offset of 1.5 and a target at 0.5, toTarget.y is -1 and the tested
    // difference 0.5.
    if (useHeightDifference && std::fabs(toTarget.y + heightOffset) > maxHeightDifference) return nullptr;
    const Vector3 flat(toTarget.x, 0.0f, toTarget.z);
    if (flat.sqrMagnitude() > detectionRadius * detectionRadius) return nullptr;
    // Half the angle lies on each side of forward. For 270 degrees the limit is cos 135, about
    // -0.71: with a level forward, a target 120 degrees off (-0.5) passes and one 150 degrees off
    // (-0.87) fails.
    const float cosHalf = std::cos(detectionAngle * 0.5f * engine::Mathf::Deg2Rad);
    if (!(Vector3::Dot(flat.normalized(), detector->forward()) > cosHalf)) return nullptr;
    const int mask = viewBlockerLayerMask;
    const auto q = engine::QueryTriggerInteraction::Ignore;
    engine::Debug::DrawRay(eye, toTarget.normalized() * detectionRadius, engine::Color(0, 0, 1, 1));
    engine::Debug::DrawRay(eye, toTop, engine::Color(0, 0, 1, 1));
    const bool bodyFree = !engine::Physics::Raycast(eye, toTarget.normalized(), detectionRadius, mask, q);
    const bool topFree = !engine::Physics::Raycast(eye, toTop.normalized(), toTop.magnitude(), mask, q);
    // One clear ray is enough, so a target whose origin is hidden is still seen when the point 1.5
    // above it is in view.
    return bodyFree || topFree ? target : nullptr;
}

void kkTargetScanner::DrawGizmos(engine::Transform* detector, engine::Color color) const {
    if (!detector) return;
    const Vector3 eye = detector->position() + Vector3::up() * heightOffset;
    Vector3 fwd = detector->forward();
    fwd.y = 0.0f;
    // A detector looking straight up or down has no horizontal direction to centre the cone on.
    if (fwd.sqrMagnitude() < 1e-8f) return;
    fwd = fwd.normalized();
    const float half = detectionAngle * 0.5f;
    constexpr int kSteps = 24;
    engine::Gizmos::color = color;
    auto edge = [&](float deg) {
        return eye + engine::Quaternion::Euler(0.0f, deg, 0.0f) * fwd * detectionRadius;
    };
    Vector3 prev = edge(-half);
    engine::Gizmos::DrawLine(eye, prev);
    for (int i = 1; i <= kSteps; ++i) {
        const Vector3 p = edge(-half + detectionAngle * static_cast<float>(i) / kSteps);
        engine::Gizmos::DrawLine(prev, p);
        prev = p;
    }
    engine::Gizmos::DrawLine(prev, eye);
    engine::Gizmos::DrawSphere(eye, 0.15f);
}

void kkTargetScanner::Describe(engine::TypeInfo& info) {
    info.Field("heightOffset", &kkTargetScanner::heightOffset);
    info.Field("detectionRadius", &kkTargetScanner::detectionRadius);
    info.Field("detectionAngle", &kkTargetScanner::detectionAngle);
    info.Field("maxHeightDifference", &kkTargetScanner::maxHeightDifference);
    info.Field("viewBlockerLayerMask", &kkTargetScanner::viewBlockerLayerMask);
}

// ------------------------------------------------------------------ brain

void kkRangeMonsterBrain::Start() {
    engine::SceneObject* go = gameObject();
    UnionManagerOnePlayer::instance()->AddMonster(go);
    if (!shooter) shooter = engine::Ref<kkShooter>(go->GetComponentInChildren<kkShooter>(true));
    if (!objectiveManager)
        objectiveManager = engine::Ref<kkObjectiveManager>(go->GetComponentInChildren<kkObjectiveManager>(true));
    if (!ani) ani = engine::Ref<kkFighterAni>(go->GetComponentInChildren<kkFighterAni>(true));
    // The callbacks hold this weak Ref instead of the raw pointer, because one may still fire
    // after the brain is destroyed; get() then returns null and nothing happens.
    engine::Ref<kkRangeMonsterBrain> self(this);
    const engine::Ref<engine::Object> owner(this);
    FuctionDelayRun::LoopCall(go, 0.1f, [self] {
        if (kkRangeMonsterBrain* b = self.get()) b->UpdateBrain();
    });
    auto* dispatcher = go->GetComponent<kkEventDispacher>();
    if (!dispatcher) dispatcher = go->AddComponent<kkEventDispacher>();
    auto attack = std::make_shared<GameHandler>([self] {
        if (kkRangeMonsterBrain* b = self.get()) b->AttackOnce();
    });
    attack->owner = owner;
    dispatcher->addListener(ObjectiveEventStr::OEvent_AttackOnce, attack);
    if (kkFighterAni* a = ani.get()) {
        auto shoot = std::make_shared<GameHandler>([self] {
            if (kkRangeMonsterBrain* b = self.get()) b->shootOnce();
        });
        shoot->owner = owner;
        a->AddShootLisner(shoot);
    }
    // Homing projectiles report their damage to the HPBody of the object they reach and skip
    // objects without one, so the hurt handler below depends on it.
    if (!go->GetComponent<HPBody>()) go->AddComponent<HPBody>();
    auto hurt = std::make_shared<GameHandler>(ActionIntPar([self](int32_t damage) {
        if (kkRangeMonsterBrain* b = self.get()) b->UnderAttakced(damage);
    }));
    hurt->owner = owner;
    kkMessagerHelper::kkAddListener(go, HPEventStr::BeenAttacked, hurt);
}

// A valid id with nothing behind it means the target was destroyed; an invalid id means none is
// held. Testing the Ref alone could not tell these apart. A deactivated target also counts as
// lost, and clearing the reference makes each loss reported once.
bool kkRangeMonsterBrain::DropLostTarget() {
    if (!attackTarget.id().valid()) return false;
    engine::SceneObject* t = attackTarget.get();
    if (t && t->activeInHierarchy()) return false;
    attackTarget = {};
    return true;
}

// Makes at most one transition per tick. Chase and attack check for a lost target before asking
// their objective anything, so neither goes on against something that is gone.
void kkRangeMonsterBrain::UpdateBrain() {
    kkObjectiveManager* mgr = objectiveManager.get();
    if (!mgr) return;
    switch (mgr->objective) {
        case kkBrainObjective::patrol:
            UpdateCheckTarget();
            if (attackTarget) mgr->ChangeObjective(kkBrainObjective::moveToTarget, attackTarget);
            break;
        case kkBrainObjective::moveToTarget:
            if (DropLostTarget()) {
                mgr->ChangeObjective(kkBrainObjective::patrol, {});
                if (kkFighterAni* a = ani.get()) a->PlayAni(fightAni::move);
                break;
            }
            if (kkObjective* o = mgr->RunningObjecive(); o && o->IsComplite()) {
                // Cleared for each new attack phase, so that its first AttackOnce strikes without
                // the distance check.
                IsAttackedOnce = false;
                mgr->ChangeObjective(kkBrainObjective::attackTarget, attackTarget);
            }
            break;
        case kkBrainObjective::attackTarget:
            if (DropLostTarget()) {
                mgr->ChangeObjective(kkBrainObjective::patrol, {});
                if (kkFighterAni* a = ani.get()) a->PlayAni(fightAni::move);
                break;
            }
            // The target is kept here, so if it is still active the next patrol tick resumes the
            // chase without a new scan.
            if (kkObjective* o = mgr->RunningObjecive(); o && o->IsStoped())
                mgr->ChangeObjective(kkBrainObjective::patrol, {});
            break;
    }
}

// A held target is not looked for again: leaving the view does not drop it, only being destroyed
// or deactivated does. The false passed to Detect switches off the height limit.
void kkRangeMonsterBrain::UpdateCheckTarget() {
    DropLostTarget();
    if (attackTarget) return;
    engine::SceneObject* player = UnionManagerOnePlayer::instance()->player.get();
    if (engine::SceneObject* seen = playerScan.Detect(player, transform(), false))
        attackTarget = engine::Ref<engine::SceneObject>(seen);
}

// Only starts the animation; the projectile leaves through shootOnce. After the first strike of a
// phase, the chase objective is asked whether the target is still in reach. With no manager or no
// such objective it counts as out of reach.
void kkRangeMonsterBrain::AttackOnce() {
    kkFighterAni* a = ani.get();
    if (!IsAttackedOnce) {
        IsAttackedOnce = true;
        if (a) a->PlayAni(fightAni::attack);
        return;
    }
    kkObjectiveManager* mgr = objectiveManager.get();
    kkMoveToTarget* move = nullptr;
    if (mgr) {
        auto it = mgr->objectiveDic.find(kkBrainObjective::moveToTarget);
        if (it != mgr->objectiveDic.end()) move = dynamic_cast<kkMoveToTarget*>(it->second.get());
    }
    if (move && move->IsInDistance()) {
        if (a) a->PlayAni(fightAni::attack);
        return;
    }
    if (mgr) mgr->ChangeObjective(kkBrainObjective::moveToTarget, attackTarget);
    if (a) a->PlayAni(fightAni::move);
}

void kkRangeMonsterBrain::shootOnce() {
    if (kkShooter* s = shooter.get()) s->Shoot(attackTarget.get());
}

// Ignoring hits while inactive keeps a dead enemy from dying twice, since SetToDead deactivates
// it. With 3 HP, a hit of 2 leaves 1 and shakes the object; a second is clamped to 0 and kills.
void kkRangeMonsterBrain::UnderAttakced(int damage) {
    engine::SceneObject* go = gameObject();
    if (!go->activeInHierarchy()) return;
    hp.BeenHurt(damage);
    if (hp.IsDead()) {
        SetToDead();
        return;
    }
    engine::Tweens::DOShakePosition(transform(), 0.2f, 0.2f, 10, 90.0f, false, true);
}

// The enemy is deactivated, not destroyed, so its transform can still place the death object and
// its registry entry remains. Without a catalogue entry it just disappears.
void kkRangeMonsterBrain::SetToDead() {
    engine::SceneObject* go = gameObject();
    go->SetActive(false);
    engine::Template* death = LevelLink::CatalogueEntry("monsterList", 1, "kkRangeMonsterBrain death");
    if (!death) return;
    engine::Transform* t = transform();
    engine::Instantiate(death, t->position(), t->rotation(), t->parent());
}

void kkRangeMonsterBrain::OnDrawGizmos() {
    playerScan.DrawGizmos(transform(), attackTarget ? engine::Color(1, 0.2f, 0.2f, 1) : engine::Color(0.2f, 1, 0.4f, 1));
}

void kkRangeMonsterBrain::Describe(engine::TypeInfo& info) {
    info.Field("IsRunning", &kkRangeMonsterBrain::IsRunning);
    info.Field("playerScan", &kkRangeMonsterBrain::playerScan);
    info.Field("attackTarget", &kkRangeMonsterBrain::attackTarget);
    info.Field("hp", &kkRangeMonsterBrain::hp);
    info.Field("objectiveManager", &kkRangeMonsterBrain::objectiveManager);
    info.Field("ani", &kkRangeMonsterBrain::ani);
    info.Field("shooter", &kkRangeMonsterBrain::shooter);
    info.Method("SetToDead", &kkRangeMonsterBrain::SetToDead);
}

// ------------------------------------------------------------------ shooter

void kkShooter::Start() {
    cd.ResetCoolTime(0.05f, 0.0f);
    if (engine::ParticleSystem* p = shootPartical.get()) p->gameObject()->SetActive(false);
}

// Fires by itself, without a target, while isShootTest is set. When play is stopped it returns
// before the cooldown advances, so the wait is frozen too.
void kkShooter::Update() {
    if (LevelLink::IsPlayStopped() || !isShootTest) return;
    cd.Update(engine::Time::deltaTime());
    if (cd.IsColdDown()) {
        cd.IntoCoolDown(0.0f);
        Shoot(nullptr);
    }
}

void kkShooter::Shoot(engine::SceneObject* target) {
    const engine::Template* tpl = bullet.get();
    if (!tpl) return;
    engine::Transform* t = transform();
    const Vector3 fwd = t->forward();
    engine::SceneObject* b =
        engine::Instantiate(tpl, t->position() + fwd * offset, engine::Quaternion::LookRotation(fwd),
                            LevelLink::LevelRoot());
    if (!b) return;
    if (auto* body = b->GetComponent<engine::Rigidbody>()) body->AddForce(fwd * 8.0f, engine::ForceMode::Impulse);
    if (auto* k = b->GetComponent<kkBullet>()) k->SetAttackTarget(engine::Ref<engine::SceneObject>(target));
    // Start left the effect's object inactive, so it has to be activated before it is played.
    if (engine::ParticleSystem* p = shootPartical.get()) {
        p->gameObject()->SetActive(true);
        p->Stop();
        p->Play();
    }
}

void kkShooter::OnDrawGizmos() {
    engine::Transform* t = transform();
    engine::Gizmos::color = engine::Color(1, 0, 0, 1);
    engine::Gizmos::DrawSphere(t->position(), 0.05f);
    engine::Gizmos::DrawRay(t->position(), t->forward());
}

void kkShooter::Describe(engine::TypeInfo& info) {
    info.Field("bullet", &kkShooter::bullet);
    info.Field("offset", &kkShooter::offset);
    info.Field("isShootTest", &kkShooter::isShootTest);
    info.Field("shootPartical", &kkShooter::shootPartical);
    info.Field("ShootCD", &kkShooter::ShootCD);
}

// ------------------------------------------------------------------ turret

void CannonShooter::Start() {
    AttackCD.ResetCoolTime(atkcoolTime, atkcoolTime);
    cannonShooter = engine::Ref<kkShooter>(gameObject()->GetComponentInChildren<kkShooter>(true));
    if (kkShooter* s = cannonShooter.get()) {
        engine::Template* ball = LevelLink::CatalogueEntry("bulletList", 0, "CannonShooter");
        if (ball) s->bullet = engine::Ref<engine::Template>(ball);
    }
    // With no model assigned the whole turret turns, and its view cone with it, since Detect scans
    // from this transform.
    if (!cannonModel) cannonModel = engine::Ref<engine::Transform>(transform());
}

// A scan needs both timers ready. A miss restarts only the scan timer, so the attack stays ready
// and the next sighting is fired on at once. After a shot the scan timer is ended, leaving the
// attack timer to set the pace.
void CannonShooter::Update() {
    const float dt = engine::Time::deltaTime();
    AttackCD.Update(dt);
    scanTargetCD.Update(dt);
    if (!AttackCD.IsColdDown() || !scanTargetCD.IsColdDown()) return;
    if (!GetAttackTarget()) {
        scanTargetCD.IntoCoolDown(0.0f);
        return;
    }
    AttackTarget();
    AttackCD.IntoCoolDown(0.0f);
    scanTargetCD.EndCoolDown();
}

// Takes the first visible enemy in registration order, not the nearest. A miss leaves the previous
// target in the field, but Update then returns without firing.
engine::SceneObject* CannonShooter::GetAttackTarget() {
    UnionManagerOnePlayer* reg = UnionManagerOnePlayer::instance();
    reg->PruneMonsters();
    for (const auto& m : reg->monsters)
        if (engine::SceneObject* seen = enemyScaner.Detect(m.get(), transform(), false)) {
            target = engine::Ref<engine::SceneObject>(seen);
            return seen;
        }
    return nullptr;
}

// Aims at the model's own height so that it turns without tilting: a model at height 2 and a
// target at (5, 0, 3) give the point (5, 2, 3). The turn comes before the shot because Shoot fires
// along the shooter's forward.
void CannonShooter::AttackTarget() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    if (engine::Transform* model = cannonModel.get()) {
        const Vector3 p = t->transform()->position();
        model->LookAt(Vector3(p.x, model->position().y, p.z));
    }
    if (kkShooter* s = cannonShooter.get()) s->Shoot(t);
}

void CannonShooter::OnDrawGizmos() {
    enemyScaner.DrawGizmos(transform(), engine::Color(0.3f, 0.6f, 1.0f, 1));
}

void CannonShooter::Describe(engine::TypeInfo& info) {
    info.Field("enemyScaner", &CannonShooter::enemyScaner);
    info.Field("cannonModel", &CannonShooter::cannonModel);
    info.Field("atkcoolTime", &CannonShooter::atkcoolTime);
    info.Field("target", &CannonShooter::target);
}
