#pragma once
// The fighter animation layer: the brain asks for stand, move or attack
// through the integer parameter "AnimationType", and the attack clip carries
// run-time events for the throw ("shootBullet") and the spear leaving the
// hand ("HideSpear").
#include <memory>
#include <string>

#include "core/game_handler.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"

enum class fightAni : int { stand = 0, attack = 1, move = 2 };

class kkFighterAni : public engine::Behaviour {
public:
    virtual void AddShootLisner(std::shared_ptr<GameHandler> /*handle*/) {}
    virtual void PlayAni(fightAni /*ani*/) {}
    static void Describe(engine::TypeInfo& info);
};

class sibadaHumanFighter : public kkFighterAni {
public:
    static constexpr const char* kAttackClip = "A.056|SiBaDa_GongJi_01";
    static constexpr const char* kAnimationType = "AnimationType";

    engine::Ref<engine::SceneObject> SpearRoot;
    float spearReborn = 1.2f;
    bool IsInitShootEvent = false;
    std::shared_ptr<GameHandler> shootHandle;

    /// The animator of the fighter's own object, fetched on first use.
    engine::Animator* animator();

    /// Clears every event of every clip, then adds the throw ("shootBullet" at
    /// 0.07 s) and the spear leaving the hand ("HideSpear" at 0.08 s) to the
    /// attack clip, and keeps the handle.
    void AddShootLisner(std::shared_ptr<GameHandler> handle) override;
    void PlayAni(fightAni ani) override;
    void shootBullet();
    void HideSpear();
    void ShowSpear();

    void Start() override;
    static void Describe(engine::TypeInfo& info);

private:
    void AddHideSpearEvent();
    engine::Ref<engine::Animator> _animator;
};

/// Placed on the state that ends the attack: entering it sets "AnimationType" to 4.
class spadahumanAttackEnd : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    static void Describe(engine::TypeInfo& info);
};

class AnimatorHelper {
public:
    /// Adds an event calling `_eventFunctionName` `_time` seconds into the first
    /// clip named `_clipName`, then rebinds the animator (also when no clip matched).
    static void AddAnimationEvent(engine::Animator* _animator, const std::string& _clipName,
                                  const std::string& _eventFunctionName, float _time);
    /// Removes every event of every clip of the animator's controller.
    static void CleanAllEvent(engine::Animator* _animator);
};
