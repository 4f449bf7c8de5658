/*
 * Picks one registered virtual camera and moves the brain's own transform and lens to its view,
 * blending when the choice changes. Virtual cameras turn their follow and look-at targets into a
 * state of position, rotation and lens. A brain's update refreshes those states, selects by
 * priority, then blends and writes the result. Both kinds of component register with the current
 * AnimSystem when enabled and leave it when disabled. State carries over between updates: damping
 * starts from a camera's last state, and a new blend starts from the brain's last output.
 */
#include "engine/anim/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

namespace {

/// Fraction of a gap closed in `dt` when `dampTime` closes 99 % of it.
float DampFraction(float dampTime, float dt) {
    // Without damping the whole gap closes at once, and the division below never sees a zero
    // dampTime.
    if (dampTime <= 0.0f) return 1.0f;
    // The constant is ln 100. A dt of half the dampTime closes 0.9 of the gap, and two such steps
    // leave 0.1 * 0.1 = 0.01, the same as one full step, so damping towards a still target does
    // not depend on the frame rate.
    return 1.0f - std::exp(-4.60517f * dt / dampTime);
}

VirtualCameraState Lerp(const VirtualCameraState& a, const VirtualCameraState& b, float t) {
    VirtualCameraState s;
    s.position = Vector3::LerpUnclamped(a.position, b.position, t);
    s.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    s.lens.fieldOfView = Mathf::LerpUnclamped(a.lens.fieldOfView, b.lens.fieldOfView, t);
    s.lens.orthographicSize = Mathf::LerpUnclamped(a.lens.orthographicSize, b.lens.orthographicSize, t);
    s.lens.nearClipPlane = Mathf::LerpUnclamped(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    s.lens.farClipPlane = Mathf::LerpUnclamped(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return s;
}

}  // namespace

// ------------------------------------------------------------------ virtual camera

VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : Behaviour(other),
      priority(other.priority),
      follow(other.follow),
      lookAt(other.lookAt),
      followOffset(other.followOffset),
      bindingMode(other.bindingMode),
      damping(other.damping),
      lookAtDamping(other.lookAtDamping),
      lens(other.lens) {}

// Dropping the old state makes the update below snap to its targets instead of damping from the
// view held before disabling. The activation number is renewed on each enable and settles ties
// between equal priorities.
void VirtualCamera::OnEnable() {
    stateValid_ = false;
    if (AnimSystem* s = AnimSystem::Current()) {
        activation_ = s->NextActivation();
        s->Add(this);
    }
    // A fresh view straight away, so a brain cutting to it this frame sees where it should be.
    UpdateCameraState(0.0f);
}

void VirtualCamera::OnDisable() {
    if (AnimSystem* s = AnimSystem::Current()) s->Remove(this);
}

// Position is settled before rotation because the look direction is measured from the new
// position. Without a follow or look-at target, the transform's own value is used for that part.
void VirtualCamera::UpdateCameraState(float seconds) {
    Transform* self = transform();
    if (!self) return;
    Vector3 pos = self->position();
    Quaternion rot = self->rotation();
    if (Transform* f = follow.get()) {
        Vector3 offset =
            bindingMode == BindingMode::LockToTarget ? f->rotation() * followOffset : followOffset;
        Vector3 desired = f->position() + offset;
        if (stateValid_) {
            // Each world axis has its own damp time: from 0 towards 10 with damping 1, a step of
            // 0.5 s reaches 10 * 0.9 = 9.
            Vector3 from = state_.position;
            for (int i = 0; i < 3; ++i)
                pos[i] = from[i] + (desired[i] - from[i]) * DampFraction(damping[i], seconds);
        } else {
            pos = desired;
        }
        self->SetPosition(pos);
    }
    if (Transform* l = lookAt.get()) {
        Vector3 dir = l->position() - pos;
        // A target almost on top of the camera gives no usable direction, so the transform's
        // rotation is kept.
        if (dir.sqrMagnitude() > 1e-10f) {
            Quaternion want = Quaternion::LookRotation(dir, Vector3::up());
            rot = stateValid_ ? Quaternion::Slerp(state_.rotation, want, DampFraction(lookAtDamping, seconds))
                              : want;
            self->SetRotation(rot);
        }
    }
    state_.position = pos;
    state_.rotation = rot;
    state_.lens = lens;
    stateValid_ = true;
}

void LensSettings::Describe(TypeInfo& info) {
    info.Field("fieldOfView", &LensSettings::fieldOfView);
    info.Field("orthographicSize", &LensSettings::orthographicSize);
    info.Field("nearClipPlane", &LensSettings::nearClipPlane);
    info.Field("farClipPlane", &LensSettings::farClipPlane);
}

void VirtualCamera::Describe(TypeInfo& info) {
    info.Field("priority", &VirtualCamera::priority);
    info.Field("follow", &VirtualCamera::follow);
    info.Field("lookAt", &VirtualCamera::lookAt);
    info.Field("followOffset", &VirtualCamera::followOffset);
    info.Field("bindingMode", &VirtualCamera::bindingMode);
    info.Field("damping", &VirtualCamera::damping);
    info.Field("lookAtDamping", &VirtualCamera::lookAtDamping);
    info.Field("lens", &VirtualCamera::lens);
}

// ------------------------------------------------------------------ blends

float CameraBlendDefinition::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::EaseInOut:
            // Smoothstep, flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
            return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn:
            return EvaluateEase(Ease::InQuad, t);
        case BlendStyle::EaseOut:
            return EvaluateEase(Ease::OutQuad, t);
        case BlendStyle::HardIn:
            return EvaluateEase(Ease::InCubic, t);
        case BlendStyle::HardOut:
            return EvaluateEase(Ease::OutCubic, t);
        case BlendStyle::Linear:
            return t;
    }
    return t;
}

