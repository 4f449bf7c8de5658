#pragma once
// Keeps its object at the depth (world z) of a target, leaving x and y alone.
// Without a target it removes itself.
#include "engine/core/component.h"

class LockPosZ : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;

    void Update() override;

    static void Describe(engine::TypeInfo& info);
};
