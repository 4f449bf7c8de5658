#pragma once
// A floating text (a "+5" over a pick-up): it rises by `speed` world units a
// frame until it has risen `flyLength`, holds for `holdTime` and is destroyed.
#include "core/cool_time.h"
#include "engine/core/component.h"

class FontFly : public engine::Behaviour {
public:
    /// Distance still to rise, in world units (screen pixels on an overlay canvas).
    float flyLength = 120.0f;
    /// Rise per frame.
    float speed = 5.0f;
    float holdTime = 0.2f;
    /// The hold after the rise.
    CoolTime htime;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
