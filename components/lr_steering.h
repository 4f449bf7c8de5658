#pragma once
// Steering of a `LeftRightControl` on the same object: `TouchControlLR` from
// the player's horizontal drag, `AIControlLR` from a random wandering rule.
// Both move a target fraction and let the rail follow it by at most
// `MoveSPeed` per physics step, and play "left" or "right" on the object's
// animator when the direction changes.
#include "components/rail_control.h"
#include "core/cool_time.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

/// What the two steering components share.
class LRSteering : public engine::Behaviour {
public:
    /// Fraction change per 100 pixels of horizontal offset.
    float TouchRate = 1.0f;
    /// Most fraction change of the rail per physics step.
    float MoveSPeed = 0.02f;
    engine::Ref<LeftRightControl> lr;
    /// The fraction the rail is heading for, in [0, 1].
    float moveTargetRate = 0.0f;
    engine::Ref<engine::Animator> ani;
    /// Which of the two states was played last.
    bool movingLeft = true;

    /// Moves the target by `offset.x` / 100 * `TouchRate` (clamped), playing
    /// "right" or "left" only when the direction changes.
    void TouchMove(engine::Vector3 offset);

protected:
    /// Finds the rail and the animator; false (logged) without a rail.
    bool FindParts();
    /// One physics step of the rail towards the target.
    void FollowTarget();
    void PlayState(const char* state);
    static void DescribeShared(engine::TypeInfo& info);
};

class TouchControlLR : public LRSteering {
public:
    /// The pointer position of the previous frame, in pixels.
    engine::Vector3 StartPos;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool ready_ = false;
};

class AIControlLR : public LRSteering {
public:
    float AI_MiaoZhunChangeDirTimeMin = 0.2f;
    float AI_MiaoZhunChangeDirTimeMax = 0.5f;
    /// The timer of direction changes.
    CoolTime MiaoZhunChangeDir = CoolTime(3.0f);
    /// The wandering direction, already times `TouchRate`; zero while standing.
    engine::Vector2 AIMoveDir;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool ready_ = false;
};
