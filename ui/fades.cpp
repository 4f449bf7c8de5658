/*
 * Fades and blinks UI images, texts and world sprites by rewriting the alpha of their colour frame
 * by frame, and looks up text colours by number. The static add calls put a component on the
 * element's own object and fill in its fields; from then on Update drives it, first using up any
 * DelayTime, then adding frame time to AniTimeLeft and deriving alpha from the elapsed share.
 * Fades finish by destroying themselves, while a blink repeats until it is removed. Because
 * destruction is deferred, each animation has a flag that stops Update from writing alpha once it
 * has ended.
 */
#include "ui/fades.h"

#include <algorithm>

#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

namespace {

// Red, green and blue are carried over, so only transparency changes. Null is accepted because the
// Update methods pass sprite.get() without checking it.
template <class G>
void SetAlpha(G* g, float a) {
    if (!g) return;
    engine::Color c = g->color;
    c.a = a;
    g->color = c;
}

/// Ends the first animation of type A on the element's object that has not
/// already ended (`ended` is its flag); destruction waits for the end of the frame.
template <class A, class G>
void EndFirst(G* element, bool A::*ended) {
    if (!element) return;
    for (A* a : element->gameObject()->template GetComponents<A>()) {
        // Skipping ended ones lets two removals in the same frame end two different animations
        // instead of hitting the same one twice.
        if (a->*ended) continue;
        a->*ended = true;
        engine::Destroy(a);
        return;
    }
}

}  // namespace

// ---- UIImageFade

UIImageFade* UIImageFade::Attach(engine::Image* sprite, bool fadeOut, float time, float delayTime) {
    if (!sprite) return nullptr;
    engine::SceneObject* obj = sprite->gameObject();
    UIImageFade* f = obj->GetComponent<UIImageFade>();
    // A fade that is still running is taken over, so an image does not collect competing fades.
    // One that is done cannot be reused: its Update returns at once and it is already due for
    // destruction.
    if (!f || f->done_) f = obj->AddComponent<UIImageFade>();
    f->sprite = sprite;
    f->IsFadeOut = fadeOut;
    f->AniTime = time;
    f->DelayTime = delayTime;
    // Applied at once so the image has its opening look during the delay: opaque before a
    // fade-out, invisible before a fade-in.
    SetAlpha(sprite, fadeOut ? 1.0f : 0.0f);
    return f;
}

UIImageFade* UIImageFade::AddFadeIn(engine::Image* sprite, float time, float delayTime) {
    return Attach(sprite, false, time, delayTime);
}

void UIImageFade::AddFadeOut(engine::Image* sprite, float time, float delayTime) {
    Attach(sprite, true, time, delayTime);
}

// Takes the fade itself, not the image. Alpha stays where it was and the object stays active,
// unlike a fade-out that reaches Finish.
void UIImageFade::RemoveFade(UIImageFade* sprite) {
    if (!sprite) return;
    // Destruction waits for the end of the frame; no more alpha is written meanwhile.
    sprite->done_ = true;
    engine::Destroy(sprite);
}

void UIImageFade::Start() {
    if (!sprite) Finish();
}

void UIImageFade::Update() {
    if (done_) return;
    // The frame that uses up the delay does not animate, and its excess is dropped. With a delay
    // of 0.05 and frames of 0.02, three frames wait and the fourth starts the fade.
    if (DelayTime > 0.0f) {
        DelayTime -= engine::Time::deltaTime();
        return;
    }
    // Despite its name, this counts elapsed time upwards.
    AniTimeLeft += engine::Time::deltaTime();
    const float s = StartAlapha;
    // Testing before the division below means that an AniTime of zero ends the fade here, as long
    // as AniTimeLeft is not negative.
    if (AniTimeLeft >= AniTime) {
        SetAlpha(sprite.get(), IsFadeOut ? 0.0f : s);
        Finish();
        return;
    }
    const float k = AniTimeLeft / AniTime;
    // Here s is the full level, where a fade-out begins and a fade-in ends. With s 0.8, AniTime 2
    // and 0.5 elapsed, k is 0.25, giving 0.6 fading out and 0.2 fading in.
    SetAlpha(sprite.get(), IsFadeOut ? s * (1.0f - k) : s * k);
}

void UIImageFade::Finish() {
    done_ = true;
    // If the image is gone, the fade's own object stands in, so a fade-out still deactivates
    // something.
    engine::SceneObject* target = sprite ? sprite->gameObject() : gameObject();
    engine::Destroy(this);
    if (IsFadeOut && target) target->SetActive(false);
}

