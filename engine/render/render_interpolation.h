#pragma once
// Render placement between physics steps. An object moved in physics steps
// (0.02 s) while frames come at 60 Hz moves in uneven jumps from frame to
// frame, one frame in six not at all. With a RenderInterpolation component
// the object, its children and a camera on or under it are drawn at a
// placement blended between the last two physics steps by the time the frame
// is past the last one; the transform itself, which physics and game code
// read, is never changed. The drawing lags the simulation by one step.
//
// An object moved outside the physics steps (in Update, by a teleport) is
// drawn where it is until the next step; `Snap` also drops the history, so
// that a jump made inside a step is not drawn as a sweep.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class Transform;

class RenderInterpolation : public Behaviour {
public:
    /// Forgets the previous step: the next frames draw the object where it is.
    void Snap();
    /// True once two steps were seen since enabling (or the last Snap).
    [[nodiscard]] bool hasHistory() const { return samples_ >= 2; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

    // ---- engine use ----
    /// Records the placement at the end of a physics step.
    void CaptureStep();
    /// The placement to draw at, `alpha` (0..1) of a step past the last one;
    /// false when the object is to be drawn where it is.
    bool Blend(float alpha, Vector3& position, Quaternion& rotation) const;

private:
    Vector3 previousPosition_, currentPosition_;
    Quaternion previousRotation_, currentRotation_;
    uint32_t version_ = 0;
    int samples_ = 0;
};

/// Fraction of a physics step the current frame is past the last step (0..1).
float RenderInterpolationAlpha();

/// The placement `t` is drawn at: its world position and rotation moved with
/// the nearest interpolated object at or above it.
struct RenderPose {
    Vector3 position;
    Quaternion rotation;
};
RenderPose RenderPoseOf(const Transform* t);

/// The matrix that takes what is drawn of `t` from its real placement to its
/// render placement; false when there is nothing to correct (draw as is).
bool RenderCorrection(const Transform* t, Matrix4x4& out);

/// The corrections of this frame, one per object drawn away from its
/// placement (engine use: the frame render looks renderers up in it).
struct RenderCorrections {
    struct Entry {
        const Transform* transform;
        Vector3 realPosition;
        Quaternion realRotation;
        Vector3 position;
        Quaternion rotation;
        Matrix4x4 matrix;
    };
    std::vector<Entry> entries;
    [[nodiscard]] bool empty() const { return entries.empty(); }
    /// The entry of the nearest corrected object at or above `t`; null when none.
    [[nodiscard]] const Entry* For(const Transform* t) const;
    /// Now, from the current render world's interpolated objects.
    static RenderCorrections Current();
};

}  // namespace engine
