#pragma once
// Virtual cameras describe a view (where the camera should be, where it looks,
// its lens); the camera brain on the real camera moves it to the best one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class Transform;
class TypeInfo;

struct LensSettings {
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    static void Describe(TypeInfo& info);
};

/// Where a camera is and how it sees.
struct VirtualCameraState {
    Vector3 position;
    Quaternion rotation;
    LensSettings lens;
};

enum class BindingMode { WorldSpace, LockToTarget };

class VirtualCamera : public Behaviour {
public:
    VirtualCamera() = default;
    VirtualCamera(const VirtualCamera& other);

    /// Higher wins among the active ones; equal priorities go to the most recently activated.
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    /// Camera position relative to `follow` (in world axes, or the target's with LockToTarget).
    Vector3 followOffset{0.0f, 0.0f, -10.0f};
    BindingMode bindingMode = BindingMode::WorldSpace;
    /// Seconds, per axis, to close most of the gap to the followed position (0: rigid).
    Vector3 damping{1.0f, 1.0f, 1.0f};
    /// Seconds to turn towards the look-at target (0: at once).
    float lookAtDamping = 0.0f;
    LensSettings lens;

    /// The view this camera computed last (its own transform when it follows nothing).
    [[nodiscard]] const VirtualCameraState& state() const { return state_; }
    /// Active: enabled on an active object.
    [[nodiscard]] bool isLive() const { return isActiveAndEnabled(); }
    [[nodiscard]] uint64_t activationOrder() const { return activation_; }

    /// Moves this camera's view on by `seconds` (the brain calls it each frame).
    void UpdateCameraState(float seconds);
    /// Forgets damping history: the next update snaps to its target.
    void PreviousStateIsValid(bool valid) { stateValid_ = valid; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    VirtualCameraState state_;
    bool stateValid_ = false;
    uint64_t activation_ = 0;
};

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear };

struct CameraBlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2.0f;
    static void Describe(TypeInfo& info);
    [[nodiscard]] float Evaluate(float t) const;
};

/// A blend for one pair of cameras, by object name ("**ANY CAMERA**" matches any).
struct CameraBlendRule {
    std::string from;
    std::string to;
    CameraBlendDefinition blend;
    static void Describe(TypeInfo& info);
};

class CameraBrain : public Behaviour {
public:
    CameraBrain() = default;
    CameraBrain(const CameraBrain& other);

    CameraBlendDefinition defaultBlend;
    std::vector<CameraBlendRule> customBlends;
    /// Blend with unscaled frame time.
    bool ignoreTimeScale = false;

    /// Writes the lens to the real camera; set by the render module (or tests). Without one the lens
    /// is only kept in `currentState()`.
    std::function<void(CameraBrain&, const LensSettings&)> applyLens;
    /// Used by brains whose `applyLens` is empty.
    static inline std::function<void(CameraBrain&, const LensSettings&)> defaultLensApplier;

    [[nodiscard]] VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    [[nodiscard]] bool IsBlending() const { return blending_; }
    /// 0..1 through the current blend (1 when not blending).
    [[nodiscard]] float blendProgress() const;
    [[nodiscard]] const VirtualCameraState& currentState() const { return current_; }

    /// Picks the camera, blends, and moves this object's transform (once per frame, after LateUpdate).
    void ManualUpdate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    const CameraBlendDefinition& BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;

    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> from_;       ///< still live while blending away from it, else null
    VirtualCameraState fromState_;  ///< the view blended from (frozen when `from_` is not live)
    VirtualCameraState current_;
    CameraBlendDefinition blend_;
    float blendElapsed_ = 0.0f;
    bool blending_ = false;
    bool hasPose_ = false;
};

}  // namespace engine
