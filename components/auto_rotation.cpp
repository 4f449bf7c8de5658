/*
 * Turns the object by accumulating an angle in PreRoate and writing it out each physics step,
 * without reading the transform back. A step passes through the delay, then the portion limit,
 * which may shorten it, then the swing, which sees the shortened value.
 */
#include "components/auto_rotation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/math_helper.h"
#include "util/random_helper.h"
#include "util/rotation_helper.h"

void AutoRotation::Start() { FirstFrame(); }

// Called from both Start and FixedUpdate; started_ lets only the first call through, so PreRoate
// is set before any step uses it.
void AutoRotation::FirstFrame() {
    if (started_) return;
    started_ = true;
    // The limits are compared with absolute sums, so their own signs are dropped.
    MoveRoate = std::fabs(MoveRoate);
    YoyoRoate = std::fabs(YoyoRoate);
    engine::Transform* t = transform();
    if (StartRandomRotate) {
        const float angle = RotationHelper::GetlocalEulerAnglesByAxis(axis, t) +
                            static_cast<float>(RandomHelper::RangeInt(1, 360));
        RotationHelper::SetRotationByAxis(axis, t, angle, false);
    }
    // Read after the random turn, so that the first step continues from it.
    PreRoate = RotationHelper::GetlocalEulerAnglesByAxis(axis, t);
    if (destroyAtStart) engine::Engine::Get().Destroy(this);
}

void AutoRotation::FixedUpdate() {
    FirstFrame();
    const float dt = engine::Time::fixedDeltaTime();
    if (delayTime > 0.0f) {
        delayTime -= dt;
        return;
    }
    float step = rotate;
    if (IsWaitRotate) {
        if (std::fabs(Rotated) >= MoveRoate) {
            // The pause, including the step that ends it, turns nothing.
            WaitRotateLastTimeLeft -= dt;
            if (WaitRotateLastTimeLeft <= 0.0f) Rotated = 0.0f;
            return;
        }
        // Cuts the last step to land on the limit: with MoveRoate 90 and rotate 40 the steps are
        // 40, 40 and 10, then the pause is loaded.
        if (std::fabs(Rotated + step) >= MoveRoate) {
            step = MathHelper::GetSign(step) * (MoveRoate - std::fabs(Rotated));
            WaitRotateLastTimeLeft = WaitRotateLastTime;
        }
        Rotated += step;
    }
    if (IsYOYORotate) {
        YoyoRoate_left += step;
        // With rotate 5 and YoyoRoate 12 the sum reaches 15 before the flip. That step is still
        // applied, so the way back also takes three steps.
        if (std::fabs(YoyoRoate_left) > YoyoRoate) {
            YoyoRoate_left = 0.0f;
            rotate = -rotate;
        }
    }
    const float angle = PreRoate + step;
    // A non-finite angle stored in PreRoate would spoil every later sum.
    if (!std::isfinite(angle)) return;
    RotationHelper::SetRotationByAxis(axis, transform(), angle, false);
    PreRoate = angle;
}

void AutoRotation::Describe(engine::TypeInfo& info) {
    info.Field("rotate", &AutoRotation::rotate);
    info.Field("delayTime", &AutoRotation::delayTime);
    info.Field("StartRandomRotate", &AutoRotation::StartRandomRotate);
    info.Field("destroyAtStart", &AutoRotation::destroyAtStart);
    info.Field("axis", &AutoRotation::axis);
    info.Field("IsWaitRotate", &AutoRotation::IsWaitRotate);
    info.Field("MoveRoate", &AutoRotation::MoveRoate);
    info.Field("WaitRotateLastTime", &AutoRotation::WaitRotateLastTime);
    info.Field("IsYOYORotate", &AutoRotation::IsYOYORotate);
    info.Field("YoyoRoate", &AutoRotation::YoyoRoate);
    info.Field("YoyoRoate_left", &AutoRotation::YoyoRoate_left);
    info.Field("Rotated", &AutoRotation::Rotated);
    info.Field("WaitRotateLastTimeLeft", &AutoRotation::WaitRotateLastTimeLeft);
    info.Field("PreRoate", &AutoRotation::PreRoate);
}
