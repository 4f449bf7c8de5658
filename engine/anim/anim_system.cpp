/*
 * Drives animation once per frame from engine hooks. InstallAnim creates the AnimSystem service
 * and hooks it up so that animators and legacy animations run first, tweens next and camera brains
 * in their own phase. Components enter and leave the lists through Add and Remove. The lists hold
 * weak references, so dead entries are skipped during a pass and pruned after it.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/anim/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Keeps a second registration from making a component update twice a frame.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* x) {
    for (auto& r : list)
        if (r.get() == x) return;
    list.emplace_back(x);
}
template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T* x) {
    // Takes dead entries out along the way.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == x; });
}
}  // namespace

AnimSystem::AnimSystem() : tweens_(std::make_unique<TweenRunner>()) {}
// Defined here, where TweenRunner is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
AnimSystem::~AnimSystem() = default;

void AnimSystem::Add(Animator* a) {
    AddOnce(animators_, a);
}
void AnimSystem::Remove(Animator* a) {
    RemoveFrom(animators_, a);
}
void AnimSystem::Add(Animation* a) {
    AddOnce(animations_, a);
}
void AnimSystem::Remove(Animation* a) {
    RemoveFrom(animations_, a);
}
void AnimSystem::Add(VirtualCamera* v) {
    AddOnce(cameras_, v);
}
void AnimSystem::Remove(VirtualCamera* v) {
    RemoveFrom(cameras_, v);
}
void AnimSystem::Add(CameraBrain* b) {
    AddOnce(brains_, b);
}
void AnimSystem::Remove(CameraBrain* b) {
    RemoveFrom(brains_, b);
}

std::vector<VirtualCamera*> AnimSystem::virtualCameras() const {
    std::vector<VirtualCamera*> out;
    for (auto& r : cameras_)
        if (VirtualCamera* v = r.get()) out.push_back(v);
    return out;
}

void AnimSystem::EvaluateAnimators() {
    // Copies: an event or state hook may enable, disable or destroy animators.
    auto animators = animators_;
    // Each one guarded: a failure inside one animator must not freeze the ones after it.
    for (auto& r : animators)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled())
            Guarded(a, "Animator update", [a] { a->Evaluate(); });
    // Copied only after the animators ran, so an Animation that an animator event has just added
    // is already advanced in this frame.
    auto animations = animations_;
    for (auto& r : animations)
        if (Animation* a = r.get(); a && a->isActiveAndEnabled())
            Guarded(a, "Animation update", [a] { a->Advance(Time::deltaTime()); });
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
}

void AnimSystem::UpdateBrains() {
    auto brains = brains_;
    for (auto& r : brains)
        if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled())
            b->ManualUpdate(b->ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
    // Cameras have no pass of their own, so their dead entries are pruned here as well.
    std::erase_if(brains_, [](const Ref<CameraBrain>& r) { return !r; });
    std::erase_if(cameras_, [](const Ref<VirtualCamera>& r) { return !r; });
}

AnimSystem* AnimSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetService<AnimSystem>() : nullptr;
}

AnimSystem* InstallAnim(Engine& engine) {
    RegisterAnimTypes();
    // Returning early keeps a second call from adding the hooks twice, which would advance
    // everything double.
    if (AnimSystem* existing = engine.GetService<AnimSystem>()) return existing;
    AnimSystem* sys = engine.SetService(std::make_shared<AnimSystem>());
    Engine* e = &engine;
    engine.AddHook(
        Phase::Tweens,
        [e] {
            // Looks the service up at each run instead of capturing it, so the hook does nothing
            // once the service is gone.
            if (AnimSystem* a = e->GetService<AnimSystem>()) a->EvaluateAnimators();
        },
        -100);
    engine.AddHook(
        Phase::Tweens,
        [e] {
            if (AnimSystem* a = e->GetService<AnimSystem>())
                a->tweens().Update(Time::deltaTime(), Time::unscaledDeltaTime());
        },
        0);
    engine.AddHook(
        Phase::CameraBrain,
        [e] {
            if (AnimSystem* a = e->GetService<AnimSystem>()) a->UpdateBrains();
        },
        0);
    return sys;
}

}  // namespace engine