void UIImageFade::Describe(engine::TypeInfo& info) {
    info.Field("IsFadeOut", &UIImageFade::IsFadeOut);
    info.Field("sprite", &UIImageFade::sprite);
    info.Field("DelayTime", &UIImageFade::DelayTime);
    info.Field("AniTime", &UIImageFade::AniTime);
    info.Field("AniTimeLeft", &UIImageFade::AniTimeLeft);
    info.Field("StartAlapha", &UIImageFade::StartAlapha);
}

// ---- UITextFade

namespace {

// Adds a new component on each call, even if another fade is running, and leaves alpha alone; the
// fade begins from whatever Start finds.
void AddTextFade(engine::Text* sprite, bool fadeOut, float time, float delayTime) {
    if (!sprite) return;
    auto* f = sprite->gameObject()->AddComponent<UITextFade>();
    f->sprite = sprite;
    f->IsFadeOut = fadeOut;
    f->AniTime = time;
    f->DelayTime = delayTime;
}

}  // namespace

void UITextFade::AddFadeIn(engine::Text* sprite, float time, float delayTime) {
    AddTextFade(sprite, false, time, delayTime);
}

void UITextFade::AddFadeOut(engine::Text* sprite, float time, float delayTime) {
    AddTextFade(sprite, true, time, delayTime);
}

void UITextFade::RemoveFade(engine::Text* sprite) { EndFirst(sprite, &UITextFade::done_); }

void UITextFade::Start() {
    if (!sprite) {
        Finish();
        return;
    }
    // Read before the delay runs down, so an alpha set during the delay is overwritten when the
    // fade begins.
    StartAlapha = sprite->color.a;
}

void UITextFade::Update() {
    if (done_) return;
    if (DelayTime > 0.0f) {
        DelayTime -= engine::Time::deltaTime();
        return;
    }
    AniTimeLeft += engine::Time::deltaTime();
    const float s = StartAlapha;
    if (AniTimeLeft >= AniTime) {
        SetAlpha(sprite.get(), IsFadeOut ? 0.0f : 1.0f);
        Finish();
        return;
    }
    const float k = AniTimeLeft / AniTime;
    // A fade-in climbs from the starting alpha to 1, not back to s as for images. With s 0.4 and k
    // 0.5 it gives 0.7, and a fade-out gives 0.2.
    SetAlpha(sprite.get(), IsFadeOut ? s * (1.0f - k) : s + k * (1.0f - s));
}

void UITextFade::Finish() {
    engine::SceneObject* target = sprite ? sprite->gameObject() : gameObject();
    // The first text fade of the object ends, as RemoveFade would end it;
    // this one ends too, so that a finished fade never lingers.
    if (sprite) RemoveFade(sprite.get());
    // RemoveFade may have picked this very component, and then done_ is already set. If it picked
    // an earlier fade on the object, that one has ended and this one still has to.
    if (!done_) {
        done_ = true;
        engine::Destroy(this);
    }
    if (IsFadeOut && target) target->SetActive(false);
}

void UITextFade::Describe(engine::TypeInfo& info) {
    info.Field("IsFadeOut", &UITextFade::IsFadeOut);
    info.Field("sprite", &UITextFade::sprite);
    info.Field("DelayTime", &UITextFade::DelayTime);
    info.Field("AniTime", &UITextFade::AniTime);
    info.Field("AniTimeLeft", &UITextFade::AniTimeLeft);
    info.Field("StartAlapha", &UITextFade::StartAlapha);
}

// ---- SpriteFade

namespace {

void AddSpriteFade(engine::SpriteRenderer* sprite, bool fadeOut, float time) {
    if (!sprite) return;
    auto* f = sprite->gameObject()->AddComponent<SpriteFade>();
    f->sprite = sprite;
    f->IsFadeOut = fadeOut;
    f->AniTime = time;
}

}  // namespace

void SpriteFade::AddFadeIn(engine::SpriteRenderer* sprite, float time) { AddSpriteFade(sprite, false, time); }
void SpriteFade::AddFadeOut(engine::SpriteRenderer* sprite, float time) { AddSpriteFade(sprite, true, time); }

void SpriteFade::RemoveFade(engine::SpriteRenderer* sprite) { EndFirst(sprite, &SpriteFade::done_); }

void SpriteFade::Start() {
    if (!sprite) {
        Finish();
        return;
    }
    StartAlapha = sprite->color.a;
}

void SpriteFade::Update() {
    if (done_) return;
    AniTimeLeft += engine::Time::deltaTime();
    const float s = StartAlapha;
    if (AniTimeLeft >= AniTime) {
        SetAlpha(sprite.get(), IsFadeOut ? 0.0f : 1.0f);
        Finish();
        return;
    }
    const float k = AniTimeLeft / AniTime;
    SetAlpha(sprite.get(), IsFadeOut ? s * (1.0f - k) : s + k * (1.0f - s));
}

