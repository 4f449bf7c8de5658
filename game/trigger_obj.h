#pragma once
// Relays trigger contacts of a character model's collider to the runner above it.
#include "engine/core/component.h"

class LifePlayer;

class TriggerOBJ : public engine::Behaviour {
public:
    /// The runner, found among the parents on first use and kept.
    engine::Ref<LifePlayer> player;

    void OnTriggerEnter(engine::Collider* other) override;

    static void Describe(engine::TypeInfo& info);
};
