#pragma once
// The built-in player of `--autoplay N`: it stops the needle over the
// strongest zone, jumps walls ahead and pick-ups overhead, buys the cheapest
// affordable upgrades on the result screen and presses next. It plays through
// the same input as a person (taps on the scripted backend) except on the
// result screen, where it calls the buttons' methods.
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ScriptedInput;
class SceneObject;
}  // namespace engine
class GameNextUI;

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
    /// A scene search, repeated only when the engine's hierarchy changed since the last one
    /// (the bot looks every frame; the scene changes far less often).
    struct Cached {
        unsigned long long epoch = ~0ull;
        std::vector<engine::SceneObject*> objects;
    };
    const std::vector<engine::SceneObject*>& Tagged(Cached& cache, const char* tag);
    GameNextUI* Panel();

    Stage stage_ = Stage::Aim;
    int aimFrames_ = 0;
    int tapCooldown_ = 0;
    float barStrength_ = 0.0f;
    int deadFrames_ = 0;
    Cached walls_, items_;
    unsigned long long panelEpoch_ = ~0ull;
    engine::Ref<GameNextUI> panel_;
};
