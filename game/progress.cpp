/*
 * Works through the step list from the front, finishing steps that are over and updating the first
 * that is not. An empty list ends the sequence.
 */
#include "game/progress.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void Progress::Update() {
    while (!stepList.empty()) {
        // Held here: a completion handle may change the list.
        std::shared_ptr<GameProgressStep> step = stepList.front();
        if (!step) {
            stepList.erase(stepList.begin());
            continue;
        }
        if (!step->IsStepOver()) {
            step->UpdateStep();
            return;
        }
        step->RunStepOver();
        // The step's handle may already have removed it, so the front is erased only if it is
        // still this step.
        if (!stepList.empty() && stepList.front() == step) stepList.erase(stepList.begin());
    }
    if (compliteHandle) compliteHandle->Invoke();
    SetEnabled(false);
    engine::Engine::Get().Destroy(gameObject());
}

void Progress::Describe(engine::TypeInfo& info) { info.Field("PlayingStepName", &Progress::PlayingStepName); }
