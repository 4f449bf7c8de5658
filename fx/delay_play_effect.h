#pragma once
// After a delay, creates an effect from a template at a 2D position,
// optionally scaled, then removes its carrier (or itself).
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

class DelayPlayEffect : public engine::Behaviour {
public:
    /// Seconds left.
    float delayTime = 0.2f;
    /// Resource path of the effect template; empty plays nothing.
    std::string effectPrefab;
    /// At the end remove the carrier object, not only this component.
    bool IsNeedDestroyObj = false;
    /// Where the effect goes, at z 0.
    engine::Vector2 pos;
    /// Uniform scale of the effect; 1 keeps the template's own scale.
    float scale = 1.0f;

    /// A new carrier that plays `effectPrefabPath` at `pos` after `delayTime`.
    static DelayPlayEffect* setDelayPlayEffect(float delayTime, const std::string& effectPrefabPath,
                                               engine::Vector2 pos);
    /// Sets the scale; returns this, for chaining.
    DelayPlayEffect* setScale(float vscale) {
        scale = vscale;
        return this;
    }

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
