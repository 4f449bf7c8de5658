/*
 * Samples keyframed curves, keeps events in time order and folds a running state time into the
 * clip, which callers do before sampling.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The early returns leave t strictly between the end keys, so both neighbours exist. Keys (0,
    // 10) and (2, 20) at t = 0.5 give 10 + 10 * 0.25 = 12.5.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // Goes behind events of equal time, so ties keep the order they were added in.
    auto pos = std::upper_bound(events_.begin(), events_.end(), e.time,
                                [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(pos, std::move(e));
}

void AnimationClip::AddEvent(const std::string& functionName, float seconds) {
    AnimationEvent e;
    e.functionName = functionName;
    e.time = seconds;
    AddEvent(std::move(e));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    events_ = std::move(events);
}

float AnimationClip::WrapTime(float seconds) const {
    if (length <= 0.0f) return 0.0f;
    switch (wrapMode) {
        case WrapMode::Loop:
            return seconds - std::floor(seconds / length) * length;
        case WrapMode::PingPong: {
            // A full cycle is there and back: with length 2, 5 s folds to 1, while 3 s is on the
            // way back and gives 4 - 3 = 1.
            float t = seconds - std::floor(seconds / (2.0f * length)) * 2.0f * length;
            return t <= length ? t : 2.0f * length - t;
        }
        default:
            return std::clamp(seconds, 0.0f, length);
    }
}

}  // namespace engine
