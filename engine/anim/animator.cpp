/*
 * Plays a controller's states on an object: it binds clip curves to transforms, runs each layer's
 * clock, fires events and state hooks, takes transitions and writes the blended pose. Binding
 * happens on demand, so most entry points call EnsureBound first, and a changed controller is
 * picked up there. Advance moves the layers in order and calls ApplyPose once at the end. Hooks
 * and events run user code that may switch states, rebind or destroy the animator, so callers hold
 * a Ref to themselves and compare the shared counter switches_ before going on with what they had
 * read.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

// ------------------------------------------------------------------ state info

bool AnimatorStateInfo::IsName(const std::string& n) const {
    // Either form matches, the bare state name or its full path, because both hashes were stored
    // with the info.
    int h = Animator::StringToHash(n);
    return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(const std::string& t) const {
    return Animator::StringToHash(t) == tagHash;
}

int Animator::StringToHash(const std::string& name) {
    // The table is built once, on the first call. Each entry is the CRC-32 of one byte value in
    // the reflected form (low bit first), so the loop below handles a byte per step.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name)
        crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    // The final inversion completes standard CRC-32: "123456789" gives 0xCBF43926. As an int that
    // is negative, so a hash below zero is an ordinary value and no sign of failure.
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

// ------------------------------------------------------------------ lifecycle

Animator::Animator(const Animator& other)
    : Behaviour(other),
      runtimeAnimatorController(other.runtimeAnimatorController),
      speed(other.speed),
      updateMode(other.updateMode),
      keepAnimatorStateOnDisable(other.keepAnimatorStateOnDisable) {}

Animator::~Animator() = default;

void Animator::Awake() {
    EnsureBound();
}

void Animator::OnEnable() {
    if (AnimSystem* s = AnimSystem::Current()) s->Add(this);
    // Only an animator that was disabled after binding starts again in its default states; the
    // first enable after Awake does not enter them a second time. Parameters keep their values
    // here, since only the layers are reset.
    if (!keepAnimatorStateOnDisable && bound_ && disabledSinceBind_) ResetLayers();
    disabledSinceBind_ = false;
}

void Animator::OnDisable() {
    if (AnimSystem* s = AnimSystem::Current()) s->Remove(this);
    disabledSinceBind_ = true;
}

// Compares the controller bound last with the one set now and rebuilds everything on a change.
// Returns false when there is no controller; callers must then leave layers_ and params_ alone, as
// both are empty.
bool Animator::EnsureBound() {
    AnimatorController* c = controller();
    if (!c) {
        if (bound_) {
            // The controller went away (unloaded or replaced by none): drop everything that
            // pointed into it.
            bound_ = nullptr;
            layers_.clear();
            params_.clear();
            hooks_.clear();
            bindings_.clear();
            poses_.clear();
        }
        return false;
    }
    if (bound_ == c) return true;
    // Set before Rebind runs: Rebind compares bound_ with the controller and would call back into
    // here if they still differed.
    bound_ = c;
    // Parameters and hooks must be ready before Rebind, because that enters the default states and
    // their OnStateEnter may read or set parameters.
    ResetParams();
    // Each animator has its own state hooks: registered types are copied from the
    // controller's prototypes, others are shared.
    hooks_.assign(c->layers.size(), {});
    for (size_t l = 0; l < c->layers.size(); ++l) {
        hooks_[l].resize(c->layers[l].states.size());
        for (size_t s = 0; s < c->layers[l].states.size(); ++s) {
            for (auto& proto : c->layers[l].states[s].behaviours) {
                const StateMachineBehaviour& protoRef = *proto;
                const TypeInfo* info = TypeRegistry::Find(typeid(protoRef));
                // Starts as the shared prototype and stays so if the type is not registered, has
                // no clone function, or clones to something that is not a StateMachineBehaviour.
                std::shared_ptr<StateMachineBehaviour> mine = proto;
                if (info && info->clone) {
                    std::unique_ptr<Component> copy = info->clone(*proto);
                    // The cast is tested before release, so a copy of the wrong type is still
                    // owned by the unique_ptr and freed with it.
                    if (dynamic_cast<StateMachineBehaviour*>(copy.get()))
                        mine.reset(static_cast<StateMachineBehaviour*>(copy.release()));
                }
                hooks_[l][s].push_back(std::move(mine));
            }
        }
    }
    Rebind();
    return true;
}

// Fills params_ in the order of the controller's parameters, so one index serves both lists. A
// change to either order would make every lookup read the wrong value.
void Animator::ResetParams() {
    params_.clear();
    if (!bound_) return;
    for (auto& p : bound_->parameters)
        params_.push_back(Param{p.defaultFloat, p.defaultInt, p.defaultBool});
}

// Puts every layer back to its default weight and state in two passes: first all layers get a
// valid record, then the states are entered one by one.
void Animator::ResetLayers() {
    layers_.clear();
    if (!bound_) return;
    layers_.resize(bound_->layers.size());
    for (size_t l = 0; l < layers_.size(); ++l) {
        layers_[l].weight = bound_->layers[l].defaultWeight;
        // No state yet. StateOf turns -1 into null, so a hook of an earlier layer that asks about
        // this one gets an empty info.
        layers_[l].state = -1;
    }
    // Entering the default states calls their hooks, so layers exist first.
    for (size_t l = 0; l < layers_.size(); ++l) {
        layers_[l].state = bound_->layers[l].defaultState;
        layers_[l].time = 0.0f;
        EnterState(static_cast<int>(l), layers_[l].state);
    }
}

// Resolves each curve path to a transform and records the rest pose from the values the transforms
// hold at this moment. Calling it again later takes whatever pose is then in place as the new
// rest, and restarts all layers.
void Animator::Rebind() {
    if (!controller()) return;
    if (bound_ != controller()) {
        EnsureBound();  // binds and comes back here
        return;
    }
    bindings_.clear();
    poses_.clear();
    for (AnimationClip* clip : bound_->animationClips()) {
        auto& list = bindings_[clip];
        for (const TransformCurve& c : clip->curves) {
            Transform* t = transform();
            // An empty path stands for the animator's own transform; any other is looked up below
            // it. A path that is not found loses only its own curve, and the rest of the clip
            // still plays.
            if (t && !c.path.empty()) t = t->Find(c.path);
            if (!t) {
                log::Debug("Animator on '{}': clip '{}' animates '{}', which is not below it", GetName(),
                           clip->name, c.path);
                continue;
            }
            // Curves from different clips that drive the same property of the same transform share
            // one pose entry. That keeps one rest value per property and lets ApplyPose blend the
            // clips against each other.
            size_t pose = poses_.size();
            for (size_t i = 0; i < poses_.size(); ++i)
                if (poses_[i].target.get() == t && poses_[i].property == c.property) pose = i;
            if (pose == poses_.size()) {
                Vector3 rest = c.property == TransformProperty::LocalPosition   ? t->localPosition()
                               : c.property == TransformProperty::LocalRotation ? t->localEulerAngles()
                                                                                : t->localScale();
                poses_.push_back(PoseTarget{Ref<Transform>(t), c.property, rest, {false, false, false}});
            }
            // Gathers over all clips which axes are driven at all. If one clip has keys on x and
            // another on y, both axes are marked and z stays with the scripts.
            const AnimationCurve* axes[3] = {&c.x, &c.y, &c.z};
            for (int a = 0; a < 3; ++a)
                poses_[pose].animated[a] |= !axes[a]->empty();
            // The binding points straight at the curve inside the clip, so the clip's curve list
            // must not be resized or replaced without another Rebind.
            list.push_back(Binding{pose, &c});
        }
    }
    // Tells an Advance or FireEvents further up the call stack that the layers it was working on
    // have been replaced.
    ++switches_;
    ResetLayers();
}

// ------------------------------------------------------------------ states

const AnimatorState* Animator::StateOf(int layer, int state) const {
    // Both indices are checked, so -1 for "no state" and a layer that does not exist give null.
    // The pointer leads into the controller and holds only while that stays bound.
    if (!bound_ || layer < 0 || layer >= static_cast<int>(bound_->layers.size())) return nullptr;
    const auto& states = bound_->layers[static_cast<size_t>(layer)].states;
    return state >= 0 && state < static_cast<int>(states.size()) ? &states[static_cast<size_t>(state)]
                                                                 : nullptr;
}

float Animator::StateLength(const AnimatorState* s) const {
    // An empty state, or a clip of no length, counts as one second so normalised time still runs.
    return s && s->clip && s->clip->length > 0.0f ? s->clip->length : 1.0f;
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layer, state);
    if (!s) return info;
    float len = StateLength(s);
    info.name = s->name;
    info.shortNameHash = s->nameHash;
    info.fullPathHash = s->fullPathHash;
    info.tagHash = s->tagHash;
    // Not wrapped: 5 s into a 2 s looping clip gives 2.5, which means two full passes and half of
    // the third.
    info.normalizedTime = time / len;
    // Playing time at the state's own speed: a 2 s clip at speed 0.5 lasts 4 s, and one at speed 0
    // never ends. The animator's speed is not included but reported apart as speedMultiplier.
    info.length = s->speed != 0.0f ? len / std::fabs(s->speed) : Mathf::Infinity;
    info.speed = s->speed;
    info.speedMultiplier = speed;
    info.loop = s->clip && s->clip->isLooping();
    return info;
}

std::vector<std::shared_ptr<StateMachineBehaviour>>& Animator::Hooks(int layer, int state) {
    // One empty list shared by all animators for indices out of range, so nothing may be added
    // through the returned reference.
    static std::vector<std::shared_ptr<StateMachineBehaviour>> none;
    if (layer < 0 || layer >= static_cast<int>(hooks_.size())) return none;
    auto& l = hooks_[static_cast<size_t>(layer)];
    return state >= 0 && state < static_cast<int>(l.size()) ? l[static_cast<size_t>(state)] : none;
}

void Animator::EnterState(int layer, int state) {
    auto hooks = Hooks(layer, state);  // copy: a hook may rebind
    if (hooks.empty()) return;
    // Taken once at time 0, so all hooks get the same info, with normalised time 0 even when
    // SwitchTo starts the state further in.
    AnimatorStateInfo info = Info(layer, state, 0.0f);
    Ref<Animator> self(this);
    for (auto& h : hooks) {
        Guarded(h.get(), gameObject(), "OnStateEnter", [&] { h->OnStateEnter(this, info, layer); });
        // A hook may have destroyed the animator; none of its members may be touched after that.
        if (!self) return;
    }
}

// The time comes from the caller, because the layer has already moved on to another state when the
// exit hooks run and its own clock no longer belongs to the state left.
void Animator::ExitState(int layer, int state, float time) {
    auto hooks = Hooks(layer, state);
    if (hooks.empty()) return;
    AnimatorStateInfo info = Info(layer, state, time);
    Ref<Animator> self(this);
    for (auto& h : hooks) {
        Guarded(h.get(), gameObject(), "OnStateExit", [&] { h->OnStateExit(this, info, layer); });
        if (!self) return;
    }
}

// Puts a layer into a new state, at once or by a fade. The layer's fields are all updated before
// the first hook runs, so a hook that asks for the current state sees the new situation and can
// itself switch again.
void Animator::SwitchTo(int layer, int state, float normalizedTime, float fadeSeconds) {
    LayerState& L = layers_[static_cast<size_t>(layer)];
    ++switches_;
    const AnimatorState* dest = StateOf(layer, state);
    // From a share of the state to seconds: 0.25 into a 2 s clip starts at 0.5 s.
    float start = normalizedTime * StateLength(dest);
    // Saved now because the fields are overwritten below, and because hooks may rebind and replace
    // layers_, after which L must not be used.
    int oldState = L.state, oldNext = L.next;
    float oldTime = L.time, oldNextTime = L.nextTime;
    // Without a fade time, or with no state to fade from, this falls through to the hard cut
    // below.
    if (fadeSeconds > 0.0f && L.state >= 0) {
        if (L.next >= 0) {
            // A fade during a fade: the state faded to becomes the one faded from.
            L.state = L.next;
            L.time = L.nextTime;
        }
        L.next = state;
        L.nextTime = start;
        L.fadeElapsed = 0.0f;
        L.fadeDuration = fadeSeconds;
        // With A fading to B, a fade to C leaves B fading to C. A drops out and gets its exit
        // here, while B gets its own when the new fade ends in Advance.
        if (oldNext >= 0) ExitState(layer, oldState, oldTime);
        EnterState(layer, state);
        return;
    }
    L.state = state;
    L.time = start;
    L.next = -1;
    L.fadeElapsed = L.fadeDuration = 0.0f;
    // A hard cut during a fade ends two states, and both were entered, so both get their exit call
    // before the new one is entered.
    if (oldNext >= 0) ExitState(layer, oldNext, oldNextTime);
    if (oldState >= 0) ExitState(layer, oldState, oldTime);
    EnterState(layer, state);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!EnsureBound()) {
        // Warns once per animator, so a script calling Play each frame does not fill the log.
        if (!warnedNoController_)
            log::Warn("Animator on '{}' has no controller; cannot play '{}'", GetName(), stateName);
        warnedNoController_ = true;
        return;
    }
    int found = -1, foundLayer = -1;
    for (int l = 0; l < static_cast<int>(bound_->layers.size()); ++l) {
        // A negative layer searches all of them, and the first layer that has the state wins.
        if (layer >= 0 && l != layer) continue;
        found = bound_->layers[static_cast<size_t>(l)].FindState(stateName);
        if (found >= 0) {
            foundLayer = l;
            break;
        }
    }
    if (found < 0) {
        log::Warn("Animator on '{}': no state '{}'{}", GetName(), stateName,
                  layer >= 0 ? " in layer " + std::to_string(layer) : std::string());
        return;
    }
    LayerState& L = layers_[static_cast<size_t>(foundLayer)];
    // Negative infinity means no start time was asked for. Any other value, 0 included, restarts
    // the state even if it is already playing.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        if (L.state == found && L.next < 0) return;  // already playing: carries on
        normalizedTime = 0.0f;
    }
    SwitchTo(foundLayer, found, normalizedTime, 0.0f);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!EnsureBound()) return;
    for (int l = 0; l < static_cast<int>(bound_->layers.size()); ++l) {
        if (layer >= 0 && l != layer) continue;
        int s = bound_->layers[static_cast<size_t>(l)].FindState(stateHash);
        if (s >= 0) {
            // Goes through the name version, so the rules for the start time and for a state
            // already playing are the same for both.
            Play(bound_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)].name, l,
                 normalizedTime);
            return;
        }
    }
    log::Warn("Animator on '{}': no state with hash {}", GetName(), stateHash);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer,
                                    float normalizedTime) {
    if (!EnsureBound()) return;
    // A negative layer means layer 0 here, whereas Play searches all layers.
    int l = layer < 0 ? 0 : layer;
    if (l >= static_cast<int>(layers_.size())) return;
    int s = bound_->layers[static_cast<size_t>(l)].FindState(stateName);
    if (s < 0) {
        log::Warn("Animator on '{}': no state '{}' in layer {}", GetName(), stateName, l);
        return;
    }
    // Infinity, meaning no start time given, becomes the beginning. Unlike Play, a fade to the
    // state already playing is carried out and starts it anew.
    if (std::isinf(normalizedTime)) normalizedTime = 0.0f;
    SwitchTo(l, s, normalizedTime, seconds);
}

void Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer,
                         float normalizedTime) {
    if (!EnsureBound()) return;
    int l = layer < 0 ? 0 : layer;
    if (l >= static_cast<int>(layers_.size())) return;
    const AnimatorState* cur = StateOf(l, layers_[static_cast<size_t>(l)].state);
    // The duration is a share of the current state's playing time. For a 2 s clip at speed 0.5
    // that time is 4 s, so 0.25 fades for 1 s. With no current state the value is taken as
    // seconds.
    float seconds =
        normalizedDuration * StateLength(cur) / (cur && cur->speed != 0.0f ? std::fabs(cur->speed) : 1.0f);
    CrossFadeInFixedTime(stateName, seconds, layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureBound();  // a controller set this frame is readable at once
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    // During a fade this is still the state being left; the one coming in is reported by
    // GetNextAnimatorStateInfo until the fade is complete.
    return Info(layer, L.state, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    return L.next >= 0 ? Info(layer, L.next, L.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    const_cast<Animator*>(this)->EnsureBound();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<size_t>(layer)].next >= 0;
}

int Animator::layerCount() const {
    const_cast<Animator*>(this)->EnsureBound();
    return static_cast<int>(layers_.size());
}

std::string Animator::GetLayerName(int layer) const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ && layer >= 0 && layer < static_cast<int>(bound_->layers.size())
               ? bound_->layers[static_cast<size_t>(layer)].name
               : std::string();
}

int Animator::GetLayerIndex(const std::string& layerName) const {
    const_cast<Animator*>(this)->EnsureBound();
    if (!bound_) return -1;
    for (size_t l = 0; l < bound_->layers.size(); ++l)
        if (bound_->layers[l].name == layerName) return static_cast<int>(l);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    const_cast<Animator*>(this)->EnsureBound();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(layer)].weight
                                                                  : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureBound();
    // Layer 0 is left out because ApplyPose gives the base layer full weight whatever is stored.
    // Indices out of range are ignored.
    if (layer > 0 && layer < static_cast<int>(layers_.size()))
        layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

bool Animator::HasState(int layer, int stateHash) const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ && layer >= 0 && layer < static_cast<int>(bound_->layers.size()) &&
           bound_->layers[static_cast<size_t>(layer)].FindState(stateHash) >= 0;
}

// ------------------------------------------------------------------ parameters

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        default:
            return "trigger";
    }
}
}  // namespace

// Finds a parameter and checks its type, so that setters and getters touch the one field of Param
// that belongs to it. On -1, after a warning, setters do nothing and getters return zero or false.
int Animator::ParamIndex(const std::string& n, AnimatorControllerParameterType type) const {
    // Reads before the first frame still see the controller's parameters.
    const_cast<Animator*>(this)->EnsureBound();
    int i = bound_ ? bound_->FindParameter(n) : -1;
    if (i < 0) {
        log::Warn("Animator on '{}': parameter '{}' does not exist", GetName(), n);
        return -1;
    }
    if (bound_->parameters[static_cast<size_t>(i)].type != type) {
        log::Warn("Animator on '{}': parameter '{}' is a {}, not a {}", GetName(), n,
                  TypeName(bound_->parameters[static_cast<size_t>(i)].type), TypeName(type));
        return -1;
    }
    return i;
}

int Animator::ParamIndex(int hash, AnimatorControllerParameterType type) const {
    const_cast<Animator*>(this)->EnsureBound();
    int i = bound_ ? bound_->FindParameter(hash) : -1;
    // Missing and wrongly typed parameters share one message here, since only the hash is known.
    if (i < 0 || bound_->parameters[static_cast<size_t>(i)].type != type) {
        log::Warn("Animator on '{}': no {} parameter with hash {}", GetName(), TypeName(type), hash);
        return -1;
    }
    return i;
}

void Animator::SetFloat(const std::string& n, float v) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Float); i >= 0)
        params_[static_cast<size_t>(i)].f = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Int); i >= 0)
        params_[static_cast<size_t>(i)].i = v;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Bool); i >= 0)
        params_[static_cast<size_t>(i)].b = v;
}
void Animator::SetTrigger(const std::string& n) {
    // Stays set over any number of frames until a transition that tests it fires or ResetTrigger
    // clears it.
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Trigger); i >= 0)
        params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (int i = ParamIndex(n, AnimatorControllerParameterType::Trigger); i >= 0)
        params_[static_cast<size_t>(i)].b = false;
}
void Animator::SetFloat(int h, float v) {
    if (int i = ParamIndex(h, AnimatorControllerParameterType::Float); i >= 0)
        params_[static_cast<size_t>(i)].f = v;
}
void Animator::SetInteger(int h, int v) {
    if (int i = ParamIndex(h, AnimatorControllerParameterType::Int); i >= 0)
        params_[static_cast<size_t>(i)].i = v;
}
void Animator::SetBool(int h, bool v) {
    if (int i = ParamIndex(h, AnimatorControllerParameterType::Bool); i >= 0)
        params_[static_cast<size_t>(i)].b = v;
}
void Animator::SetTrigger(int h) {
    if (int i = ParamIndex(h, AnimatorControllerParameterType::Trigger); i >= 0)
        params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int h) {
    if (int i = ParamIndex(h, AnimatorControllerParameterType::Trigger); i >= 0)
        params_[static_cast<size_t>(i)].b = false;
}
float Animator::GetFloat(const std::string& n) const {
    int i = ParamIndex(n, AnimatorControllerParameterType::Float);
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(const std::string& n) const {
    int i = ParamIndex(n, AnimatorControllerParameterType::Int);
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
bool Animator::GetBool(const std::string& n) const {
    const_cast<Animator*>(this)->EnsureBound();
    int i = bound_ ? bound_->FindParameter(n) : -1;
    // Triggers read as bools too (set and not yet consumed).
    if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Trigger)
        return params_[static_cast<size_t>(i)].b;
    // Anything but a trigger takes the usual path, which warns if the name is unknown or of
    // another type.
    i = ParamIndex(n, AnimatorControllerParameterType::Bool);
    return i >= 0 ? params_[static_cast<size_t>(i)].b : false;
}
float Animator::GetFloat(int h) const {
    int i = ParamIndex(h, AnimatorControllerParameterType::Float);
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(int h) const {
    int i = ParamIndex(h, AnimatorControllerParameterType::Int);
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
bool Animator::GetBool(int h) const {
    int i = ParamIndex(h, AnimatorControllerParameterType::Bool);
    return i >= 0 ? params_[static_cast<size_t>(i)].b : false;
}
int Animator::parameterCount() const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ ? static_cast<int>(bound_->parameters.size()) : 0;
}

// ------------------------------------------------------------------ transitions

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    // All conditions must hold, and a transition without any passes at once, which leaves its exit
    // time as the only gate.
    for (const AnimatorCondition& c : t.conditions) {
        // An index that matches no parameter blocks the transition for good. ConsumeTriggers
        // relies on this and uses the index unchecked.
        if (c.parameterIndex < 0 || c.parameterIndex >= static_cast<int>(params_.size())) return false;
        const Param& p = params_[static_cast<size_t>(c.parameterIndex)];
        auto type = bound_->parameters[static_cast<size_t>(c.parameterIndex)].type;
        // Ordering tests work on floats for both number types, so an int parameter of 3 is greater
        // than a threshold of 2.5.
        float v = type == AnimatorControllerParameterType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is stored as a float, so it is rounded to the nearest integer
                // first: 2.6 is compared as 3.
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers named by the transition that fires; others stay set for a later one.
// Call it only after ConditionsHold returned true for the same transition.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[static_cast<size_t>(c.parameterIndex)].type ==
            AnimatorControllerParameterType::Trigger)
            params_[static_cast<size_t>(c.parameterIndex)].b = false;
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState* s, float prevTime,
                               float time) const {
    if (!t.hasExitTime) return true;
    float len = StateLength(s);
    float prev = prevTime / len, cur = time / len;
    // Here the exit time is a threshold that stays reached once passed. At 1 or more on a looping
    // state it counts whole passes, so 2.5 waits for two and a half.
    if (t.exitTime >= 1.0f || !(s && s->clip && s->clip->isLooping())) return cur >= t.exitTime;
    // Below 1 on a looping state: the exit point comes round once per loop.
    float k = std::floor(cur - t.exitTime);
    // The latest exit point not after the current time. With exit time 0.75 and a step from 1.70
    // to 1.80, k is 1 and the point 1.75 lies in the step, so it counts. The next step, 1.80 to
    // 1.90, finds 1.75 again and fails, so the transition waits for 2.75.
    float point = k + t.exitTime;
    // A point below zero belongs to a pass before the state began. The small tolerance lets in a
    // point that falls exactly on the start of the step.
    return point >= 0.0f && point > prev - 1e-6f && point <= cur;
}

void Animator::CheckTransitions(int layer, float prevTime) {
    LayerState& L = layers_[static_cast<size_t>(layer)];
    if (L.next >= 0) return;  // transitions are not interrupted
    const AnimatorControllerLayer& cl = bound_->layers[static_cast<size_t>(layer)];
    const AnimatorState* cur = StateOf(layer, L.state);
    auto fire = [&](const AnimatorStateTransition& t) {
        // Before the switch, so that a trigger set again by an exit or enter hook is not wiped and
        // can start the next transition.
        ConsumeTriggers(t);
        SwitchTo(layer, t.destination, t.offset, t.duration);
    };
    // Transitions from any state come before those of the current one, and within a list the first
    // that passes wins, so the order in the controller is the priority.
    for (const AnimatorStateTransition& t : cl.anyStateTransitions) {
        if (ConditionsHold(t) && ExitTimeReached(t, cur, prevTime, L.time)) {
            fire(t);
            // Leave at once: the hooks run by the switch may have replaced layers_, and L would
            // then refer to a record that is gone.
            return;
        }
    }
    if (!cur) return;
    for (const AnimatorStateTransition& t : cur->transitions) {
        if (ConditionsHold(t) && ExitTimeReached(t, cur, prevTime, L.time)) {
            fire(t);
            return;
        }
    }
}

// ------------------------------------------------------------------ events

namespace {

/// The event's parameter in the form the method was registered with: the whole event, its string, its
/// float, its int, or nothing (a method of another argument type gets its default value).
std::any EventArgument(const MethodInfo& m, const AnimationEvent& ev) {
    // No argument type means the method takes none, and the empty value says so.
    if (!m.argType) return {};
    const std::type_info& t = *m.argType;
    if (t == typeid(AnimationEvent)) return ev;
    if (t == typeid(std::string)) return ev.stringParameter;
    if (t == typeid(float)) return ev.floatParameter;
    if (t == typeid(int)) return ev.intParameter;
    return {};
}

}  // namespace

/// Calls a registered method with the event's parameter in the form it takes.
void CallAnimationEvent(SceneObject* obj, const AnimationEvent& ev) {
    if (!obj) return;
    // The list is copied as Refs first, because a called method may add or remove components while
    // the loop runs. Those gone or marked destroyed by then are skipped.
    std::vector<Ref<Component>> comps;
    for (auto& c : obj->components())
        comps.emplace_back(c.get());
    bool any = false;
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->state().destroyed) continue;
        const TypeInfo* info = c->GetTypeInfo();
        const MethodInfo* m = info ? info->FindMethod(ev.functionName) : nullptr;
        if (!m) continue;
        any = true;
        // Built anew for each component, as two of them may register the same method name with
        // different argument types.
        const std::any arg = EventArgument(*m, ev);
        Guarded(c, "animation event " + ev.functionName, [&] { m->call(c, arg); });
    }
    if (!any) log::Debug("animation event {} on '{}' has no receiver", ev.functionName, obj->name);
}

// Fires the events in the half-open span from..to, given in unwrapped state seconds. Steps 0.9 to
// 1.0 and 1.0 to 1.1 share the edge 1.0, and an event there fires in the second only. Nothing
// fires when time stands still or runs backwards.
void Animator::FireEvents(const AnimationClip* clip, float from, float to) {
    if (!clip || clip->events().empty() || !(to > from)) return;
    const float len = clip->length;
    // A call that leads to another state or a rebind changes the counter; the events left over
    // belong to a state no longer playing and are dropped.
    const uint64_t gen = switches_;
    Ref<Animator> self(this);
    // Copy: a call may add or clear events.
    std::vector<AnimationEvent> events = clip->events();
    auto fire = [&](const AnimationEvent& e) {
        CallAnimationEvent(gameObject(), e);
        return self && switches_ == gen && gameObject();
    };
    if (clip->isLooping() && len > 0.0f) {
        // Each pass fires its events once, also across the loop seam.
        for (float k = std::floor(from / len); k * len < to; k += 1.0f) {
            for (const AnimationEvent& e : events) {
                float at = k * len + e.time;
                if (at >= from && at < to && !fire(e)) return;
            }
        }
        return;
    }
    for (const AnimationEvent& e : events) {
        // Events at or beyond the end fire in the step that reaches the end. In a 2 s clip, events
        // at 2 and at 3 both fire on a step from 1.9 to 2.1, and not again as time runs on.
        bool hit = e.time >= len ? (from < len && to >= len) : (e.time >= from && e.time < to);
        if (hit && !fire(e)) return;
    }
}

// ------------------------------------------------------------------ evaluation

void Animator::Evaluate() {
    float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Advance(dt);
}

// Steps every layer by the given time and then poses the object. For each layer the order is
// clock, events, fade, update hooks, transitions; a state switch on the way ends the work on that
// layer for this step.
void Animator::Advance(float seconds) {
    if (!EnsureBound() || layers_.empty()) return;
    Ref<Animator> self(this);
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        if (!self) return;
        LayerState& L = layers_[static_cast<size_t>(l)];
        const AnimatorState* cur = StateOf(l, L.state);
        // Read again for each layer, since a hook or event of an earlier one may have changed the
        // speed.
        const float step = seconds * speed;
        float prev = L.time;
        // The clock is never wrapped. Exit times and events count passes from it, and ApplyPose
        // wraps it only for sampling.
        L.time += step * (cur ? cur->speed : 1.0f);
        const uint64_t gen = switches_;
        FireEvents(cur ? cur->clip : nullptr, prev, L.time);
        // After a switch the new state already has its start time, so it is not advanced by this
        // step, and L may refer to a replaced record.
        if (!self || switches_ != gen) continue;
        if (L.next >= 0) {
            const AnimatorState* nxt = StateOf(l, L.next);
            float nPrev = L.nextTime;
            L.nextTime += step * (nxt ? nxt->speed : 1.0f);
            FireEvents(nxt ? nxt->clip : nullptr, nPrev, L.nextTime);
            if (!self || switches_ != gen) continue;
            // Fades run on the animator's speed but not on the states' own. The absolute value
            // lets a fade finish during backward playback too.
            L.fadeElapsed += std::fabs(step);
            if (L.fadeElapsed >= L.fadeDuration) {
                int old = L.state;
                float oldTime = L.time;
                // The incoming state takes over together with its clock, so it goes on without a
                // jump. This comes before the exit hook, which then sees the finished switch.
                L.state = L.next;
                L.time = L.nextTime;
                L.next = -1;
                L.fadeElapsed = L.fadeDuration = 0.0f;
                ++switches_;
                ExitState(l, old, oldTime);
                if (!self) return;
            }
            // A layer in a fade gets neither OnStateUpdate nor a transition check, and that
            // includes the step in which the fade ends.
            continue;
        }
        auto hooks = Hooks(l, L.state);
        if (!hooks.empty()) {
            AnimatorStateInfo info = Info(l, L.state, L.time);
            for (auto& h : hooks) {
                Guarded(h.get(), gameObject(), "OnStateUpdate", [&] { h->OnStateUpdate(this, info, l); });
                if (!self) return;
            }
        }
        // If an update hook switched the state, prev is a time of the old state and would give a
        // false exit time test.
        if (switches_ == gen) CheckTransitions(l, prev);
    }
    if (self) ApplyPose();
}

namespace {

// One curve sampled at one time. An axis of v has meaning only where has is set; the others must
// not be blended in.
struct Sample {
    bool has[3] = {false, false, false};
    Vector3 v;
};

[[maybe_unused]] Sample SampleCurve(const TransformCurve& c, float t) {
    Sample s;
    const AnimationCurve* axes[3] = {&c.x, &c.y, &c.z};
    for (int i = 0; i < 3; ++i) {
        if (axes[i]->empty()) continue;
        s.has[i] = true;
        s.v[i] = axes[i]->Evaluate(t);
    }
    return s;
}

Vector3 Current(Transform* t, TransformProperty p) {
    switch (p) {
        case TransformProperty::LocalPosition:
            return t->localPosition();
        case TransformProperty::LocalRotation:
            return t->localEulerAngles();
        default:
            return t->localScale();
    }
}

}  // namespace

void Animator::ApplyPose() {
    // Every property some clip animates starts from its rest pose; the layers go on
    // in order, each blending over what is below it by its weight, and inside a layer
    // the state faded to blends over the one faded from. Axes no clip animates keep
    // whatever value scripts gave them.
    // The buffers are the animator's own, kept between frames (a pose sets
    // transforms only: nothing called from here applies a pose again).
    std::vector<Vector3>& values = poseValues_;
    values.assign(poses_.size(), Vector3());
    for (size_t i = 0; i < poses_.size(); ++i) {
        // Entries are matched by index: values[i] belongs to poses_[i] throughout. Since every
        // entry starts from rest, a property driven only by a state not playing now goes back to
        // its rest value.
        const PoseTarget& p = poses_[i];
        Transform* t = p.target.get();
        if (!t) continue;
        if (p.animated[0] && p.animated[1] && p.animated[2]) {
            values[i] = p.rest;  // nothing of the current value is kept
            continue;
        }
        Vector3 now = Current(t, p.property);
        for (int a = 0; a < 3; ++a)
            values[i][a] = p.animated[a] ? p.rest[a] : now[a];
    }
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerState& L = layers_[l];
        // The base layer counts in full, as there is nothing but the rest pose below it. Upper
        // layers with no weight are skipped.
        float layerWeight = l == 0 ? 1.0f : L.weight;
        if (layerWeight <= 0.0f) continue;
        const AnimatorState* cur = StateOf(static_cast<int>(l), L.state);
        const AnimatorState* nxt = L.next >= 0 ? StateOf(static_cast<int>(l), L.next) : nullptr;
        // Runs from 0 to 1 over the fade. Without an incoming state it is 0, which gives the
        // current state the whole weight.
        float fade = nxt && L.fadeDuration > 0.0f ? Mathf::Clamp01(L.fadeElapsed / L.fadeDuration) : 0.0f;
        struct Part {
            const AnimationClip* clip;
            float time;
            float weight;
        };
        const Part parts[2] = {{cur ? cur->clip : nullptr, L.time, 1.0f - fade},
                               {nxt ? nxt->clip : nullptr, L.nextTime, fade}};
        // The layer's own pose: each state's sample weighs by its share of the fade; where only
        // one of them animates a property, the other holds the value from below.
        std::vector<Vector3>& sums = poseSums_;
        sums.assign(poses_.size(), Vector3());
        std::vector<std::array<float, 3>>& axisWeights = poseAxisWeights_;
        axisWeights.assign(poses_.size(), {0.0f, 0.0f, 0.0f});
        for (const Part& part : parts) {
            // A state without a clip adds nothing, and its share is later filled with the value
            // from below.
            if (!part.clip || part.weight <= 0.0f) continue;
            auto it = bindings_.find(part.clip);
            if (it == bindings_.end()) continue;
            float ct = part.clip->WrapTime(part.time);
            for (const Binding& b : it->second) {
                if (!poses_[b.pose].target) continue;
                bool rot = poses_[b.pose].property == TransformProperty::LocalRotation;
                Sample smp = SampleCurve(*b.curve, ct);
                for (int a = 0; a < 3; ++a) {
                    if (!smp.has[a]) continue;
                    // Values are not changed until both parts are summed, so both measure from the
                    // same base.
                    float base = values[b.pose][a];
                    // Angles are summed as offsets from the value below, the short way round.
                    float v = rot ? base + Mathf::DeltaAngle(base, smp.v[a]) : smp.v[a];
                    sums[b.pose][a] += v * part.weight;
                    axisWeights[b.pose][a] += part.weight;
                }
            }
        }
        for (size_t i = 0; i < poses_.size(); ++i) {
            for (int a = 0; a < 3; ++a) {
                float w = axisWeights[i][a];
                if (w <= 0.0f) continue;
                // Missing share (a property only one state animates) is filled by the value below.
                float blended = sums[i][a] + values[i][a] * (1.0f - std::min(1.0f, w));
                values[i][a] = Mathf::LerpUnclamped(values[i][a], blended, layerWeight);
            }
        }
    }
    for (size_t i = 0; i < poses_.size(); ++i) {
        Transform* t = poses_[i].target.get();
        // A transform that no longer exists is passed over; its entry stays in the list so the
        // indices held by the bindings remain right.
        if (!t) continue;
        switch (poses_[i].property) {
            case TransformProperty::LocalPosition:
                t->SetLocalPosition(values[i]);
                break;
            case TransformProperty::LocalRotation:
                t->SetLocalEulerAngles(values[i]);
                break;
            case TransformProperty::LocalScale:
                t->SetLocalScale(values[i]);
                break;
        }
    }
}

// Lists the same four settings the copy constructor carries over. Layers, parameters and bindings
// are left out because EnsureBound rebuilds them from the controller.
void Animator::Describe(TypeInfo& info) {
    info.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
    info.Field("speed", &Animator::speed);
    info.Field("updateMode", &Animator::updateMode);
    info.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    info.Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
