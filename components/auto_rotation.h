#pragma once
// Spins its object about one axis by `rotate` degrees per physics step,
// optionally in portions with a pause after each (`IsWaitRotate`) or swinging
// back and forth (`IsYOYORotate`). The swing runs from the start angle to just
// past `YoyoRoate` degrees and back; it is not centred on the start.
#include "engine/core/component.h"
#include "util/rotate_axis.h"

class AutoRotation : public engine::Behaviour {
public:
    float rotate = 5.0f;
    float delayTime = 0.0f;
    bool StartRandomRotate = false;
    bool destroyAtStart = false;
    rotateAxis axis = rotateAxis::z;
    bool IsWaitRotate = false;
    float MoveRoate = 0.0f;
    float WaitRotateLastTime = 0.0f;
    bool IsYOYORotate = false;
    float YoyoRoate = 0.0f;
    float YoyoRoate_left = 0.0f;
    float Rotated = 0.0f;
    float WaitRotateLastTimeLeft = 0.0f;
    /// The angle set by the previous step. Taken from the object on the first
    /// frame, so a start angle (random or laid out) is kept.
    float PreRoate = 0.0f;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeInfo& info);

private:
    void FirstFrame();
    bool started_ = false;
};
