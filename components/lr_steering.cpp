#include "components/lr_steering.h"

#include <algorithm>
#include <cmath>

#include "components/level_play_state.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "util/random_helper.h"

void LRSteering::TouchMove(engine::Vector3 offset) {
    const float next = std::clamp(moveTargetRate + offset.x / 100.0f * TouchRate, 0.0f, 1.0f);
    if (next == moveTargetRate) return;
    if (next > moveTargetRate && movingLeft) {
        PlayState("right");
        movingLeft = false;
    } else if (next < moveTargetRate && !movingLeft) {
        PlayState("left");
        movingLeft = true;
    }
    moveTargetRate = next;
}

bool LRSteering::FindParts() {
    lr = engine::Ref<LeftRightControl>(gameObject()->GetComponent<LeftRightControl>());
    ani = engine::Ref<engine::Animator>(gameObject()->GetComponentInChildren<engine::Animator>());
    if (!lr) {
        engine::log::Warn("steering on '{}': no LeftRightControl to steer; disabled", gameObject()->name);
        SetEnabled(false);
        return false;
    }
    if (!(MoveSPeed > 0.0f))
        engine::log::Warn("steering on '{}': MoveSPeed {} is not positive; the rail stays put",
                          gameObject()->name, MoveSPeed);
    return true;
}

void LRSteering::FollowTarget() {
    LeftRightControl* rail = lr.get();
    // A speed of 0 or less would never arrive, or run away from the target.
    if (!rail || !(MoveSPeed > 0.0f)) return;
    const float gap = moveTargetRate - rail->MoveRate;
    if (gap == 0.0f) return;
    // The slack lets a run of float steps land on the target on the step the
    // arithmetic says it should (0.5 to 1 by 0.02 is 25 steps, not 26).
    if (std::fabs(gap) <= MoveSPeed * 1.0001f)
        rail->MoveRate = moveTargetRate;
    else
        rail->MoveRate += gap > 0.0f ? MoveSPeed : -MoveSPeed;
}

void LRSteering::PlayState(const char* state) {
    if (engine::Animator* a = ani.get()) a->Play(state, 0, 0.0f);
}

void LRSteering::DescribeShared(engine::TypeInfo& info) {
    info.Field("TouchRate", &LRSteering::TouchRate);
    info.Field("MoveSPeed", &LRSteering::MoveSPeed);
    info.Field("moveTargetRate", &LRSteering::moveTargetRate);
    info.Field("movingLeft", &LRSteering::movingLeft);
}

// ---- TouchControlLR ----

void TouchControlLR::Start() {
    if (!FindParts()) return;
    lr->MoveRate = moveTargetRate = 0.5f;
    PlayState("left");
    ready_ = true;
}

void TouchControlLR::Update() {
    if (!ready_ || LevelPlayState::IsStopped()) return;
    // The primary pointer: the first touch when there is one, else the left mouse button.
    bool down = false;
    bool held = false;
    engine::Vector3 pos;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        down = t.phase == engine::TouchPhase::Began;
        held = t.phase == engine::TouchPhase::Moved || t.phase == engine::TouchPhase::Stationary;
        pos = engine::Vector3(t.position.x, t.position.y, 0.0f);
    } else {
        down = engine::Input::GetMouseButtonDown(0);
        held = engine::Input::GetMouseButton(0);
        pos = engine::Input::mousePosition();
    }
    if (down) {
        StartPos = pos;
    } else if (held) {
        TouchMove(engine::Vector3(pos.x - StartPos.x, 0.0f, 0.0f));
        StartPos = pos;
    }
}

void TouchControlLR::FixedUpdate() {
    if (!ready_ || LevelPlayState::IsStopped()) return;
    FollowTarget();
}

void TouchControlLR::Describe(engine::TypeInfo& info) {
    DescribeShared(info);
    info.Field("StartPos", &TouchControlLR::StartPos);
}

// ---- AIControlLR ----

void AIControlLR::Start() {
    if (!FindParts()) return;
    moveTargetRate = lr->MoveRate;
    MiaoZhunChangeDir.EndCoolDown();
    PlayState("left");
    ready_ = true;
}

void AIControlLR::Update() {
    if (!ready_ || LevelPlayState::IsStopped()) return;
    MiaoZhunChangeDir.Update(engine::Time::deltaTime());
    if (MiaoZhunChangeDir.IsColdDown()) {
        MiaoZhunChangeDir.ResetCoolTime(
            RandomHelper::Range(AI_MiaoZhunChangeDirTimeMin, AI_MiaoZhunChangeDirTimeMax), 0.0f);
        if (RandomHelper::GetRandomBool(0.75f)) {
            AIMoveDir = RandomHelper::GetRandDir() * TouchRate;
            // Shows the new heading at once; `movingLeft` stays, so TouchMove
            // plays it once more only when it still points the other way.
            PlayState(AIMoveDir.x < 0.0f ? "left" : "right");
        } else {
            AIMoveDir = engine::Vector2(0.0f, 0.0f);
        }
    }
    // Redrawn every frame; TouchRate acts a second time inside TouchMove.
    const engine::Vector2 offset = AIMoveDir * RandomHelper::Range(0.0f, 15.0f);
    TouchMove(engine::Vector3(offset.x, offset.y, 0.0f));
}

void AIControlLR::FixedUpdate() {
    // The rail keeps following its last target while the level is stopped.
    if (!ready_) return;
    FollowTarget();
}

void AIControlLR::Describe(engine::TypeInfo& info) {
    DescribeShared(info);
    info.Field("AI_MiaoZhunChangeDirTimeMin", &AIControlLR::AI_MiaoZhunChangeDirTimeMin);
    info.Field("AI_MiaoZhunChangeDirTimeMax", &AIControlLR::AI_MiaoZhunChangeDirTimeMax);
    info.Field("MiaoZhunChangeDir", &AIControlLR::MiaoZhunChangeDir);
    info.Field("AIMoveDir", &AIControlLR::AIMoveDir);
}
