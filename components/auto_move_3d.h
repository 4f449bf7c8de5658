#pragma once
// AutoMove through 3D points: the object moves to each point directly, every
// leg lasting `oneMoveDruation` (no plane, turning, locks or constant speed).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

class AutoMove3D : public engine::Behaviour {
public:
    bool IsUseDoPath = false;
    std::vector<engine::Vector3> posList;
    float oneMoveDruation = 1.0f;
    float nextOneMoveDruation = 1.0f;
    float oneMoveWaiteTime = 0.0f;
    int PosIndex = 0;
    float oneMoveDruation_Left = 0.0f;
    float oneMoveWaiteTime_Left = 0.0f;
    engine::Vector3 startPos = engine::Vector3(0, 0, 0);
    float delayTime = 0.0f;
    float enddelayTime = 0.0f;
    bool isClosePath = false;
    int Loop = -1;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void SetPos(engine::Vector3 p);
    bool ready_ = false;
};
