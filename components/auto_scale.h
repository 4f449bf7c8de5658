#pragma once
// Grows or shrinks a flat sprite once or repeatedly. The z scale is always 0.
// With `isTriggerStart` the component disables itself on its first frame and
// runs once something enables it.
#include "engine/core/component.h"

enum class AutoScaleMode : int { MinToMax = 0, MaxToMin = 1 };
enum class AutoScaleEndState : int { Stop = 0, Restart = 1 };

class AutoScale : public engine::Behaviour {
public:
    AutoScaleMode mode = AutoScaleMode::MinToMax;
    float WaiteTime = 0.0f;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    float time = 0.0f;
    float timeLeft = 0.0f;
    bool isTriggerStart = true;
    AutoScaleEndState endState = AutoScaleEndState::Stop;
    float EndWaitTime = 0.0f;
    float startScale = 0.0f;
    float endScale = 0.0f;

    void Start() override;
    void Update() override;
    /// Switches the simulation of the object's 2D physics body, when it has one.
    void SetBodySimulate(bool isSimulate);

    static void Describe(engine::TypeInfo& info);

private:
    void SetScale(float s);
};
