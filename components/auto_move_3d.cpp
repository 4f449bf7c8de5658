/*
 * Moves an object through a list of 3D points, giving every leg the same duration. Start settles
 * the point list and the first leg, and sets ready_ only if there is something to follow. Update
 * then runs one leg at a time: it waits out any delay or pause, interpolates from startPos, and at
 * the end snaps to the point and sets up the next leg.
 */
#include "components/auto_move_3d.h"

#include <algorithm>

#include "components/mover_wait.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void AutoMove3D::SetPos(engine::Vector3 p) {
    if (IsUseDoPath)
        transform()->SetPosition(p);
    else
        transform()->SetLocalPosition(p);
}

void AutoMove3D::Start() {
    if (IsUseDoPath) {
        if (auto* path = gameObject()->GetComponent<engine::TweenPath>()) {
            // Replaces any points set on the component, so an empty path leads to the disabled
            // case below.
            posList = path->wps;
            engine::Engine::Get().Destroy(path);
        }
    }
    if (posList.empty()) {
        engine::log::Warn("AutoMove3D on '{}': no points; disabled", gameObject()->name);
        SetEnabled(false);
        return;
    }
    if (PosIndex < 0 || PosIndex >= static_cast<int>(posList.size())) PosIndex = 0;
    startPos = transform()->localPosition();
    nextOneMoveDruation = oneMoveDruation_Left = oneMoveDruation;
    // Appended after the index check, so a PosIndex equal to the original point count has already
    // gone back to 0.
    if (isClosePath) {
        posList.push_back(startPos);
        isClosePath = false;
    }
    ready_ = true;
}

void AutoMove3D::Update() {
    if (!ready_) return;
    const float dt = engine::Time::deltaTime();
    if (HeldByDelayOrPause(delayTime, oneMoveWaiteTime_Left, dt)) return;
    oneMoveDruation_Left -= dt;
    const engine::Vector3 target = posList[static_cast<size_t>(PosIndex)];
    // A duration of 0 lands here on each frame that is not held, jumping one point at a time.
    if (oneMoveDruation_Left <= 0.0f) {
        SetPos(target);
        startPos = target;
        oneMoveWaiteTime_Left = oneMoveWaiteTime;
        if (++PosIndex >= static_cast<int>(posList.size())) {
            PosIndex = 0;
            // Only endless looping loads enddelayTime; a counted lap goes straight to the next one
            // after the point's own pause.
            if (Loop == -1) {
                delayTime = enddelayTime;
            } else if (--Loop <= 0) {
                // Keeps a Loop that began at 0 from staying at -1, the endless value.
                Loop = 0;
                SetEnabled(false);
                return;
            }
        }
        nextOneMoveDruation = oneMoveDruation_Left = oneMoveDruation;
        return;
    }
    // With 0.5 left of a 2 second leg, t is 1 - 0.25 = 0.75.
    const float t = nextOneMoveDruation > 0.0f ? std::clamp(1.0f - oneMoveDruation_Left / nextOneMoveDruation, 0.0f, 1.0f)
                                               : 1.0f;
    SetPos(startPos + (target - startPos) * t);
}

void AutoMove3D::Describe(engine::TypeInfo& info) {
    info.Field("IsUseDoPath", &AutoMove3D::IsUseDoPath);
    info.Field("posList", &AutoMove3D::posList);
    info.Field("oneMoveDruation", &AutoMove3D::oneMoveDruation);
    info.Field("nextOneMoveDruation", &AutoMove3D::nextOneMoveDruation);
    info.Field("oneMoveWaiteTime", &AutoMove3D::oneMoveWaiteTime);
    info.Field("PosIndex", &AutoMove3D::PosIndex);
    info.Field("oneMoveDruation_Left", &AutoMove3D::oneMoveDruation_Left);
    info.Field("oneMoveWaiteTime_Left", &AutoMove3D::oneMoveWaiteTime_Left);
    info.Field("startPos", &AutoMove3D::startPos);
    info.Field("delayTime", &AutoMove3D::delayTime);
    info.Field("enddelayTime", &AutoMove3D::enddelayTime);
    info.Field("isClosePath", &AutoMove3D::isClosePath);
    info.Field("Loop", &AutoMove3D::Loop);
}
