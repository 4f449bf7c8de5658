#pragma once
// `--trace`: the run printed step by step. After a launch, one line per
// physics step at the end of the step (after its contact calls):
//   step=<n> y=<y> z=<z> life=<elapsed> jumps=<jumpTime> bonus=<moveSpeedPluse>
//   speed=<moveSPeed> jumping=<0|1> up=<upSign>
// through the step in which the runner dies; and a line for each thing that
// happens, when it happens:
//   launch step=<n> strength=<s> life_max=<m> jumps=<j> speed=<v> y=<y> z=<z>
//   tap step=<n> accepted=<0|1>      item step=<n>      wall step=<n> name=<name>
//   model step=<n> type=<t>          death step=<n> year=<y> month=<m> gen=<g>
//   event step=<n> name=<GE_...>
// Steps count the physics steps since the game scene started (became the
// active scene); a tap is taken in the frame's Update, after that frame's step,
// so it carries that step's number and its effect shows in the next step
// line. Floats are printed with %.9g, enough to tell every float apart.
//
// The tracer only observes: it is the engine's RunObserver, a watcher of the
// game event bus and a hook after the physics contacts.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "game/run_observer.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

class RunTracer : public RunObserver {
public:
    /// Installs a tracer writing to `out` into the engine: its observer, its
    /// step hook and the bus watcher. It stops (and unhooks) when the returned
    /// tracer is destroyed; keep it no longer than the engine.
    static std::unique_ptr<RunTracer> Install(engine::Engine& engine, std::FILE* out);
    ~RunTracer() override;
    RunTracer(const RunTracer&) = delete;
    RunTracer& operator=(const RunTracer&) = delete;

    /// Physics steps since the game scene started.
    [[nodiscard]] long long CurrentStep();
    /// Lines written so far.
    [[nodiscard]] long long lines() const { return lines_; }

    void OnLaunch(const LifePlayer& runner, float shootRate) override;
    void OnTap(const LifePlayer& runner, bool accepted) override;
    void OnItem(const LifePlayer& runner) override;
    void OnWall(const LifePlayer& runner, const std::string& wallName) override;
    void OnModel(const LifePlayer& runner, int type) override;
    void OnDeath(const LifePlayer& runner) override;

private:
    RunTracer(engine::Engine& engine, std::FILE* out);
    void EndOfStep();
    void Line(const std::string& text);

    engine::Engine* engine_;
    std::FILE* out_;
    int hookId_ = 0;
    long long lines_ = 0;
    /// Step count of the engine when the active scene started, and that scene.
    long long base_ = 0;
    const engine::Scene* sceneSeen_ = nullptr;
    std::string sceneName_;
    /// The runner of the run being traced (null between runs) and the step it died in (-1: alive).
    engine::Ref<LifePlayer> runner_;
    long long deathStep_ = -1;
};
