#pragma once
// Patrolling characters. `AutoMoveHero` walks a character through a list of
// points, forth and back (yoyo) or in a circuit (restart), playing a run clip;
// when hit it stops, plays a knock-down clip, turns off its colliders 0.1 s
// later and shows its stun effect. It stays down: nothing resumes the walk.
#include <cstdint>
#include <string>
#include <vector>

#include "components/hero_move_to.h"
#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

enum class AutoLoopType : int32_t {
    /// Walk the list forth and back; each end point is walked onto twice.
    yoyo = 0,
    /// After the last point walk to the first and start over.
    restart = 1,
};

/// The entry point for whatever hits a character.
class AutoHero : public engine::Behaviour {
public:
    virtual void Hited() {}
    static void Describe(engine::TypeInfo& /*info*/) {}
};

/// A character with no behaviour of its own.
class AutoDanceHero : public AutoHero {
public:
    static void Describe(engine::TypeInfo& /*info*/) {}
};

class AutoMoveHero : public AutoHero {
public:
    /// Take the points from a tween path on the same object.
    bool IsUseDoPath = true;
    /// Patrol points, world positions.
    std::vector<engine::Vector3> posList;
    AutoLoopType loopType = AutoLoopType::yoyo;
    /// Points copied from a tween path get y = 0.
    bool isLockY = true;
    /// Clip played while walking.
    std::string aniName = "A|Manpao";
    /// Clip played when hit.
    std::string aniName2 = "A|SiWang_1";
    /// Shown while knocked down, hidden while walking.
    engine::Ref<engine::SceneObject> stunEffect;
    float moveSpeed = 0.15f;
    /// Degrees per 0.02 s (0.15 is 7.5 degrees per second).
    float rotateSpeed = 0.15f;
    engine::Ref<HeroMoveTo> heroMove;
    /// Index of the point being walked to.
    int MoveIndex = 0;
    /// Direction through the list, +1 or -1.
    int sign = 1;
    engine::Ref<engine::Animation> ani;
    /// Walking (not knocked down).
    bool isMoving = false;

    void StartMove();
    /// The arrival callback: on to the next point.
    void NextMove();
    void StopMove();
    /// Enables or disables the collider of the object and of each direct child.
    void SetHitEnable(bool enable);
    void DisableHited() { SetHitEnable(false); }
    void Hited() override;

    void Start() override;
    static void Describe(engine::TypeInfo& info);

private:
    void PlayClip(const std::string& clip);
};
