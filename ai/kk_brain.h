#pragma once
// The deciding side of the AI kit: the registry of the player and the
// enemies, the vision test, the ranged enemy's brain, the shooter, and the
// stationary turret.
#include <memory>
#include <vector>

#include "ai/hp_body.h"
#include "core/cool_time.h"
#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/layer_mask.h"

class kkObjectiveManager;
class kkFighterAni;
class kkShooter;
namespace engine {
class ParticleSystem;
}

class UnionManagerOnePlayer : public engine::Behaviour {
public:
    /// The registry, created on first use with an object of its own.
    static UnionManagerOnePlayer* instance();
    engine::Ref<engine::SceneObject> player;
    /// Enemies in registration order. Weak: an enemy destroyed with its level
    /// reads as null and is pruned by `PruneMonsters` and every walk.
    std::vector<engine::Ref<engine::SceneObject>> monsters;

    void AddMonster(engine::SceneObject* monster);
    void PruneMonsters();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

private:
    static engine::Ref<UnionManagerOnePlayer> instance_;
};

struct kkTargetScanner {
    float heightOffset = 0.0f;
    float detectionRadius = 10.0f;
    float detectionAngle = 270.0f;
    float maxHeightDifference = 1.0f;
    /// Layers whose colliders block sight (0: nothing blocks).
    int viewBlockerLayerMask = 0;

    /// `target` when the detector sees it, else null.
    [[nodiscard]] engine::SceneObject* Detect(engine::SceneObject* target, engine::Transform* detector,
                                              bool useHeightDifference) const;
    /// Draws the view cone and range from `detector` (gizmos).
    void DrawGizmos(engine::Transform* detector, engine::Color color) const;
    static void Describe(engine::TypeInfo& info);
};

class kkRangeMonsterBrain : public engine::Behaviour {
public:
    bool IsRunning = true;
    kkTargetScanner playerScan;
    engine::Ref<engine::SceneObject> attackTarget;
    HPData hp;
    engine::Ref<kkObjectiveManager> objectiveManager;
    engine::Ref<kkFighterAni> ani;
    engine::Ref<kkShooter> shooter;
    bool IsAttackedOnce = false;

    void UnderAttakced(int damage);
    void SetToDead();
    void AttackOnce();
    void shootOnce();
    void UpdateBrain();
    void UpdateCheckTarget();

    void Start() override;
    void OnDrawGizmos() override;
    static void Describe(engine::TypeInfo& info);

private:
    /// True (and the target cleared) when the target being fought is gone.
    bool DropLostTarget();
};

class kkShooter : public engine::Behaviour {
public:
    engine::Ref<engine::Template> bullet;
    float offset = 0.0f;
    bool isShootTest = true;
    CoolTime cd{1.2f};
    engine::Ref<engine::ParticleSystem> shootPartical;
    float ShootCD = 0.2f;

    /// Fires one projectile at `target` (which may be none).
    void Shoot(engine::SceneObject* target);

    void Start() override;
    void Update() override;
    void OnDrawGizmos() override;
    static void Describe(engine::TypeInfo& info);
};

class CannonShooter : public engine::Behaviour {
public:
    kkTargetScanner enemyScaner;
    engine::Ref<engine::Transform> cannonModel;
    float atkcoolTime = 1.2f;
    engine::Ref<kkShooter> cannonShooter;
    CoolTime AttackCD{2.0f};
    CoolTime scanTargetCD{0.5f};
    engine::Ref<engine::SceneObject> target;

    engine::SceneObject* GetAttackTarget();
    void AttackTarget();

    void Start() override;
    void Update() override;
    void OnDrawGizmos() override;
    static void Describe(engine::TypeInfo& info);
};

/// Marks a turret; no behaviour.
class kkCannonBrain : public engine::Behaviour {
public:
    static void Describe(engine::TypeInfo& /*info*/) {}
};
