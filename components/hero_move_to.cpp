/*
 * Keeps two separate progress fractions, one for the move and one for the turn, and lets Update
 * advance each by frame time over its planned duration. The start methods record both ends and the
 * duration, then reset the fraction to 0. Positions and angles are interpolated between the
 * recorded ends, so a change made to them from outside during a move is overwritten on the next
 * frame.
 */
#include "components/hero_move_to.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/position_helper.h"
#include "util/rotation_helper.h"

// MoveEndCall is left out because copying the shared pointer would make the clone's arrival invoke
// the original's handler. A field added to the class must be added here too, or clones get its
// default.
HeroMoveTo::HeroMoveTo(const HeroMoveTo& other)
    : engine::Behaviour(other),
      MoveRate(other.MoveRate),
      MoveTime(other.MoveTime),
      moveSpeed(other.moveSpeed),
      startPos(other.startPos),
      endPos(other.endPos),
      RoateRate(other.RoateRate),
      RotateTime(other.RotateTime),
      roateStart(other.roateStart),
      roateEnd(other.roateEnd),
      roateSpeed(other.roateSpeed),
      IsBackMove(other.IsBackMove) {}

float HeroMoveTo::FactToRatationY(engine::Vector3 from, engine::Vector3 to) {
    return PositionHelper::FactToRatationY(from, to);
}

float HeroMoveTo::Get360Degree(float degree) {
    // Adds one turn at most: -90 becomes 270, but -400 would stay negative.
    return degree < 0.0f ? degree + 360.0f : degree;
}

void HeroMoveTo::StartMoveOnly(engine::Vector3 vEndPos) {
    startPos = transform()->position();
    endPos = vEndPos;
    MoveRate = 0.0f;
    if (moveSpeed > 0.0f) {
        // A distance of 3 at moveSpeed 0.15 takes 3 * 0.02 / 0.15 = 0.4 s.
        MoveTime = (endPos - startPos).magnitude() * 0.02f / moveSpeed;
    } else {
        // No speed gives no time; arriving on the next frame beats never arriving.
        engine::log::Warn("HeroMoveTo on '{}': moveSpeed {} is not positive; arriving at once",
                          gameObject()->name, moveSpeed);
        MoveTime = 0.0f;
    }
}

void HeroMoveTo::StartRotate(engine::Vector3 vEndPos) {
    startPos = transform()->position();
    endPos = vEndPos;
    RoateRate = 0.0f;
    roateStart = Get360Degree(transform()->localEulerAngles().y);
    const engine::Vector3 d = endPos - startPos;
    if (d.x == 0.0f && d.z == 0.0f) {
        // Standing on the point gives no facing: keep the present one rather
        // than swinging round to yaw 0 (the yoyo turnaround makes such a move).
        roateEnd = roateStart;
    } else {
        roateEnd = FactToRatationY(startPos, endPos);
        // Walking backwards towards yaw 90 gives -90, which the next line brings to 270.
        if (IsBackMove) roateEnd -= 180.0f;
        roateEnd = Get360Degree(roateEnd);
    }
    // A gap above 180 means the other way round is shorter. From 350 to 10 the start becomes -10,
    // a turn of 20 degrees instead of 340.
    if (std::fabs(roateStart - roateEnd) > 180.0f) {
        if (roateStart > roateEnd)
            roateStart -= 360.0f;
        else
            roateEnd -= 360.0f;
    }
    // 90 degrees at roateSpeed 15 take 0.12 s.
    RotateTime = roateSpeed > 0.0f ? std::fabs(roateStart - roateEnd) * 0.02f / roateSpeed : 0.0f;
}

void HeroMoveTo::StartMove(engine::Vector3 vEndPos) {
    StartMoveOnly(vEndPos);
    StartRotate(vEndPos);
}

void HeroMoveTo::StopMove() {
    // Update skips any fraction that has reached 1, so the object stays where it is.
    MoveRate = 1.0f;
    RoateRate = 1.0f;
}

void HeroMoveTo::Update() {
    const float dt = engine::Time::deltaTime();
    if (MoveRate < 1.0f) {
        // A time of 0 (a move of no length) completes now, even in a frame of 0 s.
        MoveRate = MoveTime > 0.0f ? MoveRate + dt / MoveTime : 1.0f;
        if (MoveRate >= 1.0f) {
            // The fraction and the position are settled before the callback. A move started inside
            // it resets MoveRate to 0 and reads its startPos from the exact end point; settling
            // them afterwards would undo that.
            MoveRate = 1.0f;
            transform()->SetPosition(endPos);
            // The callback may start the next move; its turn then begins below.
            if (MoveEndCall) {
                // The local copy keeps the handler alive if the callback replaces or clears
                // MoveEndCall.
                const std::shared_ptr<GameHandler> call = MoveEndCall;
                call->Invoke();
            }
        } else {
            transform()->SetPosition(startPos + (endPos - startPos) * MoveRate);
        }
    }
    if (RoateRate < 1.0f) {
        RoateRate = RotateTime > 0.0f ? RoateRate + dt / RotateTime : 1.0f;
        const float yaw = RoateRate >= 1.0f ? roateEnd : roateStart + (roateEnd - roateStart) * RoateRate;
        RotationHelper::SetRotationY(transform(), yaw, false);
    }
}

void HeroMoveTo::Describe(engine::TypeInfo& info) {
    info.Field("MoveRate", &HeroMoveTo::MoveRate);
    info.Field("MoveTime", &HeroMoveTo::MoveTime);
    info.Field("moveSpeed", &HeroMoveTo::moveSpeed);
    info.Field("startPos", &HeroMoveTo::startPos);
    info.Field("endPos", &HeroMoveTo::endPos);
    info.Field("RoateRate", &HeroMoveTo::RoateRate);
    info.Field("RotateTime", &HeroMoveTo::RotateTime);
    info.Field("roateStart", &HeroMoveTo::roateStart);
    info.Field("roateEnd", &HeroMoveTo::roateEnd);
    info.Field("roateSpeed", &HeroMoveTo::roateSpeed);
    info.Field("IsBackMove", &HeroMoveTo::IsBackMove);
}
