#pragma once
// The cameras-and-effects sample (samples/CameraEffects): a player walks a
// circle among pillars under the follow camera, which pulls in whenever a
// pillar hides the player; Ctrl+Z frees the orbit. A readout shows the
// camera's distance factor and field of view; a button (or B) switches the
// bloom; ripples start at random and under the pointer.
#include "app/camera_ctro.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "fx/bloom_effect.h"

/// Walks its object round a circle about `center`, facing the way it goes.
class CameraEffectsSampleWalker : public engine::Behaviour {
public:
    engine::Vector3 center;
    float radius = 4.0f;
    /// Degrees of the circle per second.
    float speed = 20.0f;
    /// Where on the circle it starts, degrees.
    float angle = 0.0f;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Place();
};

/// The readout of the debug camera, and the bloom switch on the object's button.
class CameraEffectsSampleReadout : public engine::Behaviour {
public:
    engine::Ref<CameraCtro> ctro;
    engine::Ref<engine::Text> readout;
    engine::Ref<BloomEffect> bloom;
    /// The button's label, naming the bloom's state.
    engine::Ref<engine::Text> bloomLabel;

    void Start() override;
    void Update() override;
    void ToggleBloom();
    static void Describe(engine::TypeInfo& info);

private:
    void ShowBloom();
};
