#pragma once
// Moves a character in a straight line to a point at a set speed while
// turning it about the vertical axis to face the point (the short way), and
// reports the arrival through a callback handle. A move of zero length or a
// turn of zero degrees completes on the next frame.
#include <memory>

#include "core/game_handler.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

class HeroMoveTo : public engine::Behaviour {
public:
    HeroMoveTo() = default;
    /// Clones take the settings; the callback belongs to the live object.
    HeroMoveTo(const HeroMoveTo& other);

    /// Fraction of the current move done; 1 or more means idle.
    float MoveRate = 1.0f;
    float MoveTime = 0.0f;
    /// Distance per 0.02 seconds (0.15 is 7.5 units per second).
    float moveSpeed = 0.15f;
    engine::Vector3 startPos;
    engine::Vector3 endPos;
    /// Fraction of the current turn done; 1 or more means idle.
    float RoateRate = 1.0f;
    float RotateTime = 0.0f;
    float roateStart = 0.0f;
    float roateEnd = 0.0f;
    /// Degrees per 0.02 seconds (15 is 750 degrees per second).
    float roateSpeed = 15.0f;
    /// Invoked on arrival.
    std::shared_ptr<GameHandler> MoveEndCall;
    /// Face away from the target (walk backwards).
    bool IsBackMove = false;

    /// A move from the current world position to `vEndPos` (no turn).
    void StartMoveOnly(engine::Vector3 vEndPos);
    /// A turn to face `vEndPos`.
    void StartRotate(engine::Vector3 vEndPos);
    void StartMove(engine::Vector3 vEndPos);
    /// Ends the move and the turn where they are, without the callback.
    void StopMove();
    static float FactToRatationY(engine::Vector3 startPos, engine::Vector3 endPos);
    /// Adds 360 to a negative angle.
    static float Get360Degree(float degree);

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
