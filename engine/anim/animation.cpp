/*
 * Plays clips by name and blends them onto transforms. EnsureStates builds one AnimationState and
 * one list of curve bindings per clip; Play, CrossFade and Stop only change those states. Advance,
 * called by AnimSystem each frame while the component is enabled, then moves time and weights,
 * fires clip events, writes the pose through Apply and finally switches off states that ended or
 * faded out.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

// Copies the settings only. States and bindings point at the other object's transforms, so the
// copy builds its own on first use.
Animation::Animation(const Animation& other)
    : Behaviour(other), clips(other.clips), clip(other.clip), playAutomatically(other.playAutomatically) {}

bool Animation::EnsureStates() {
    const AnimatorController* c = clips.get();
    if (!c) {
        bound_ = nullptr;
        states_.clear();
        bindings_.clear();
        return false;
    }
    // Only a different controller triggers a rebuild, which drops all play state and invalidates
    // pointers GetState returned earlier.
    if (bound_ == c) return true;
    bound_ = c;
    states_.clear();
    bindings_.clear();
    for (AnimationClip* ac : c->animationClips()) {
        AnimationState st;
        st.clip = ac;
        st.name = ac->name;
        states_.push_back(st);
        std::vector<Binding> list;
        for (const TransformCurve& tc : ac->curves) {
            Transform* t = transform();
            // An empty path means the component's own transform; a path that is not found leaves
            // its curve out.
            if (t && !tc.path.empty()) t = t->Find(tc.path);
            if (t) list.push_back(Binding{Ref<Transform>(t), &tc});
        }
        // Pushed even when empty, because Apply uses the same index for states_ and bindings_.
        bindings_.push_back(std::move(list));
    }
    return true;
}

AnimationState* Animation::GetState(const std::string& name) {
    if (!EnsureStates()) return nullptr;
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

int Animation::GetClipCount() const {
    return clips ? static_cast<int>(clips->animationClips().size()) : 0;
}

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(const std::string& name) {
    AnimationState* target = GetState(name);
    if (!target) {
        log::Warn("Animation on '{}': no clip '{}'", GetName(), name);
        return false;
    }
    for (auto& s : states_) {
        if (&s == target) continue;
        s.enabled = false;
        s.weight = 0.0f;
        s.time = 0.0f;
    }
    // A clip that is already playing keeps its time, but a running fade is cut short to full
    // weight.
    if (!target->enabled) target->time = 0.0f;
    target->enabled = true;
    target->weight = 1.0f;
    target->fadeSpeed = 0.0f;
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
    AnimationState* target = GetState(name);
    if (!target) {
        log::Warn("Animation on '{}': no clip '{}'", GetName(), name);
        return false;
    }
    if (fadeLength <= 0.0f) return Play(name);
    for (auto& s : states_) {
        if (!s.enabled) continue;
        s.fadeTarget = &s == target ? 1.0f : 0.0f;
        // The speed covers a full change from 0 to 1. With fadeLength 0.5 it is 2 per second, so a
        // state at weight 0.5 arrives after 0.25 seconds.
        s.fadeSpeed = 1.0f / fadeLength;
    }
    if (!target->enabled) {
        target->enabled = true;
        target->time = 0.0f;
        target->weight = 0.0f;
        target->fadeTarget = 1.0f;
        target->fadeSpeed = 1.0f / fadeLength;
    }
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s.enabled = false;
        s.time = 0.0f;
        s.weight = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) {
        s->enabled = false;
        s->time = 0.0f;
        s->weight = 0.0f;
    }
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->time = 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimationState& s) { return s.enabled && s.name == name; });
}

void Animation::Advance(float seconds) {
    if (!EnsureStates()) return;
    // An event handler may destroy this component, so self is tested again after each call.
    Ref<Animation> self(this);
    for (size_t i = 0; i < states_.size(); ++i) {
        if (!self) return;
        AnimationState& s = states_[i];
        if (!s.enabled) continue;
        float prev = s.time;
        s.time += seconds * s.speed;
        if (s.fadeSpeed > 0.0f) {
            s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget, s.fadeSpeed * seconds);
            if (s.weight == s.fadeTarget) s.fadeSpeed = 0.0f;
        }
        // Events: once per pass, as on the animator.
        const AnimationClip* c = s.clip;
        if (c && !c->events().empty() && s.time > prev) {
            std::vector<AnimationEvent> events = c->events();
            float len = c->length;
            if (c->isLooping() && len > 0.0f) {
                // Passes are numbered by k and the window is half-open. With len 1, a step from
                // 0.9 to 1.2 and an event at 0.1, k = 1 gives 1.1, which fires.
                for (float k = std::floor(prev / len); k * len < s.time && self; k += 1.0f)
                    for (const AnimationEvent& e : events) {
                        float at = k * len + e.time;
                        if (at >= prev && at < s.time) CallAnimationEvent(gameObject(), e);
                        if (!self) return;
                    }
            } else {
                for (const AnimationEvent& e : events) {
                    // An event at or past the clip's end fires when time crosses the end. A step
                    // from 0.9 to exactly 1 with length 1 still fires an event at 1, before the
                    // state is switched off below.
                    bool hit =
                        e.time >= len ? (prev < len && s.time >= len) : (e.time >= prev && e.time < s.time);
                    if (hit) CallAnimationEvent(gameObject(), e);
                    if (!self) return;
                }
            }
        }
    }
    if (!self) return;
    // Runs before the clean-up, so an ending clip still writes its pose this frame.
    Apply();
    for (auto& s : states_) {
        if (!s.enabled) continue;
        bool ended = s.clip && !s.clip->isLooping() && s.clip->wrapMode != WrapMode::ClampForever &&
                     s.time >= s.clip->length;
        // Play during a fade-out leaves fadeTarget at 0 with weight 1, hence the test of the
        // weight.
        bool fadedOut = s.fadeSpeed == 0.0f && s.fadeTarget == 0.0f && s.weight <= 0.0f;
        if (ended || fadedOut) {
            s.enabled = false;
            s.time = 0.0f;
            s.weight = 0.0f;
            s.fadeTarget = 1.0f;
        }
    }
}

void Animation::Apply() {
    for (size_t i = 0; i < states_.size(); ++i) {
        const AnimationState& s = states_[i];
        if (!s.enabled || s.weight <= 0.0f || !s.clip) continue;
        float ct = s.clip->WrapTime(s.time);
        for (const Binding& b : bindings_[i]) {
            Transform* t = b.target.get();
            if (!t) continue;
            const AnimationCurve* axes[3] = {&b.curve->x, &b.curve->y, &b.curve->z};
            // Starts from the current value, so axes without keys stay as they are and states
            // blend in list order. With two weights of 0.5 and a current value of 0, targets 10
            // and 20 give 5, then 12.5.
            Vector3 v = b.curve->property == TransformProperty::LocalPosition   ? t->localPosition()
                        : b.curve->property == TransformProperty::LocalRotation ? t->localEulerAngles()
                                                                                : t->localScale();
            for (int a = 0; a < 3; ++a) {
                if (axes[a]->empty()) continue;
                float target = axes[a]->Evaluate(ct);
                v[a] = b.curve->property == TransformProperty::LocalRotation
                           ? Mathf::LerpAngle(v[a], target, s.weight)
                           : Mathf::Lerp(v[a], target, s.weight);
            }
            switch (b.curve->property) {
                case TransformProperty::LocalPosition:
                    t->SetLocalPosition(v);
                    break;
                case TransformProperty::LocalRotation:
                    t->SetLocalEulerAngles(v);
                    break;
                case TransformProperty::LocalScale:
                    t->SetLocalScale(v);
                    break;
            }
        }
    }
}

void Animation::OnEnable() {
    if (AnimSystem* s = AnimSystem::Current()) s->Add(this);
    if (playAutomatically && !clip.empty() && clips) Play(clip);
}

void Animation::OnDisable() {
    // The states keep their times, and OnEnable lets the default clip carry on from there if it
    // was playing.
    if (AnimSystem* s = AnimSystem::Current()) s->Remove(this);
}

void Animation::Describe(TypeInfo& info) {
    info.Field("clips", &Animation::clips);
    info.Field("clip", &Animation::clip);
    info.Field("playAutomatically", &Animation::playAutomatically);
}

}  // namespace engine
