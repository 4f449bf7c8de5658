#pragma once
// Walks its object through 2D points in the plane of `axis`, leg by leg, with
// pauses, laps and optional turning. A leg always ends with one frame that
// snaps exactly onto the point; the pause there starts on the next frame, and
// a lap's end pause (`enddelayTime`) runs before the point's pause.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "util/rotate_axis.h"

class AutoMove : public engine::Behaviour {
public:
    rotateAxis axis = rotateAxis::z;
    bool IsUseDoPath = false;
    std::vector<engine::Vector2> posList;
    float oneMoveDruation = 1.0f;
    float nextOneMoveDruation = 1.0f;
    float oneMoveWaiteTime = 0.0f;
    int PosIndex = 0;
    float oneMoveDruation_Left = 0.0f;
    float oneMoveWaiteTime_Left = 0.0f;
    engine::Vector2 startPos = engine::Vector2(0, 0);
    float delayTime = 0.0f;
    float enddelayTime = 0.0f;
    bool isClosePath = false;
    /// -1: laps for ever; n >= 1: n laps; 0 or below -1 act like 1. Then the component disables itself.
    int Loop = -1;
    bool LockX = false;
    bool LockY = false;
    bool IshaveRotation = false;
    std::vector<float> rotationList;
    float startRotation = 0.0f;
    bool IsFireFlyMove = false;
    float FireFlyMoveSpeed = 5.2f;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo& info);

private:
    [[nodiscard]] engine::Vector3 CurrentPos() const;
    void SetPos(engine::Vector3 p);
    /// The leg's duration towards `posList[PosIndex]` from the world (x, y).
    [[nodiscard]] float LegDuration() const;
    bool ready_ = false;
};
