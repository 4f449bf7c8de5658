#pragma once
// A level prop that rises, waits, sinks, waits, and so on along the
// `UPDownControl` rail on its object, and holds still while play is stopped.
#include "core/cool_time.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "util/interpolation.h"

class UPDownControl;

enum class AutoUpDownState : int { up = 0, down = 1 };

class AutoUpDown : public engine::Behaviour {
public:
    /// Fraction of the way gained per physics step going up.
    float upSpeed = 0.02f;
    float upSpeedPluse = 0.0f;
    float downSpeed = 0.02f;
    float downSpeedPluse = 0.0f;
    /// Starting height: 0 the bottom, 1 the top.
    float startPosRate = 1.0f;
    /// Seconds of wait after arriving at the bottom (and at the start from the top).
    float waitDown = 2.0f;
    /// Seconds of wait after arriving at the top (and at the start from the bottom).
    float waitUP = 2.0f;
    AutoUpDownState state = AutoUpDownState::up;
    engine::Ref<UPDownControl> control;
    LerpMovePos upMove;
    LerpMovePos downMove;
    CoolTime waitCD = CoolTime(0.01f);

    void Start() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeInfo& info);
};
