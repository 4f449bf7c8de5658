#pragma once
// The buttons sample (samples/UiButtons): sprite buttons that count their
// taps, one that a UI button greys out and back, a toggle with two images,
// and a label that follows a moving sprite.
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/object_button.h"

/// Binds a click counter to the sprite button on its object through SetButtonCall.
class UiButtonsSampleCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    int count = 0;

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// A UI button that switches `target`'s ClickEnable.
class UiButtonsSampleGreyer : public engine::Behaviour {
public:
    engine::Ref<ObjectButton> target;
    engine::Ref<engine::Text> label;
    bool enabledNow = true;

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// Swings its object left and right.
class UiButtonsSampleSwing : public engine::Behaviour {
public:
    float amplitude = 2.5f;
    float speed = 1.5f;

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    float t_ = 0.0f;
};
