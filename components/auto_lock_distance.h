#pragma once
// Pulls its object after a target: each physics step closes `distanceRate` of
// the gap while it is wider than `distance`. Without a target it removes itself.
#include "engine/core/component.h"

class AutoLockDistance : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    float distance = 0.3f;
    float distanceRate = 0.2f;

    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);
};