// Unlike the image and text versions, this leaves the object active after a fade-out, merely with
// alpha 0.
void SpriteFade::Finish() {
    if (sprite) RemoveFade(sprite.get());
    if (!done_) {
        done_ = true;
        engine::Destroy(this);
    }
}

void SpriteFade::Describe(engine::TypeInfo& info) {
    info.Field("IsFadeOut", &SpriteFade::IsFadeOut);
    info.Field("sprite", &SpriteFade::sprite);
    info.Field("AniTime", &SpriteFade::AniTime);
    info.Field("AniTimeLeft", &SpriteFade::AniTimeLeft);
    info.Field("StartAlapha", &SpriteFade::StartAlapha);
}

// ---- UITextBlink

UITextBlink* UITextBlink::AddBlink(engine::Text* sprite, float OutTime, float InTime, float delayTime) {
    if (!sprite) return nullptr;
    auto* b = sprite->gameObject()->AddComponent<UITextBlink>();
    b->sprite = sprite;
    b->DelayTime = delayTime;
    b->FadeInTime = InTime;
    b->FadeOutTime = OutTime;
    return b;
}

void UITextBlink::RemoveBlink(engine::Text* sprite) { EndFirst(sprite, &UITextBlink::removed_); }

void UITextBlink::Start() {
    // Falls back to a text on the same object. If there is none, Update does nothing and the
    // component stays.
    if (!sprite) sprite = GetComponent<engine::Text>();
    if (!sprite) return;
    StartAlapha = sprite->color.a;
    // The first phase follows the current look: only a text at exactly alpha 0 begins by fading
    // in.
    IsFadeOut = StartAlapha != 0.0f;
    AniTimeLeft = 0.0f;
}

void UITextBlink::Update() {
    engine::Text* text = sprite.get();
    if (!text || removed_) return;
    if (DelayTime > 0.0f) {
        DelayTime -= engine::Time::deltaTime();
        return;
    }
    AniTimeLeft += engine::Time::deltaTime();
    const float phase = IsFadeOut ? FadeOutTime : FadeInTime;
    if (AniTimeLeft >= phase) {
        const float end = IsFadeOut ? MinAlpha : 1.0f;
        SetAlpha(text, end);
        // Time beyond the end of the phase is dropped, so a full cycle lasts slightly longer than
        // the two phase times together.
        AniTimeLeft = 0.0f;
        IsFadeOut = !IsFadeOut;
        StartAlapha = end;
        return;
    }
    const float s = StartAlapha;
    // With MinAlpha 0.2, halfway through a phase gives 0.6 either way: 1 - 0.5 * 0.8 going out,
    // 0.2 + 0.5 * 0.8 coming in.
    const float a = IsFadeOut ? s - AniTimeLeft / phase * (s - MinAlpha) : s + AniTimeLeft * (1.0f - s) / phase;
    // The floor matters when the text started below MinAlpha. Fading in from 0 with a floor of
    // 0.2, it holds 0.2 for the first fifth of the phase.
    SetAlpha(text, std::max(a, MinAlpha));
}

void UITextBlink::Describe(engine::TypeInfo& info) {
    info.Field("IsFadeOut", &UITextBlink::IsFadeOut);
    info.Field("sprite", &UITextBlink::sprite);
    info.Field("DelayTime", &UITextBlink::DelayTime);
    info.Field("FadeInTime", &UITextBlink::FadeInTime);
    info.Field("FadeOutTime", &UITextBlink::FadeOutTime);
    info.Field("MinAlpha", &UITextBlink::MinAlpha);
    info.Field("AniTimeLeft", &UITextBlink::AniTimeLeft);
    info.Field("StartAlapha", &UITextBlink::StartAlapha);
}

// ---- TextColorSetting

engine::Color TextColorSetting::GetColorByNum(int num) const {
    if (num == 1) return color1;
    if (num == 2) return color2;
    // Checking num first keeps the cast from seeing a negative value. A list of four serves 3 to 5
    // from indices 1 to 3; other numbers, including zero and negatives, give black.
    if (num >= 3 && static_cast<size_t>(num - 2) < colorList.size()) return colorList[static_cast<size_t>(num - 2)];
    return engine::Color::black();
}

void TextColorSetting::Describe(engine::TypeInfo& info) {
    info.Field("color1", &TextColorSetting::color1);
    info.Field("color2", &TextColorSetting::color2);
    info.Field("colorList", &TextColorSetting::colorList);
}
