#pragma once
// Keyframed clips: curves of child transforms (local position, rotation as
// Euler degrees, scale) by path below the animated object, plus timed events.
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math/math.h"

namespace engine {

class SceneObject;

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

/// Piecewise-linear curve; before the first key it holds the first value, after the last the last.
struct AnimationCurve {
    std::vector<Keyframe> keys;  ///< sorted by time
    [[nodiscard]] float Evaluate(float t) const;
    [[nodiscard]] bool empty() const { return keys.empty(); }
};

enum class TransformProperty { LocalPosition, LocalRotation, LocalScale };

/// One property of one transform: `path` "" is the animated object itself, "Body/Arm" a descendant.
struct TransformCurve {
    std::string path;
    TransformProperty property = TransformProperty::LocalPosition;
    AnimationCurve x, y, z;  ///< an empty axis is left as it is
};

/// Calls `functionName` on the animated object (SendMessage) when the clip passes `time` seconds.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

/// Calls the event's method on every component of `obj` that registered it, passing the
/// parameter in the form the method takes (the event, its string, float or int, or nothing).
void CallAnimationEvent(SceneObject* obj, const AnimationEvent& ev);

enum class WrapMode { Once, Loop, PingPong, ClampForever };

class AnimationClip : public Asset {
public:
    float length = 0.0f;  ///< seconds
    float frameRate = 60.0f;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<TransformCurve> curves;

    [[nodiscard]] bool isLooping() const {
        return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong;
    }

    /// Events in time order.
    [[nodiscard]] const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent e);
    /// Adds an event calling `functionName` at `seconds` into the clip.
    void AddEvent(const std::string& functionName, float seconds);
    void ClearEvents() { events_.clear(); }
    /// Replaces every event (an empty list clears them).
    void SetEvents(std::vector<AnimationEvent> events);

    /// Clip time for a state time (wraps looping clips, clamps the others).
    [[nodiscard]] float WrapTime(float seconds) const;

private:
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