void CameraBlendDefinition::Describe(TypeInfo& info) {
    info.Field("style", &CameraBlendDefinition::style);
    info.Field("time", &CameraBlendDefinition::time);
}

void CameraBlendRule::Describe(TypeInfo& info) {
    info.Field("from", &CameraBlendRule::from);
    info.Field("to", &CameraBlendRule::to);
    info.Field("blend", &CameraBlendRule::blend);
}

// ------------------------------------------------------------------ brain

CameraBrain::CameraBrain(const CameraBrain& other)
    : Behaviour(other),
      defaultBlend(other.defaultBlend),
      customBlends(other.customBlends),
      ignoreTimeScale(other.ignoreTimeScale),
      applyLens(other.applyLens) {}

// Reads as finished when no blend is running, which also keeps a zero time out of the division.
float CameraBrain::blendProgress() const {
    if (!blending_ || blend_.time <= 0.0f) return 1.0f;
    return Mathf::Clamp01(blendElapsed_ / blend_.time);
}

// Returns a reference into customBlends or to defaultBlend, so the caller copies what it needs to
// keep. On equal scores the earlier rule wins, because only a higher score replaces it.
const CameraBlendDefinition& CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
    static const std::string any = "**ANY CAMERA**";
    const std::string fromName = from ? from->GetName() : std::string();
    const std::string toName = to ? to->GetName() : std::string();
    const CameraBlendRule* best = nullptr;
    int bestScore = -1;
    for (const CameraBlendRule& r : customBlends) {
        bool fromOk = r.from == fromName || r.from == any;
        bool toOk = r.to == toName || r.to == any;
        if (!fromOk || !toOk) continue;
        // Going from A to B, a rule "A to any" scores 2 and beats "any to B" with 1; a full match
        // scores 3. A double wildcard scores 0, still above the initial -1.
        int score = (r.from == fromName ? 2 : 0) + (r.to == toName ? 1 : 0);  // exact names beat wildcards
        if (score > bestScore) {
            best = &r;
            bestScore = score;
        }
    }
    return best ? best->blend : defaultBlend;
}

void CameraBrain::ManualUpdate(float seconds) {
    AnimSystem* sys = AnimSystem::Current();
    if (!sys) return;
    // A local copy of the list, refreshed in full before any state is read, so selection and
    // blending see this update's views.
    std::vector<VirtualCamera*> cams = sys->virtualCameras();
    for (VirtualCamera* v : cams)
        v->UpdateCameraState(seconds);

    VirtualCamera* best = nullptr;
    // Highest priority wins among live cameras; between equals, the larger activation number does.
    for (VirtualCamera* v : cams) {
        if (!v->isLive()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationOrder() > best->activationOrder()))
            best = v;
    }
    Transform* self = transform();
    if (!best) {
        // Nothing to show: the camera stays where it is.
        active_.reset();
        // With the active camera forgotten too, the next one to appear has no previous camera and
        // is cut to.
        blending_ = false;
        return;
    }
    if (best != active_.get()) {
        VirtualCamera* previous = active_.get();
        bool hadLive = previous && previous->isLive();
        const CameraBlendDefinition& def = BlendFor(previous, best);
        if (!hasPose_ || !previous || def.style == BlendStyle::Cut || def.time <= 0.0f) {
            // The first camera ever, or one after none was active, is cut to.
            blending_ = false;
        } else {
            // Blend from where the camera is now (mid-blend included).
            fromState_ = current_;
            // An outgoing camera that is still live keeps moving during the blend. If a blend is
            // interrupted, the start stays frozen at the last output, since following the previous
            // camera would make the view jump.
            from_ = hadLive && !blending_ ? Ref<VirtualCamera>(previous) : Ref<VirtualCamera>();
            // Copied, so later edits to the rules do not change a running blend.
            blend_ = def;
            blendElapsed_ = 0.0f;
            blending_ = true;
        }
        active_ = best;
    }
    VirtualCameraState target = best->state();
    if (blending_) {
        // Time is added before evaluating, so the switching update already moves: 0.5 s into a 2 s
        // blend gives t = 0.25.
        blendElapsed_ += seconds;
        // Should the outgoing camera stop being live, its last stored state remains the start.
        if (VirtualCamera* f = from_.get(); f && f->isLive()) fromState_ = f->state();
        float t = blendProgress();
        current_ = Lerp(fromState_, target, blend_.Evaluate(t));
        if (t >= 1.0f) {
            blending_ = false;
            // Lands on the exact target, whatever rounding the interpolation left.
            current_ = target;
            from_.reset();
        }
    } else {
        current_ = target;
    }
    hasPose_ = true;
    if (self) self->SetPositionAndRotation(current_.position, current_.rotation);
    // The brain's own applier takes precedence over the shared default; with neither set, only the
    // transform is written.
    auto& lensFn = applyLens ? applyLens : defaultLensApplier;
    if (lensFn) lensFn(*this, current_.lens);
}

void CameraBrain::OnEnable() {
    if (AnimSystem* s = AnimSystem::Current()) s->Add(this);
}

void CameraBrain::OnDisable() {
    if (AnimSystem* s = AnimSystem::Current()) s->Remove(this);
}

// The applyLens callback is not registered here, though the copy constructor does carry it over.
void CameraBrain::Describe(TypeInfo& info) {
    info.Field("defaultBlend", &CameraBrain::defaultBlend);
    info.Field("customBlends", &CameraBrain::customBlends);
    info.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace engine
