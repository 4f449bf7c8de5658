#pragma once
// The belly in a level: breathes until the first tap, then swells, pauses,
// contracts and launches the runner with the shoot bar's strength.
#include "core/cool_time.h"
#include "engine/core/component.h"

enum class bellyState { breathe = 0, shootReady = 1, shoot = 2 };

class bellyScale : public engine::Behaviour {
public:
    float scaleMax = 1.0f;
    float scaleBre = 0.8f;
    float scaleMin = 0.11f;
    bellyState state = bellyState::breathe;
    float breSpeed = 0.01f;
    float shootSpeed = 0.01f;
    CoolTime shootWait{0.35f};
    bool IsStartShoot = false;

    void Update() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Launch();
};
