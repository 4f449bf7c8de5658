#pragma once
// On each character model: gives the model's box collider the body and relay
// through which the runner meets pick-ups and walls, and fades the model in
// and out with the rim-light and transparent materials.
#include "engine/core/component.h"

class GameModel : public engine::Behaviour {
public:
    static constexpr float kFadeInSeconds = 1.2f;
    static constexpr float kFadeOutSeconds = 2.0f;

    /// Rim light from nothing to full: "_RimMin" and "_RimMax" from 0 to 1
    /// (plain meshes: "_RimMin" to 0.4) over 1.2 s, on the renderers' own materials.
    void FadeIn();
    /// Replaces every material with the shared transparent one and fades its alpha to 0 over 2 s.
    void FadeOut();

    void Start() override;

    static void Describe(engine::TypeInfo& info);
};
