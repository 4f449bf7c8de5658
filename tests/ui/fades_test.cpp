/*
 * Drives image, text and sprite fades and a text blink one frame at a time in a test world, and
 * compares the alpha after each step with values worked out by hand. The fixture owns the world
 * and registers the UI types; a test then creates an object, gives it a graphic, attaches a fade
 * and steps. Because a frame is 0.125 s, a 0.5 s fade takes four frames, and the expected lists
 * follow from that. The colour lookup test at the end works on a plain settings object and needs
 * no world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/test_world.h"
#include "ui/fades.h"
#include "ui/register_types.h"

using engine::SceneObject;

namespace {

// Frames of 0.125 s: every step below is exact in floats.
class Fades : public ::testing::Test {
protected:
    // The world is built in the initialiser list, so it already exists when the types are
    // registered; both come before a test body adds its first component.
    Fades() : world_(std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.125f, 0.125f})) {
        RegisterUiKitTypes();
    }
    engine::testing::TestWorld& w() { return *world_; }
    /// Alpha after each of `frames` steps.
    template <class G>
    std::vector<float> Track(G* g, int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            // Stepping comes before reading, so entry 0 is the alpha after one frame. The value
            // written at the moment a fade is added never shows up in the result and has to be
            // checked before this call.
            w().Step();
            out.push_back(g->color.a);
        }
        return out;
    }
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(Fades, ImageFadeInStartsTransparentAndRisesToStartAlphaStayingActive) {
    SceneObject* o = w().Create("logo");
    auto* img = o->AddComponent<engine::Image>();
    img->color = engine::Color(0.3f, 0.6f, 0.9f, 1.0f);
    UIImageFade* f = UIImageFade::AddFadeIn(img, 0.5f, 0.0f);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(img->color.a, 0.0f);  // written at once
    // Alpha is t / 0.5, so the first frame gives 0.125 / 0.5 = 0.25 and the fourth reaches 1. The
    // fifth frame shows that the end value holds once the fade is over.
    EXPECT_EQ(Track(img, 5), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_TRUE(o->activeSelf());
    // A finished fade takes its own component off the object, while the object stays active.
    EXPECT_EQ(o->GetComponent<UIImageFade>(), nullptr);
    // Only alpha is animated.
    EXPECT_FLOAT_EQ(img->color.r, 0.3f);
    EXPECT_FLOAT_EQ(img->color.b, 0.9f);
}

TEST_F(Fades, ImageFadeUsesItsOwnStartAlphaNotTheImages) {
    SceneObject* o = w().Create("logo");
    auto* img = o->AddComponent<engine::Image>();
    UIImageFade* f = UIImageFade::AddFadeIn(img, 0.5f, 0.0f);
    // Set after the fade was added but before the first step, which is early enough: the end value
    // is read while the fade runs.
    f->StartAlapha = 0.5f;
    // The same time ratio scaled by 0.5: 0.25 * 0.5 = 0.125 on the first frame, ending at 0.5 and
    // not at the image's own alpha.
    EXPECT_EQ(Track(img, 4), (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
}

TEST_F(Fades, ImageFadeOutHoldsForTheDelayThenDeactivates) {
    SceneObject* o = w().Create("logo");
    auto* img = o->AddComponent<engine::Image>();
    // This value is overwritten at once, since an image fade-out starts from the fade's own start
    // alpha of 1.
    img->color.a = 0.3f;
    UIImageFade::AddFadeOut(img, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(img->color.a, 1.0f);
    // Two frames of delay, then 0.75, 0.5, 0.25, 0.
    EXPECT_EQ(Track(img, 6), (std::vector<float>{1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
    // The delay of 0.25 s and the fade of 0.5 s make six frames, and the object is already
    // inactive after the sixth.
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(Fades, ImageFadeIsOnePerObjectAndKeepsElapsedTime) {
    SceneObject* o = w().Create("logo");
    auto* img = o->AddComponent<engine::Image>();
    UIImageFade* a = UIImageFade::AddFadeIn(img, 0.5f, 0.0f);
    w().Step(2);  // t = 0.25
    UIImageFade* b = UIImageFade::AddFadeIn(img, 0.5f, 0.0f);
    // A second add hands back the component that is already there. It writes alpha 0 again but
    // leaves the clock alone, so alpha jumps back up on the next frame; a restarted clock would
    // give 0.25 and 0.5 below.
    EXPECT_EQ(a, b);
    EXPECT_EQ(o->GetComponents<UIImageFade>().size(), 1u);
    EXPECT_FLOAT_EQ(img->color.a, 0.0f);
    // Elapsed time kept: the next frame is t = 0.375.
    EXPECT_EQ(Track(img, 2), (std::vector<float>{0.75f, 1.0f}));
}

TEST_F(Fades, TextFadeInRisesFromTheTextsAlphaAndStaysVisible) {
    SceneObject* o = w().Create("label");
    auto* t = o->AddComponent<engine::Text>();
    t->color.a = 0.4f;
    UITextFade::AddFadeIn(t, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(t->color.a, 0.4f);  // nothing written when added
    auto a = Track(t, 5);
    // The rise covers only what is missing: 0.4 + 0.6 * 0.25 = 0.55, then 0.15 more per frame.
    // Neither 0.4 nor 0.6 is exact in binary, hence the tolerance.
    EXPECT_NEAR(a[0], 0.55f, 1e-6);
    EXPECT_NEAR(a[1], 0.7f, 1e-6);
    EXPECT_NEAR(a[2], 0.85f, 1e-6);
    EXPECT_FLOAT_EQ(a[3], 1.0f);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(o->GetComponents<UITextFade>().empty());
}

TEST_F(Fades, TextFadeOutDeactivatesSpriteFadeOutDoesNot) {
    SceneObject* to = w().Create("label");
    auto* t = to->AddComponent<engine::Text>();
    UITextFade::AddFadeOut(t, 0.25f, 0.0f);
    SceneObject* so = w().Create("coin");
    auto* s = so->AddComponent<engine::SpriteRenderer>();
    s->color.a = 0.8f;
    SpriteFade::AddFadeOut(s, 0.25f);
    w().Step();
    EXPECT_FLOAT_EQ(t->color.a, 0.5f);
    EXPECT_FLOAT_EQ(s->color.a, 0.4f);  // from the sprite's own 0.8
    // The second frame completes both 0.25 s fades; the third is a spare one past the end.
    w().Step(2);
    EXPECT_FLOAT_EQ(t->color.a, 0.0f);
    EXPECT_FLOAT_EQ(s->color.a, 0.0f);
    // The two kinds end differently: a finished text fade-out hides its object, a finished sprite
    // fade-out only removes its component.
    EXPECT_FALSE(to->activeSelf());
    EXPECT_TRUE(so->activeSelf());
    EXPECT_TRUE(so->GetComponents<SpriteFade>().empty());
}

TEST_F(Fades, RemoveStopsWithoutTouchingAlpha) {
    SceneObject* o = w().Create("label");
    auto* t = o->AddComponent<engine::Text>();
    auto* img = o->AddComponent<engine::Image>();
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    UITextFade::AddFadeOut(t, 0.5f, 0.0f);
    UIImageFade* f = UIImageFade::AddFadeIn(img, 0.5f, 0.0f);
    SpriteFade::AddFadeOut(s, 0.5f);
    w().Step();
    UITextFade::RemoveFade(t);
    // The image version takes the fade itself, while the text and sprite versions take the
    // graphic.
    UIImageFade::RemoveFade(f);
    SpriteFade::RemoveFade(s);
    // Only three more frames would finish these fades, so six would expose one that is still
    // running: alpha would reach its end value, and the text fade-out would switch the object off.
    // The values below are those of t = 0.125.
    w().Step(6);
    EXPECT_FLOAT_EQ(t->color.a, 0.75f);
    EXPECT_FLOAT_EQ(img->color.a, 0.25f);
    EXPECT_FLOAT_EQ(s->color.a, 0.75f);
    EXPECT_TRUE(o->activeSelf());
}

TEST_F(Fades, FadeWithoutElementRemovesItselfOnItsFirstFrame) {
    SceneObject* io = w().Create("image-less");
    // Added directly and not through the static functions, so no graphic is ever assigned to the
    // fade.
    io->AddComponent<UIImageFade>();
    SceneObject* to = w().Create("text-less");
    to->AddComponent<UITextFade>();
    SceneObject* so = w().Create("sprite-less");
    so->AddComponent<SpriteFade>();
    w().Step(2);
    EXPECT_EQ(io->GetComponent<UIImageFade>(), nullptr);
    EXPECT_EQ(to->GetComponent<UITextFade>(), nullptr);
    EXPECT_EQ(so->GetComponent<SpriteFade>(), nullptr);
    // Out is the default direction: the UI fades hide their object.
    EXPECT_FALSE(io->activeSelf());
    EXPECT_FALSE(to->activeSelf());
    EXPECT_TRUE(so->activeSelf());
}

TEST_F(Fades, BlinkWaitsThenPulsesBetweenOneAndMinimumForever) {
    SceneObject* o = w().Create("tap");
    auto* t = o->AddComponent<engine::Text>();
    UITextBlink::AddBlink(t, 0.5f, 0.5f, 1.25f);
    // 1.25 s / 0.125 s = 10 frames in which alpha has to stay at 1.
    auto a = Track(t, 10);  // ten frames of delay
    for (float v : a) EXPECT_FLOAT_EQ(v, 1.0f);
    // Down: 1 - t/0.5 * 0.8, ending at 0.2; up: 0.2 + t * 0.8 / 0.5, ending at 1.
    const std::vector<float> cycle{0.8f, 0.6f, 0.4f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    // One cycle is 0.5 s down and 0.5 s up, eight frames. Repeating it shows that the blink does
    // not stop and that no error builds up between cycles.
    for (int round = 0; round < 3; ++round) {
        auto got = Track(t, 8);
        for (size_t i = 0; i < cycle.size(); ++i) EXPECT_NEAR(got[i], cycle[i], 1e-5) << round << ":" << i;
    }
    EXPECT_NE(o->GetComponent<UITextBlink>(), nullptr);
    UITextBlink::RemoveBlink(t);
    w().Step(3);
    EXPECT_EQ(o->GetComponent<UITextBlink>(), nullptr);
    // The third cycle ended at 1, and removal leaves alpha there. A blink still running would be
    // down at 0.4 after three frames.
    EXPECT_NEAR(t->color.a, 1.0f, 1e-5);
}

TEST_F(Fades, BlinkDefaultsAndTransparentTextStartsWithFadeIn) {
    SceneObject* o = w().Create("tap");
    auto* t = o->AddComponent<engine::Text>();
    t->color.a = 0.0f;
    auto* b = o->AddComponent<UITextBlink>();  // as placed in a scene: no text set
    EXPECT_FLOAT_EQ(b->DelayTime, 1.2f);
    EXPECT_FLOAT_EQ(b->FadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(b->FadeOutTime, 0.5f);
    EXPECT_FLOAT_EQ(b->MinAlpha, 0.2f);
    // Without a delay the first step already belongs to the fade, and a text at alpha 0 starts by
    // fading in.
    b->DelayTime = 0.0f;
    w().Step();
    EXPECT_FALSE(b->IsFadeOut);
    // Never below the minimum, even from 0: 0 + 0.125 * 1 / 0.5 = 0.25 (above 0.2).
    EXPECT_NEAR(t->color.a, 0.25f, 1e-6);
    // Alpha is worked out again from the elapsed 0.25 s and not added to the current value, so a
    // longer fade time can make it drop, here from 0.25 to the minimum.
    b->FadeInTime = 4.0f;
    w().Step();  // 0 + 0.25 / 4 = 0.0625, held at 0.2
    EXPECT_NEAR(t->color.a, 0.2f, 1e-6);
}

TEST(TextColors, ByNumber) {
    TextColorSetting s;
    s.color1 = engine::Color(1, 0, 0, 1);
    s.color2 = engine::Color(0, 1, 0, 1);
    // Entry 0 is blue and entry 1 is yellow. Number 3 maps to entry 1, so the list needs two
    // entries for it to have a colour here.
    s.colorList = {engine::Color(0, 0, 1, 1), engine::Color(1, 1, 0, 1)};
    struct Case {
        int num;
        engine::Color want;
    };
    // Numbers 1 to 3 select a colour; zero, negative and larger numbers fall back to black.
    const Case cases[] = {{1, s.color1},          {2, s.color2},          {3, s.colorList[1]},
                          {4, engine::Color::black()}, {0, engine::Color::black()}, {-1, engine::Color::black()},
                          {100, engine::Color::black()}};
    for (const Case& c : cases) {
        engine::Color got = s.GetColorByNum(c.num);
        EXPECT_EQ(got.r, c.want.r) << c.num;
        EXPECT_EQ(got.g, c.want.g) << c.num;
        EXPECT_EQ(got.b, c.want.b) << c.num;
        EXPECT_EQ(got.a, c.want.a) << c.num;
    }
    EXPECT_EQ(s.color3().b, 0.0f);  // entry 0 (blue) is never returned
    EXPECT_EQ(s.color3().g, 1.0f);
}

}  // namespace
