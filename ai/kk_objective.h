#pragma once
// The objectives that drive an enemy (patrol a ring of waypoints, move to a
// target, attack a target) and the manager that keeps one of them running.
#include <map>
#include <string>
#include <vector>

#include "core/cool_time.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

class kkEventDispacher;

enum class ObjectiveState : int { running = 0, stoped = 1, complite = 2 };
enum class kkBrainObjective : int { patrol = 0, moveToTarget = 1, attackTarget = 2 };

class kkObjective : public engine::Behaviour {
public:
    ObjectiveState state = ObjectiveState::running;

    virtual void SetParamitorObject(const std::string& /*parName*/, engine::Ref<engine::SceneObject> /*obj*/) {}
    virtual void ChangeState(ObjectiveState vstate) { state = vstate; }
    [[nodiscard]] bool IsRunning() const { return state == ObjectiveState::running; }
    [[nodiscard]] bool IsComplite() const { return state == ObjectiveState::complite; }
    [[nodiscard]] bool IsStoped() const { return state == ObjectiveState::stoped; }

    static void Describe(engine::TypeInfo& info);
};

class kkPatrol : public kkObjective {
public:
    /// Only its scene object is used: the default waypoint root.
    engine::Ref<engine::Component> path;
    engine::Ref<engine::Transform> pathObjectRoot;
    float LockedY = 0.0f;
    float MoveSpeed = 0.15f;
    bool IsNeedHeadToMove = true;
    engine::Ref<engine::Transform> rotateOBJ;
    std::vector<engine::Vector3> pathMovePos;
    int pathMoveIndex = 0;
    engine::Vector3 moveDir;

    void InitPatrolPos();
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void UpdatePathMove();
};

class kkMoveToTarget : public kkObjective {
public:
    engine::Ref<engine::SceneObject> target;
    float Distance = 7.0f;
    float LockedY = 0.0f;
    float MoveSpeed = 0.15f;
    bool IsNeedHeadToMove = true;
    engine::Ref<engine::Transform> rotateOBJ;

    void SetParamitorObject(const std::string& parName, engine::Ref<engine::SceneObject> obj) override;
    void ChangeState(ObjectiveState vstate) override { state = vstate; }
    /// Squared distance to the target at most Distance² × 1.25; false without a live target.
    [[nodiscard]] bool IsInDistance() const;
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

class kkAttackTarget : public kkObjective {
public:
    float AttackCD = 2.2f;
    engine::Ref<engine::Transform> rotateOBJ;
    engine::Ref<engine::SceneObject> target;
    CoolTime attackCoolTime{0.2f};
    engine::Ref<kkEventDispacher> eventDispacher;

    void SetParamitorObject(const std::string& parName, engine::Ref<engine::SceneObject> obj) override;
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    kkEventDispacher* Dispacher();
};

class kkObjectiveManager : public engine::Behaviour {
public:
    kkBrainObjective objective = kkBrainObjective::patrol;
    std::map<kkBrainObjective, engine::Ref<kkObjective>> objectiveDic;

    /// Stops all, runs `nextObjective`, gives it `vtarget` when it moves to or attacks a target.
    void ChangeObjective(kkBrainObjective nextObjective, engine::Ref<engine::SceneObject> vtarget);
    /// The objective started last, whatever its state now (null before the first frame).
    [[nodiscard]] kkObjective* RunningObjecive() const;
    void StopAllObjective();
    /// Fills the three objectives (adding missing ones); also run by the first frame.
    void InitObjectives();

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};
