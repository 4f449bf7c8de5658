#pragma once
// A sequence of steps run one after another; reports when all are done and
// then removes its object.
#include <memory>
#include <string>
#include <vector>

#include "core/game_handler.h"
#include "engine/core/component.h"

class GameProgressStep {
public:
    GameProgressStep() = default;
    explicit GameProgressStep(std::string name) : stepName(std::move(name)) {}
    virtual ~GameProgressStep() = default;

    std::string stepName;
    std::shared_ptr<GameHandler> compliteHandle;

    void SetComplite(std::shared_ptr<GameHandler> vcompliteHandle) { compliteHandle = std::move(vcompliteHandle); }
    /// A plain step is over at once.
    virtual bool IsStepOver() { return true; }
    /// Runs the handle's no-argument form when there is one.
    virtual void RunStepOver() {
        if (compliteHandle) compliteHandle->Invoke();
    }
    virtual void UpdateStep() {}
};

class Progress : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<GameProgressStep>> stepList;
    /// Set by scenes; not read.
    std::string PlayingStepName;
    std::shared_ptr<GameHandler> compliteHandle;

    void SetComplite(std::shared_ptr<GameHandler> vcompliteHandle) { compliteHandle = std::move(vcompliteHandle); }
    /// Finishes every step that is over, in list order, and updates the first
    /// one that is not; with none left it runs its own handle and removes its object.
    void Update() override;

    static void Describe(engine::TypeInfo& info);
};
