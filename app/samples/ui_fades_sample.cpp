/*
 * Flips one flag each time the period runs out, and starts a half-second fade on an image and a
 * sprite in the direction the flag gives.
 */
#include "app/samples/ui_fades_sample.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "ui/fades.h"

void UiFadesSampleLoop::Update() {
    clock_ += engine::Time::deltaTime();
    if (clock_ < period) return;
    clock_ = 0.0f;
    // The flag starts as true, so the first flip fades out: with a period of 2, out at about 2
    // seconds and back in at about 4.
    shown_ = !shown_;
    if (engine::Image* img = logo.get()) {
        if (shown_) {
            // A fade-out hid the logo's object; bring it back before fading in.
            img->gameObject()->SetActive(true);
            UIImageFade::AddFadeIn(img, 0.5f, 0.0f);
        } else {
            UIImageFade::AddFadeOut(img, 0.5f, 0.0f);
        }
    }
    if (engine::SpriteRenderer* s = sprite.get()) {
        if (shown_)
            SpriteFade::AddFadeIn(s, 0.5f);
        else
            SpriteFade::AddFadeOut(s, 0.5f);
    }
}

void UiFadesSampleLoop::Describe(engine::TypeInfo& info) {
    info.Field("logo", &UiFadesSampleLoop::logo);
    info.Field("sprite", &UiFadesSampleLoop::sprite);
    info.Field("period", &UiFadesSampleLoop::period);
}
