// Typed tweens of materials, sprites and UI graphics, and their death with the target.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

struct TypedTweenTest : ::testing::Test {
    testing::TestWorld world;
};

TEST_F(TypedTweenTest, ColourAlphaFadesOfEveryKindMoveOnlyTheAlpha) {
    Material mat(Shader::Find("Unlit/Transparent"));
    mat.SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    SceneObject* o = world.Create("things");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->color = Color(1, 0, 0, 1);
    SceneObject* ui = world.Create("ui");
    auto* image = ui->AddComponent<Image>();
    // The image starts transparent, unlike the rest, so its fade runs upwards.
    image->color = Color(0, 1, 0, 0);
    SceneObject* label = world.Create("label");
    auto* text = label->AddComponent<Text>();
    text->color = Color(0, 0, 1, 1);

    Tweens::DOFade(&mat, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::DOFade(sprite, 0.5f, 1.0f).SetEase(Ease::Linear);
    Tweens::DOFade(image, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::DOFade(text, 0.0f, 2.0f).SetEase(Ease::Linear);
    // The expected alphas follow from each tween's own start, end and length: the sprite goes 1 to
    // 0.5 in 1 s and stands at 0.75, the text 1 to 0 in 2 s and also stands at 0.75.
    world.Step(25);  // 0.5 s
    EXPECT_NEAR(mat.color().a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(mat.color().g, 0.4f);
    EXPECT_NEAR(sprite->color.a, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(sprite->color.r, 1.0f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(image->color.g, 1.0f);
    EXPECT_NEAR(text->color.a, 0.75f, 1e-4f);
    world.Step(25);
    EXPECT_FLOAT_EQ(mat.color().a, 0.0f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    // The text's 2 s fade is halfway here and goes on running during the colour tween below.
    EXPECT_NEAR(text->color.a, 0.5f, 1e-4f);

    Tweens::DOColor(image, Color(1, 1, 1, 1), 0.2f).SetEase(Ease::Linear);
    world.Step(10);
    EXPECT_EQ(image->color, Color(1, 1, 1, 1));
}

TEST_F(TypedTweenTest, MaterialFloatsAndNamedColoursAndMissingProperties) {
    Material rim(Shader::Find("Custom/RimLight"));
    rim.SetFloat("_RimMin", 0.2f);
    Tweens::DOFloat(&rim, "_RimMin", 0.8f, 0.6f).SetEase(Ease::Linear);
    // The test never sets _RimColor, so the checks below rest on the shader's default having red 1
    // and alpha 1.
    Tweens::DOFade(&rim, "_RimColor", 0.0f, 0.6f).SetEase(Ease::Linear);
    world.Step(15);  // 0.3 s
    EXPECT_NEAR(rim.GetFloat("_RimMin"), 0.5f, 1e-4f);
    EXPECT_NEAR(rim.GetColor("_RimColor").a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(rim.GetColor("_RimColor").r, 1.0f);
    world.Step(15);
    EXPECT_FLOAT_EQ(rim.GetFloat("_RimMin"), 0.8f);
    EXPECT_FLOAT_EQ(rim.GetFloat("_RimMax"), 1.0f) << "other properties are left alone";

    // The capture has to exist before the failing call to see its line. A property the shader
    // lacks gives an inactive handle and a log line that names it.
    log::Capture cap;
    EXPECT_FALSE(Tweens::DOFloat(&rim, "_NoSuch", 1.0f, 1.0f).IsActive());
    EXPECT_TRUE(cap.Contains("_NoSuch"));
    Material blit(Shader::Find("Hidden/BlitCopy"));
    EXPECT_FALSE(Tweens::DOFade(&blit, 0.0f, 1.0f).IsActive()) << "no _Color to fade";
    EXPECT_FALSE(Tweens::DOFloat(static_cast<Material*>(nullptr), "_RimMin", 1.0f, 1.0f).IsActive());
    // The cast chooses the overload; a bare nullptr would fit several pointer types.
    EXPECT_FALSE(Tweens::DOFade(static_cast<Image*>(nullptr), 0.0f, 1.0f).IsActive());
}

TEST_F(TypedTweenTest, TweensDieWithTheirMaterialOrComponent) {
    // Held by unique_ptr so that the test can destroy it partway, while its tweens run.
    auto mat = std::make_unique<Material>(Shader::Find("Custom/RimLight"));
    Tween matFloat = Tweens::DOFloat(mat.get(), "_RimMin", 1.0f, 1.0f);
    Tween matFade = Tweens::DOFade(mat.get(), 0.0f, 1.0f);
    SceneObject* o = world.Create("sprite");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    Tween spriteFade = Tweens::DOFade(sprite, 0.0f, 1.0f);
    SceneObject* ui = world.Create("ui");
    auto* image = ui->AddComponent<Image>();
    Tween imageFade = Tweens::DOFade(image, 0.0f, 1.0f);
    world.Step(5);
    // The count includes both tweens of the material: two tweens on one target live side by side.
    EXPECT_EQ(Tweens::TotalActiveTweens(), 4);
    EXPECT_TRUE(Tweens::IsTweening(mat.get()));
    EXPECT_TRUE(Tweens::IsTweening(sprite));

    mat.reset();  // the material goes: both of its tweens die without touching it
    // The sprite component goes at once while its object stays. The image is left alone as a
    // control: its fade must outlive the other three.
    Engine::Get().DestroyImmediate(sprite);
    world.Step();
    EXPECT_FALSE(matFloat.IsActive());
    EXPECT_FALSE(matFade.IsActive());
    EXPECT_FALSE(spriteFade.IsActive());
    EXPECT_TRUE(imageFade.IsActive());
    // A component destroyed with its object, at the frame's destruction.
    Engine::Get().Destroy(ui);
    // Destroy is deferred to the end of a frame, so the image's fade may run once more before it
    // dies; the second step comes after that.
    world.Step(2);
    EXPECT_FALSE(imageFade.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

}  // namespace
}  // namespace engine
