#pragma once
// Plays an animator controller on a scene object: per layer a current state
// (and a state faded to), parameters, transitions, events and state hooks.
// Animators evaluate once per frame after Update and coroutines, before tweens.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <array>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class Animator;
class Transform;
class TypeInfo;

/// A snapshot of a layer's state.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    /// Integer part: completed loops; fraction: progress in the current one.
    float normalizedTime = 0.0f;
    float length = 0.0f;  ///< seconds of one pass at the state's speed
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;
    std::string name;  ///< the state's name (an engine addition, handy in logs)

    /// True for the state's name or its "Layer.State" path.
    [[nodiscard]] bool IsName(const std::string& n) const;
    [[nodiscard]] bool IsTag(const std::string& t) const;
    [[nodiscard]] int nameHash() const { return fullPathHash; }
};

/// A hook placed on a state: the engine calls it when the state is entered and left.
/// Register subclasses with TypeRegistry so that controller files can name them.
class StateMachineBehaviour : public Component {
public:
    virtual void OnStateEnter(Animator* /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator* /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
    virtual void OnStateExit(Animator* /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    Animator() = default;
    /// Copies the settings; the copy starts in the default states.
    Animator(const Animator& other);
    ~Animator() override;

    Ref<AnimatorController> runtimeAnimatorController;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// CRC-32 of the name, as a signed int (the hash used by state infos and parameter lookups).
    static int StringToHash(const std::string& name);

    /// Jumps to a state. `normalizedTime` negative infinity (the default) keeps the
    /// time when the state already plays and starts from 0 otherwise.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void Play(int stateHash, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    /// Fades from the current state to another over `normalizedDuration` of the current state's length.
    void CrossFade(const std::string& stateName, float normalizedDuration, int layer = -1,
                   float normalizedTime = Mathf::NegativeInfinity);
    void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1,
                              float normalizedTime = Mathf::NegativeInfinity);

    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    [[nodiscard]] bool IsInTransition(int layer) const;
    [[nodiscard]] int layerCount() const;
    [[nodiscard]] std::string GetLayerName(int layer) const;
    [[nodiscard]] int GetLayerIndex(const std::string& layerName) const;
    [[nodiscard]] float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    [[nodiscard]] bool HasState(int layer, int stateHash) const;

    void SetFloat(const std::string& n, float v);
    void SetInteger(const std::string& n, int v);
    void SetBool(const std::string& n, bool v);
    void SetTrigger(const std::string& n);
    void ResetTrigger(const std::string& n);
    void SetFloat(int hash, float v);
    void SetInteger(int hash, int v);
    void SetBool(int hash, bool v);
    void SetTrigger(int hash);
    void ResetTrigger(int hash);
    [[nodiscard]] float GetFloat(const std::string& n) const;
    [[nodiscard]] int GetInteger(const std::string& n) const;
    [[nodiscard]] bool GetBool(const std::string& n) const;
    [[nodiscard]] float GetFloat(int hash) const;
    [[nodiscard]] int GetInteger(int hash) const;
    [[nodiscard]] bool GetBool(int hash) const;
    [[nodiscard]] int parameterCount() const;

    /// Binds the clips' curve paths to transforms again and puts every layer back in its default state
    /// at time 0 (parameters keep their values).
    void Rebind();
    /// When false (the default) an animator starts again from its default states whenever it is enabled.
    bool keepAnimatorStateOnDisable = false;
    /// Advances by `seconds` (before `speed`) now and applies the pose; Evaluate calls it.
    void Advance(float seconds);
    /// The engine's per-frame step (frame delta time, scaled or not by the update mode).
    void Evaluate();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo& info);

private:
    struct Param {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        float time = 0.0f;  ///< seconds in the state, speed applied
        int next = -1;      ///< state faded to; -1: none
        float nextTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };
    /// One animated property of one transform, with its value when bound (the rest pose).
    struct PoseTarget {
        Ref<Transform> target;
        TransformProperty property;
        Vector3 rest;
        bool animated[3];
    };
    struct Binding {
        size_t pose;  ///< index in poses_
        const TransformCurve* curve;
    };

    bool EnsureBound();
    void ResetParams();
    void ResetLayers();
    AnimatorController* controller() const { return runtimeAnimatorController.get(); }
    const AnimatorState* StateOf(int layer, int state) const;
    float StateLength(const AnimatorState* s) const;
    float StateSpeed(const AnimatorState* s) const;
    AnimatorStateInfo Info(int layer, int state, float time) const;
    void EnterState(int layer, int state);
    void ExitState(int layer, int state, float time);
    void SwitchTo(int layer, int state, float normalizedTime, float fadeSeconds);
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    bool ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState* s, float prevTime,
                         float time) const;
    void CheckTransitions(int layer, float prevTime);
    void FireEvents(const AnimationClip* clip, float from, float to);
    void ApplyPose();
    int ParamIndex(const std::string& n, AnimatorControllerParameterType type) const;
    int ParamIndex(int hash, AnimatorControllerParameterType type) const;
    void SetParam(int index, float f, int i, bool b);
    std::vector<std::shared_ptr<StateMachineBehaviour>>& Hooks(int layer, int state);

    const AnimatorController* bound_ = nullptr;
    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    std::vector<std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>>> hooks_;  // [layer][state]
    std::unordered_map<const AnimationClip*, std::vector<Binding>> bindings_;
    std::vector<PoseTarget> poses_;
    // ApplyPose's working values, kept for their storage.
    std::vector<Vector3> poseValues_;
    std::vector<Vector3> poseSums_;
    std::vector<std::array<float, 3>> poseAxisWeights_;
    uint64_t switches_ = 0;  ///< bumped on every state change (events stop when a call switches state)
    bool warnedNoController_ = false;
    bool disabledSinceBind_ = false;
};

}  // namespace engine
