/*
 * Turns requests to stand, move or attack into one integer animator parameter, and hangs two timed
 * events on the attack clip. The throw event invokes the handle stored by AddShootLisner; the
 * spear event hides the spear and schedules a delayed call that shows it again. AnimatorHelper
 * edits the clips' event lists, and both AddShootLisner and Start go through it. A state behaviour
 * writes the same parameter when the attack ends, so PlayAni is not its sole writer.
 */
#include "ai/kk_fighter_ani.h"

#include "core/fuction_delay_run.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

void kkFighterAni::Describe(engine::TypeInfo& /*info*/) {}

engine::Animator* sibadaHumanFighter::animator() {
    if (!_animator) _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    return _animator.get();
}

// The shoot event and the hide event both live on the attack clip, and
// AddShootLisner clears every event before adding its own. So that the spear
// hides whichever of the brain and the fighter starts first, AddShootLisner
// adds the hide event back itself; the first frame adds it only when it is
// not there yet.
void sibadaHumanFighter::AddShootLisner(std::shared_ptr<GameHandler> handle) {
    engine::Animator* a = animator();
    // The handle is stored before the animator check, so shootBullet can still invoke it when no
    // clip event could be added.
    shootHandle = std::move(handle);
    if (!a) {
        engine::log::Warn("sibadaHumanFighter on {}: no animator, the throw has no event", gameObject()->name);
        return;
    }
    // Clearing first keeps a repeated call from stacking a second "shootBullet" on the clip, which
    // would invoke the handle twice in one swing.
    AnimatorHelper::CleanAllEvent(a);
    AnimatorHelper::AddAnimationEvent(a, kAttackClip, "shootBullet", 0.07f);
    AddHideSpearEvent();
}

void sibadaHumanFighter::AddHideSpearEvent() {
    engine::Animator* a = animator();
    if (!a || !a->runtimeAnimatorController) return;
    // The check goes by function name alone, whatever the event's time, so one "HideSpear" on the
    // clip is enough to make this a no-op.
    if (engine::AnimationClip* clip = a->runtimeAnimatorController->FindClip(kAttackClip))
        for (const auto& ev : clip->events())
            if (ev.functionName == "HideSpear") return;
    AnimatorHelper::AddAnimationEvent(a, kAttackClip, "HideSpear", 0.08f);
}

void sibadaHumanFighter::PlayAni(fightAni ani) {
    engine::Animator* a = animator();
    if (!a) return;
    // The parameter values differ from the enum's own: stand (0) becomes 1, attack (1) becomes 3
    // and move (2) stays 2. Casting the enum instead would select other transitions.
    const int value = ani == fightAni::attack ? 3 : ani == fightAni::move ? 2 : 1;
    a->SetInteger(kAnimationType, value);
}

void sibadaHumanFighter::shootBullet() {
    if (shootHandle) shootHandle->Invoke();
}

void sibadaHumanFighter::HideSpear() {
    engine::SceneObject* spear = SpearRoot.get();
    if (!spear) return;
    spear->SetActive(false);
    // The delayed call holds a Ref and tests it, because the fighter may be destroyed before
    // spearReborn has elapsed.
    engine::Ref<sibadaHumanFighter> self(this);
    FuctionDelayRun::DelayCall(gameObject(), spearReborn, [self] {
        if (sibadaHumanFighter* f = self.get()) f->ShowSpear();
    });
}

void sibadaHumanFighter::ShowSpear() {
    if (engine::SceneObject* spear = SpearRoot.get()) spear->SetActive(true);
}

void sibadaHumanFighter::Start() {
    if (!animator()) {
        engine::log::Warn("sibadaHumanFighter on {}: no animator", gameObject()->name);
        return;
    }
    AddHideSpearEvent();
}

void sibadaHumanFighter::Describe(engine::TypeInfo& info) {
    info.Field("SpearRoot", &sibadaHumanFighter::SpearRoot);
    info.Field("spearReborn", &sibadaHumanFighter::spearReborn);
    info.Field("IsInitShootEvent", &sibadaHumanFighter::IsInitShootEvent);
    // These names must stay equal to the function names given to the clip events above.
    info.Method("shootBullet", &sibadaHumanFighter::shootBullet);
    info.Method("HideSpear", &sibadaHumanFighter::HideSpear);
    info.Method("ShowSpear", &sibadaHumanFighter::ShowSpear);
}

void spadahumanAttackEnd::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& /*info*/,
                                       int /*layer*/) {
    if (animator) animator->SetInteger(sibadaHumanFighter::kAnimationType, 4);
}

void spadahumanAttackEnd::Describe(engine::TypeInfo& /*info*/) {}

void AnimatorHelper::AddAnimationEvent(engine::Animator* _animator, const std::string& _clipName,
                                       const std::string& _eventFunctionName, float _time) {
    if (!_animator) return;
    if (engine::AnimatorController* c = _animator->runtimeAnimatorController.get()) {
        for (engine::AnimationClip* clip : c->animationClips()) {
            if (clip->name != _clipName) continue;
            clip->AddEvent(_eventFunctionName, _time);
            break;
        }
    }
    _animator->Rebind();
}

// Does not rebind the animator itself; AddShootLisner gets that from the AddAnimationEvent call
// that follows.
void AnimatorHelper::CleanAllEvent(engine::Animator* _animator) {
    if (!_animator || !_animator->runtimeAnimatorController) return;
    for (engine::AnimationClip* clip : _animator->runtimeAnimatorController->animationClips())
        clip->ClearEvents();
}
