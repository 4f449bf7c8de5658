/*
 * Draws stepped objects smoothly by blending between their last two captured poses, without
 * changing the transforms themselves. CaptureStep stores the poses, RenderInterpolationAlpha tells
 * how far to blend, and Blend yields the drawn pose or declines. RenderCorrections collects the
 * results as matrices for many lookups, while RenderPoseOf works out a single pose directly. In
 * both, an object follows the nearest interpolated transform at or above it.
 */
#include "engine/render/render_interpolation.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/render_world.h"

namespace engine {

// Forgets the stored poses, so Blend declines until CaptureStep has run twice and no blend spans
// the jump.
void RenderInterpolation::Snap() {
    samples_ = 0;
}

void RenderInterpolation::OnEnable() {
    Snap();
    if (auto* w = RenderWorld::Current()) w->AddInterpolator(this);
}

void RenderInterpolation::OnDisable() {
    if (auto* w = RenderWorld::Current()) w->RemoveInterpolator(this);
}

void RenderInterpolation::Describe(TypeInfo& /*info*/) {}

void RenderInterpolation::CaptureStep() {
    const Transform* t = transform();
    if (!t) return;
    previousPosition_ = currentPosition_;
    previousRotation_ = currentRotation_;
    currentPosition_ = t->position();
    currentRotation_ = t->rotation();
    version_ = t->version();
    // The first sample has no predecessor, so both poses are set to the current one instead of
    // leaving a stale pose as the previous.
    if (samples_ == 0) {
        previousPosition_ = currentPosition_;
        previousRotation_ = currentRotation_;
    }
    samples_ = std::min(samples_ + 1, 2);
}

// Returns false with position and rotation untouched when there is nothing to blend. Otherwise,
// moving from x = 0 to x = 10 with alpha 0.25 gives x = 2.5.
bool RenderInterpolation::Blend(float alpha, Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    // Moved since the last step (or never stepped): drawn where it is.
    if (!t || samples_ < 2 || t->version() != version_) return false;
    alpha = Mathf::Clamp01(alpha);
    position = Vector3::LerpUnclamped(previousPosition_, currentPosition_, alpha);
    rotation = Quaternion::Slerp(previousRotation_, currentRotation_, alpha);
    return true;
}

float RenderInterpolationAlpha() {
    Engine* e = Engine::Current();
    const float step = Time::fixedDeltaTime();
    // An alpha of 1 means the latest captured pose, and leaving here also avoids dividing by zero.
    if (!e || step <= 0.0f) return 1.0f;
    // With a step of 0.02 s and 0.005 s not yet stepped, the result is 0.25.
    return Mathf::Clamp01(static_cast<float>(e->unsteppedTime() / static_cast<double>(step)));
}

// The outer loop climbs the parents, so a nearer transform wins over a higher one whatever the
// entry order. The pointer leads into entries and is valid only as long as they are.
const RenderCorrections::Entry* RenderCorrections::For(const Transform* t) const {
    if (entries.empty()) return nullptr;
    for (const Transform* p = t; p; p = p->parent())
        for (const Entry& e : entries)
            if (e.transform == p) return &e;
    return nullptr;
}

RenderCorrections RenderCorrections::Current() {
    RenderCorrections out;
    RenderWorld* w = RenderWorld::Current();
    if (!w || !w->hasInterpolators()) return out;
    const float alpha = RenderInterpolationAlpha();
    for (RenderInterpolation* ri : w->interpolators()) {
        if (!ri->isActiveAndEnabled()) continue;
        Entry e;
        if (!ri->Blend(alpha, e.position, e.rotation)) continue;
        e.transform = ri->transform();
        e.realPosition = e.transform->position();
        e.realRotation = e.transform->rotation();
        // Undoes the real pose, then applies the drawn one. Real x = 10 and drawn x = 7.5 without
        // rotation give a shift of -2.5. Scale is one in both, so the object's own scale is not
        // affected.
        e.matrix = Matrix4x4::TRS(e.position, e.rotation, Vector3::one()) *
                   Matrix4x4::TRS(e.realPosition, e.realRotation, Vector3::one()).inverse();
        out.entries.push_back(e);
    }
    return out;
}

RenderPose RenderPoseOf(const Transform* t) {
    if (!t) return {Vector3::zero(), Quaternion::identity()};
    RenderPose pose{t->position(), t->rotation()};
    RenderWorld* w = RenderWorld::Current();
    if (!w || !w->hasInterpolators()) return pose;
    // The entry RenderCorrections::Current().For(t) would find, without
    // building the others (nor any matrix): the nearest object at or above t
    // with an interpolator that blends, the first such interpolator in order.
    const float alpha = RenderInterpolationAlpha();
    const std::vector<RenderInterpolation*> live = w->interpolators();
    for (const Transform* p = t; p; p = p->parent()) {
        for (RenderInterpolation* ri : live) {
            if (!ri->isActiveAndEnabled() || ri->transform() != p) continue;
            Vector3 position;
            Quaternion rotation;
            if (!ri->Blend(alpha, position, rotation)) continue;
            const Vector3 realPosition = p->position();
            const Quaternion realRotation = p->rotation();
            // The turn from the real to the drawn rotation. It also swings the offset from p to t:
            // with p real at x = 10, drawn at 7.5 and unrotated, a t at 11 is drawn at 8.5.
            const Quaternion delta = rotation * Quaternion::Inverse(realRotation);
            pose.position = position + delta * (pose.position - realPosition);
            pose.rotation = delta * pose.rotation;
            return pose;
        }
    }
    return pose;
}

// Builds every correction for a single lookup; for many transforms, keep one
// RenderCorrections::Current() and call For on it. The matrix is copied out because c ends with
// this call.
bool RenderCorrection(const Transform* t, Matrix4x4& out) {
    RenderCorrections c = RenderCorrections::Current();
    const RenderCorrections::Entry* e = c.For(t);
    if (!e) return false;
    out = e->matrix;
    return true;
}

}  // namespace engine
