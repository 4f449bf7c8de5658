/*
 * Moves an object along a list of 2D points by timed interpolation. Start has to succeed first: it
 * gathers and checks the points, then sets ready_, without which Update does nothing. Update
 * counts down the time left on the leg and places the object between startPos and the current
 * point. When the time runs out it snaps to the point, advances PosIndex and times the next leg.
 * CurrentPos and SetPos pick world or local space by IsUseDoPath.
 */
#include "components/auto_move.h"

#include <algorithm>

#include "components/mover_wait.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/rotation_helper.h"

engine::Vector3 AutoMove::CurrentPos() const {
    auto* t = const_cast<AutoMove*>(this)->transform();
    return IsUseDoPath ? t->position() : t->localPosition();
}

void AutoMove::SetPos(engine::Vector3 p) {
    if (IsUseDoPath)
        transform()->SetPosition(p);
    else
        transform()->SetLocalPosition(p);
}

// A firefly leg lasts distance over speed: 10.4 units at 5.2 take 2 seconds. The negated test also
// sends a NaN speed to the fixed duration. PosIndex must already be in range.
float AutoMove::LegDuration() const {
    // A speed of 0 or less cannot give a duration: the fixed one instead.
    if (!IsFireFlyMove || !(FireFlyMoveSpeed > 0.0f)) return oneMoveDruation;
    const engine::Vector3 w = const_cast<AutoMove*>(this)->transform()->position();
    const engine::Vector2 target = posList[static_cast<size_t>(PosIndex)];
    return (engine::Vector2(w.x, w.y) - target).magnitude() / FireFlyMoveSpeed;
}

void AutoMove::Start() {
    if (IsUseDoPath) {
        if (auto* path = gameObject()->GetComponent<engine::TweenPath>()) {
            // The path's points replace whatever posList held and lose their z. An empty path
            // therefore ends in the disabled case below.
            posList.clear();
            for (const engine::Vector3& p : path->wps) posList.emplace_back(p.x, p.y);
            engine::Engine::Get().Destroy(path);
        }
    }
    if (posList.empty()) {
        engine::log::Warn("AutoMove on '{}': no points; disabled", gameObject()->name);
        SetEnabled(false);
        return;
    }
    // Has to come before LegDuration, which indexes posList with PosIndex.
    if (PosIndex < 0 || PosIndex >= static_cast<int>(posList.size())) PosIndex = 0;
    if (IsFireFlyMove && FireFlyMoveSpeed > 0.0f)
        startPos = RotationHelper::Get2DVecByAxis(axis, transform()->position());
    else
        startPos = RotationHelper::Get2DVecByAxis(axis, transform()->localPosition());
    nextOneMoveDruation = oneMoveDruation_Left = LegDuration();
    // The start position becomes the last point, and clearing the flag prevents a second append.
    // The added point counts in the angle check below: three points on a closed path need four
    // angles.
    if (isClosePath) {
        posList.push_back(startPos);
        isClosePath = false;
    }
    if (IshaveRotation) {
        if (rotationList.size() < posList.size()) {
            engine::log::Warn("AutoMove on '{}': {} angles for {} points; disabled", gameObject()->name,
                              rotationList.size(), posList.size());
            SetEnabled(false);
            return;
        }
        startRotation = RotationHelper::GetlocalEulerAnglesByAxis(axis, transform());
    }
    // With LockX and a startPos of (1, 2), the point (3, 5) becomes (1, 5).
    if (LockX || LockY) {
        for (engine::Vector2& p : posList) {
            if (LockX) p.x = startPos.x;
            if (LockY) p.y = startPos.y;
        }
    }
    ready_ = true;
}

void AutoMove::Update() {
    if (!ready_) return;
    const float dt = engine::Time::deltaTime();
    if (HeldByDelayOrPause(delayTime, oneMoveWaiteTime_Left, dt)) return;
    oneMoveDruation_Left -= dt;
    const engine::Vector2 target = posList[static_cast<size_t>(PosIndex)];
    // Time beyond the end of the leg is dropped, not carried into the next one.
    if (oneMoveDruation_Left <= 0.0f) {
        const engine::Vector3 p = RotationHelper::Set2dPosByRotateAxis(axis, CurrentPos(), target);
        SetPos(p);
        startPos = RotationHelper::Get2DVecByAxis(axis, p);
        oneMoveWaiteTime_Left = oneMoveWaiteTime;
        if (IshaveRotation) startRotation = RotationHelper::GetlocalEulerAnglesByAxis(axis, transform());
        if (++PosIndex >= static_cast<int>(posList.size())) {
            PosIndex = 0;
            if (Loop == -1) {
                delayTime = enddelayTime;
            } else if (--Loop <= 0) {
                // A Loop of 2 drops to 1 and goes on, then to 0 and stops. A Loop that began at 0
                // is -1 after the decrement, which would mean endless laps, so 0 is stored back.
                Loop = 0;
                SetEnabled(false);
                return;
            }
        }
        // Follows the snap and the index change because LegDuration measures from the present
        // position to the new point.
        nextOneMoveDruation = oneMoveDruation_Left = LegDuration();
        return;
    }
    // Left > 0 here, so the duration is too; the guard keeps a bad field from making NaN.
    const float t = nextOneMoveDruation > 0.0f ? std::clamp(1.0f - oneMoveDruation_Left / nextOneMoveDruation, 0.0f, 1.0f)
                                               : 1.0f;
    // With 0.75 left of a 1 second leg, t is 0.25, so a leg from (0, 0) to (4, 0) stands at (1,
    // 0). Blending from the fixed startPos keeps rounding errors from adding up.
    SetPos(RotationHelper::Set2dPosByRotateAxis(axis, CurrentPos(), startPos + (target - startPos) * t));
    if (IshaveRotation) {
        // Start refused lists with fewer angles than points, so this index is valid. Angles blend
        // as plain numbers: 350 to 10 passes through 180.
        const float to = rotationList[static_cast<size_t>(PosIndex)];
        RotationHelper::SetRotationByAxis(axis, transform(), startRotation + (to - startRotation) * t, false);
    }
}

void AutoMove::Describe(engine::TypeInfo& info) {
    info.Field("axis", &AutoMove::axis);
    info.Field("IsUseDoPath", &AutoMove::IsUseDoPath);
    info.Field("posList", &AutoMove::posList);
    info.Field("oneMoveDruation", &AutoMove::oneMoveDruation);
    info.Field("nextOneMoveDruation", &AutoMove::nextOneMoveDruation);
    info.Field("oneMoveWaiteTime", &AutoMove::oneMoveWaiteTime);
    info.Field("PosIndex", &AutoMove::PosIndex);
    info.Field("oneMoveDruation_Left", &AutoMove::oneMoveDruation_Left);
    info.Field("oneMoveWaiteTime_Left", &AutoMove::oneMoveWaiteTime_Left);
    info.Field("startPos", &AutoMove::startPos);
    info.Field("delayTime", &AutoMove::delayTime);
    info.Field("enddelayTime", &AutoMove::enddelayTime);
    info.Field("isClosePath", &AutoMove::isClosePath);
    info.Field("Loop", &AutoMove::Loop);
    info.Field("LockX", &AutoMove::LockX);
    info.Field("LockY", &AutoMove::LockY);
    info.Field("IshaveRotation", &AutoMove::IshaveRotation);
    info.Field("rotationList", &AutoMove::rotationList);
    info.Field("startRotation", &AutoMove::startRotation);
    info.Field("IsFireFlyMove", &AutoMove::IsFireFlyMove);
    info.Field("FireFlyMoveSpeed", &AutoMove::FireFlyMoveSpeed);
}
