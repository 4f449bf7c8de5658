#pragma once
// The legacy animation player: plays named clips directly, without a state
// machine. It takes its clips from a controller resource, so both players
// share one clip format (and one clip's events).
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Transform;
class TypeInfo;

/// Play state of one clip on an Animation.
struct AnimationState {
    AnimationClip* clip = nullptr;
    std::string name;
    float time = 0.0f;
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;
    float fadeTarget = 1.0f;  ///< weight it moves towards while cross-fading
    float fadeSpeed = 0.0f;   ///< weight per second; 0: no fade
    [[nodiscard]] float length() const { return clip ? clip->length : 0.0f; }
    [[nodiscard]] float normalizedTime() const {
        return clip && clip->length > 0.0f ? time / clip->length : 0.0f;
    }
};

class Animation : public Behaviour {
public:
    Animation() = default;
    Animation(const Animation& other);

    /// Source of the clips (its states and transitions are not used here).
    Ref<AnimatorController> clips;
    /// Default clip name, played by Play() and, with playAutomatically, on enable.
    std::string clip;
    bool playAutomatically = true;

    /// Plays the default clip.
    bool Play();
    /// Plays a clip by name, stopping the others; a clip that plays already carries on. False when unknown.
    bool Play(const std::string& name);
    /// Fades the clip in and the others out over `fadeLength` seconds.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    void Rewind(const std::string& name);
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool IsPlaying(const std::string& name) const;
    /// The play state of a clip (null when the clip is unknown).
    AnimationState* GetState(const std::string& name);
    [[nodiscard]] int GetClipCount() const;

    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    bool EnsureStates();
    void Apply();
    struct Binding {
        Ref<Transform> target;
        const TransformCurve* curve;
    };
    const AnimatorController* bound_ = nullptr;
    std::vector<AnimationState> states_;
    std::vector<std::vector<Binding>> bindings_;  // per state
};

}  // namespace engine
