#pragma once
// The built-in player of `--autoplay N`: it stops the needle over the
// strongest zone, jumps walls ahead and pick-ups overhead, buys the cheapest
// affordable upgrades on the result screen and presses next. It plays through
// the same input as a person (taps on the scripted backend) except on the
// result screen, where it calls the buttons' methods.
#include <cstdio>
#include <memory>

#include "engine/core/component.h"

namespace engine {
class ScriptedInput;
}

class AutoPlayer : public engine::Behaviour {
public:
    std::shared_ptr<engine::ScriptedInput> input;
    int runsWanted = 1;
    int runsDone = 0;
    std::FILE* out = stdout;

    void Update() override;

private:
    enum class Stage { Aim, Launching, Running, Dead };
    void Tap();
    void Aim();
    void Run();
    void AfterDeath();

    Stage stage_ = Stage::Aim;
    int aimFrames_ = 0;
    int tapCooldown_ = 0;
    float barStrength_ = 0.0f;
    int deadFrames_ = 0;
};
