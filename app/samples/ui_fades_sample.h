#pragma once
// The fades sample (samples/UiFades): a logo and a sprite fade out and back
// in on a loop, beside a "TAP TO START" that blinks by itself.
#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

class UiFadesSampleLoop : public engine::Behaviour {
public:
    engine::Ref<engine::Image> logo;
    engine::Ref<engine::SpriteRenderer> sprite;
    /// Seconds between a fade out and the next fade in.
    float period = 2.0f;

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    float clock_ = 0.0f;
    bool shown_ = true;
};
