#pragma once
// The built-in player of `--autoplay N`: it stops the needle over the
// strongest zone, jumps walls ahead and pick-ups overhead, buys the cheapest
// affordable upgrades on the result screen and presses next. It plays through
// the same input as a person (taps on the scripted backend) except on the
// result screen, where it calls the buttons' methods.
//
// Its skill (1 by default: the player above) makes it a weaker player: below
// 1 it settles for a weaker zone of the shoot bar, misses some jumps and taps
// others late, and sometimes saves its points instead of buying. Those
// choices are drawn from the shared random source, so a seed still gives the
// same runs; at skill 1 it draws nothing.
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
    /// In [0, 1]; 1 never misses (see above).
    float skill = 1.0f;
    /// --stats: one JSON line per run (null: none).
    std::FILE* stats = nullptr;
    /// The seed of the play, written into the stats lines.
    unsigned seed = 0;
    /// Counts of the run for the stats lines (null: zeros).
    const class RunCounter* counter = nullptr;

    void Update() override;

private:
    enum class Stage { Aim, Launching, Running, Dead };
    void Tap();
    void Aim();
    void Run();
    void AfterDeath();
    /// Whether the bot goes for the obstacle it now sees (skill below 1: a
    /// miss, or a tap some frames late, decided once per obstacle).
    bool GoFor(const engine::SceneObject* obstacle);
    void BuyUpgrades();
    void WriteStats();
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
    /// The zone rate the bot settles for in this aim (drawn at the aim's start below skill 1).
    float aimTarget_ = -1.0f;
    const engine::SceneObject* decided_ = nullptr;
    bool missThis_ = false;
    int lateFrames_ = 0;
    /// The run line's values, kept for the stats line written after the result screen.
    struct RunLine {
        int level = 0, age = 0, genEarned = 0, genTotal = 0, time = 0, speed = 0, jump = 0;
        float strength = 0.0f;
        int jumps = 0, walls = 0, items = 0;
        long long steps = 0;
        float lifeMax = 0.0f;
    } last_;
    int deadFrames_ = 0;
    Cached walls_, items_;
    unsigned long long panelEpoch_ = ~0ull;
    engine::Ref<GameNextUI> panel_;
};
