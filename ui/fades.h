#pragma once
// Alpha animations of one visual element: a UI image, a UI text or a 2D
// sprite fades in or out (after a delay for the UI ones) and the component
// removes itself when done. Only alpha is written; the element keeps its
// red, green and blue.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

/// One per object: adding again reuses it (and its elapsed time). Starts from
/// `StartAlapha`, not from the image's alpha; a fade-in goes from 0 up to it.
class UIImageFade : public engine::Behaviour {
public:
    bool IsFadeOut = true;
    engine::Ref<engine::Image> sprite;
    float DelayTime = 1.2f;
    float AniTime = 0.5f;
    float AniTimeLeft = 0.0f;
    float StartAlapha = 1.0f;

    /// Makes the image transparent now and fades it in after `delayTime`.
    static UIImageFade* AddFadeIn(engine::Image* sprite, float time, float delayTime);
    /// Makes the image opaque now, fades it out after `delayTime`, then hides its object.
    static void AddFadeOut(engine::Image* sprite, float time, float delayTime);
    /// Destroys the fade without touching the alpha.
    static void RemoveFade(UIImageFade* sprite);

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    static UIImageFade* Attach(engine::Image* sprite, bool fadeOut, float time, float delayTime);
    void Finish();
    bool done_ = false;
};

/// Starts from the text's alpha on its first frame; a fade-in rises from there to 1.
class UITextFade : public engine::Behaviour {
public:
    bool IsFadeOut = true;
    engine::Ref<engine::Text> sprite;
    float DelayTime = 1.2f;
    float AniTime = 0.5f;
    float AniTimeLeft = 0.0f;
    float StartAlapha = 1.0f;

    static void AddFadeIn(engine::Text* sprite, float time, float delayTime);
    static void AddFadeOut(engine::Text* sprite, float time, float delayTime);
    /// Destroys the first text fade on the text's object, if any.
    static void RemoveFade(engine::Text* sprite);

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Finish();
    bool done_ = false;
};

/// No delay, and the sprite stays active after a fade-out (only invisible).
class SpriteFade : public engine::Behaviour {
public:
    bool IsFadeOut = true;
    engine::Ref<engine::SpriteRenderer> sprite;
    float AniTime = 0.5f;
    float AniTimeLeft = 0.0f;
    float StartAlapha = 1.0f;

    static void AddFadeIn(engine::SpriteRenderer* sprite, float time);
    static void AddFadeOut(engine::SpriteRenderer* sprite, float time);
    static void RemoveFade(engine::SpriteRenderer* sprite);

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Finish();
    bool done_ = false;
};

/// Pulses a text between its alpha and `MinAlpha` without end, until removed.
class UITextBlink : public engine::Behaviour {
public:
    /// The current phase.
    bool IsFadeOut = true;
    engine::Ref<engine::Text> sprite;
    float DelayTime = 1.2f;
    float FadeInTime = 0.5f;
    float FadeOutTime = 0.5f;
    float MinAlpha = 0.2f;
    /// Time elapsed in the current phase.
    float AniTimeLeft = 0.0f;
    /// Alpha at the start of the current phase.
    float StartAlapha = 1.0f;

    static UITextBlink* AddBlink(engine::Text* sprite, float OutTime, float InTime, float delayTime);
    static void RemoveBlink(engine::Text* sprite);

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool removed_ = false;
};

/// Text colours by number, set in the scene.
class TextColorSetting : public engine::Behaviour {
public:
    engine::Color color1 = engine::Color::white();
    engine::Color color2 = engine::Color::white();
    std::vector<engine::Color> colorList;

    /// 1: `color1`, 2: `color2`, from 3 on: `colorList[num - 2]` (entry 0 is
    /// never returned); anything else, or past the list: opaque black.
    [[nodiscard]] engine::Color GetColorByNum(int num) const;
    [[nodiscard]] engine::Color color3() const { return GetColorByNum(3); }
    [[nodiscard]] engine::Color color4() const { return GetColorByNum(4); }
    [[nodiscard]] engine::Color color5() const { return GetColorByNum(5); }

    static void Describe(engine::TypeInfo& info);
};
