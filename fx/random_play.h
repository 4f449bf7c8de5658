#pragma once
// Starts an animation state after a short random delay, so that many copies
// of one model do not move in step. Removes itself once it has started it.
#include <string>

#include "core/cool_time.h"
#include "engine/core/component.h"

class RandomPlay : public engine::Behaviour {
public:
    CoolTime cd;
    /// The longest random delay, seconds.
    float RandTime = 0.2f;
    /// The state started on layer 0 of the object's animator.
    std::string PlayName = "Run";

    /// Draws the delay from [0, RandTime).
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo& info);
};
