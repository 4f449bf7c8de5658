#pragma once
// Chooses the view of a run by activating exactly one virtual camera of a
// list: 0 while the runner waits in the belly, 1 running, 2 after death.
#include <vector>

#include "engine/core/component.h"

class VCameraChange : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> vCameraList;
    int usingCamIndex = 0;

    void ChangeCamera(int index);
    /// Activates the entry at `usingCamIndex`, deactivates every other; empty
    /// entries are skipped without shifting the indices of the rest.
    void FlushUsing();

    void Awake() override;

    static void Describe(engine::TypeInfo& info);
};
