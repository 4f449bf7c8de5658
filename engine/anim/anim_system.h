#pragma once
// The animation module's state in one engine: animators and legacy
// animations to evaluate each frame, the tween runner and the virtual
// cameras the brains choose from.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Engine;
class Animator;
class Animation;
class VirtualCamera;
class CameraBrain;
class TweenRunner;

class AnimSystem {
public:
    AnimSystem();
    ~AnimSystem();

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Animation* a);
    void Remove(Animation* a);
    /// Virtual cameras register while enabled; the count orders equal priorities (latest wins).
    void Add(VirtualCamera* v);
    void Remove(VirtualCamera* v);
    [[nodiscard]] std::vector<VirtualCamera*> virtualCameras() const;
    [[nodiscard]] uint64_t NextActivation() { return ++activations_; }
    void Add(CameraBrain* b);
    void Remove(CameraBrain* b);

    void EvaluateAnimators();
    void UpdateBrains();
    TweenRunner& tweens() { return *tweens_; }

    /// The current engine's module (null when anim is not installed).
    static AnimSystem* Current();

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::unique_ptr<TweenRunner> tweens_;
    uint64_t activations_ = 0;
};

/// Registers the animation, tween and camera component types (idempotent).
void RegisterAnimTypes();
/// Installs animation in an engine: animators evaluate at Phase::Tweens before
/// tweens (order -100), tweens at order 0, camera brains at Phase::CameraBrain.
AnimSystem* InstallAnim(Engine& engine);

}  // namespace engine
