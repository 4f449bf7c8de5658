/*
 * Checks how images are stored, saved, cut into sprites and pooled as render targets. Textures
 * count rows from the bottom while PNG files start at the top, so loading and saving both have to
 * flip, and several tests use one colour per row to show it. The encoding and atlas tests work on
 * plain objects, while the camera, sprite and pool tests create a TestWorld first. Refused input
 * is recognised by a false or null result together with a captured log line or an error string.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

// Copies by length, so the zero bytes inside a PNG do not cut the string short.
std::string AsString(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

TEST(Texture2D, PngRoundTripKeepsBottomRowAtYZero) {
    // A 4 x 3 picture: bottom row red, middle row green, top row blue.
    Texture2D t(4, 3);
    for (int x = 0; x < 4; ++x) {
        t.SetPixel(x, 0, Color::red());
        t.SetPixel(x, 1, Color::green());
        t.SetPixel(x, 2, Color::blue());
    }
    t.SetPixel(3, 1, Color(1, 1, 0, 0.5f));
    t.Apply();
    auto png = t.EncodeToPNG();
    // A PNG file opens with an eight-byte signature whose second byte is the letter P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Texture2D back;
    ASSERT_TRUE(back.LoadImage(AsString(png)));
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.GetPixel(0, 0), Color::red());
    EXPECT_EQ(back.GetPixel(2, 1), Color::green());
    EXPECT_EQ(back.GetPixel(1, 2), Color::blue());
    // Index 1 * 4 + 3 = 7 is the pixel at x = 3, y = 1. Its alpha of 0.5 becomes 127.5 on the byte
    // scale and is stored as 128.
    Color32 half = back.GetPixels32()[static_cast<size_t>(1 * 4 + 3)];
    EXPECT_EQ(half, Color32(255, 255, 0, 128));
    // GetPixels runs row by row from the bottom.
    auto all = back.GetPixels();
    EXPECT_EQ(all.front(), Color::red());
    EXPECT_EQ(all.back(), Color::blue());
    // Outside coordinates clamp (wrap mode Clamp) or repeat.
    back.wrapMode = TextureWrapMode::Clamp;
    // Clamping turns (-5, 99) into (0, 2), in the blue top row.
    EXPECT_EQ(back.GetPixel(-5, 99), Color::blue());
    back.wrapMode = TextureWrapMode::Repeat;
    // Repeating turns (4, 3) into (0, 0), since the picture is 4 wide and 3 high.
    EXPECT_EQ(back.GetPixel(4, 3), Color::red());
}

// A round trip alone would also pass if saving and loading both forgot to flip. Building the file
// without EncodeToPNG pins down the direction of loading by itself.
TEST(Texture2D, FileRowsFromTheTopBecomeRowsFromTheBottom) {
    // Written with the PNG writer directly: the file's first row is the top of the picture.
    const uint8_t rgb[2 * 3 * 3] = {255, 0,   0,   255, 0,   0,     // top row: red
                                    0,   255, 0,   0,   255, 0,     // middle: green
                                    0,   0,   255, 0,   0,   255};  // bottom: blue
    std::string png;
    // The writer hands its output to the callback, which appends it to the string passed as
    // context. The numbers are width 2, height 3, 3 channels and a stride of 2 * 3 = 6 bytes per
    // row.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &png, 2, 3, 3, rgb, 2 * 3);
    Texture2D t;
    ASSERT_TRUE(t.LoadImage(png));
    EXPECT_EQ(t.GetPixel(1, 0), Color::blue());
    EXPECT_EQ(t.GetPixel(0, t.height() / 2), Color::green());
    EXPECT_EQ(t.GetPixel(0, 2), Color::red());
}

TEST(Texture2D, BrokenImageIsRefusedAndKeepsPixels) {
    Texture2D t(2, 2);
    t.SetPixel(0, 0, Color::white());
    // The capture has to exist before the failing call, or the message would be missed.
    log::Capture cap;
    EXPECT_FALSE(t.LoadImage("not a png at all"));
    EXPECT_TRUE(cap.Contains("LoadImage"));
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.GetPixel(0, 0), Color::white());
    EXPECT_TRUE(Texture2D().EncodeToPNG().empty());
}

TEST(Texture2D, Rgb24DropsAlpha) {
    Texture2D t(1, 1, TextureFormat::RGB24);
    t.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.1f));
    EXPECT_FLOAT_EQ(t.GetPixel(0, 0).a, 1.0f);
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(AsString(t.EncodeToPNG())));
    // The target was default constructed, so its format comes from the file, which has no alpha
    // channel.
    EXPECT_EQ(back.format(), TextureFormat::RGB24);
}

TEST(Texture2D, ReadPixelsCopiesTheClearedScreenAndBlits) {
    TestWorld w;
    auto* cam = w.Create("Cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1, 1);
    // A frame must be drawn first, because ReadPixels copies what the current target already
    // holds.
    w.Step();
    Texture2D shot(10, 10, TextureFormat::RGB24);
    // The source area is 20 x 20 but the texture only 10 x 10, so the copy is also limited by its
    // destination. Pixel (9, 9) is the last one that fits.
    shot.ReadPixels(Rect(700, 1270, 20, 20), 0, 0);  // half outside: only 10 x 10... of it lies inside
    EXPECT_EQ(shot.GetPixel(5, 5), Color::blue());
    EXPECT_EQ(shot.GetPixel(9, 9), Color::blue());

    // A blit of a texture into a render texture, read back through the active target.
    Texture2D src(2, 2);
    src.SetPixel(0, 0, Color::red());
    src.SetPixel(1, 0, Color::green());
    src.SetPixel(0, 1, Color::white());
    src.SetPixel(1, 1, Color::black());
    RenderTexture rt(4, 4);
    // The blit leaves its destination active, and the ReadPixels below depends on that. Each
    // source texel covers a 2 x 2 block of the target, so the corners show which texel went where.
    Graphics::Blit(&src, &rt);
    EXPECT_EQ(RenderTexture::active(), &rt);
    Texture2D copy(4, 4);
    copy.ReadPixels(Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(copy.GetPixel(0, 0), Color::red());
    EXPECT_EQ(copy.GetPixel(3, 0), Color::green());
    EXPECT_EQ(copy.GetPixel(0, 3), Color::white());
    // The render texture is a local, so it must not stay active once this test ends.
    RenderTexture::SetActive(nullptr);
}

TEST(Sprite, CreateAndWholeImageSprites) {
    TestWorld w;
    Texture2D t(200, 100);
    Sprite* s = Sprite::Create(&t, Rect(0, 0, 200, 100), {0.5f, 0.5f}, 100.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture(), &t);
    // The pivot is given as a fraction of the rect but reported in pixels: 0.5 * 200 = 100 and 0.5
    // * 100 = 50. At 100 pixels per unit the sprite measures 2 x 1 units.
    EXPECT_EQ(s->pivot(), Vector2(100, 50));
    EXPECT_EQ(s->bounds().size(), Vector3(2, 1, 0));
    EXPECT_EQ(s->bounds().center, Vector3(0, 0, 0));
    Sprite* corner = Sprite::Create(&t, Rect(100, 0, 100, 100), {0, 0}, 50.0f);
    ASSERT_NE(corner, nullptr);
    // The rect is 100 / 50 = 2 units on each side, and a pivot at its lower left corner puts the
    // centre at (1, 1). The uvs hold the lower corner, then the upper one: 100 / 200 = 0.5 up to
    // 1.
    EXPECT_EQ(corner->bounds().center, Vector3(1, 1, 0));
    EXPECT_EQ(corner->uvRect(), Vector4(0.5f, 0, 1, 1));
    log::Capture cap;
    // This rect would end at x = 150 + 100 = 250, past the width of 200.
    EXPECT_EQ(Sprite::Create(&t, Rect(150, 0, 100, 100)), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_TRUE(cap.Contains("outside the texture"));
}

TEST(SpriteAtlas, JsonNamesSpritesInOneTexture) {
    Texture2D tex(64, 32);
    std::string err;
    auto loader = [&](const std::string& p) { return p == "ui/icons" ? &tex : nullptr; };
    auto atlas = SpriteAtlas::FromJson(R"({"kind": "atlas", "texture": "ui/icons",
        "sprites": [{"name": "coin", "rect": [0, 0, 32, 32]}, {"name": "gem_0", "rect": [32, 0, 32, 32], "pivot": [0, 0]}]})",
                                       loader, err);
    ASSERT_NE(atlas, nullptr) << err;
    EXPECT_EQ(atlas->spriteCount(), 2);
    ASSERT_NE(atlas->GetSprite("gem_0"), nullptr);
    EXPECT_EQ(atlas->GetSprite("gem_0")->rect().x, 32.0f);
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
    // In order: a texture the loader does not find, a rect ending at 60 + 32 = 92 in a 64 wide
    // texture, a repeated name, no sprite list, and a root that is not an object.
    const char* bad[] = {
        R"({"texture": "ui/none", "sprites": []})",
        R"({"texture": "ui/icons", "sprites": [{"name": "a", "rect": [60, 0, 32, 32]}]})",
        R"({"texture": "ui/icons", "sprites": [{"name": "a", "rect": [0, 0, 1, 1]}, {"name": "a", "rect": [0, 0, 1, 1]}]})",
        R"({"texture": "ui/icons"})", "[1, 2]"};
    log::Capture quiet;
    for (const char* b : bad) {
        // Cleared each time so that every bad input has to produce its own message.
        err.clear();
        EXPECT_EQ(SpriteAtlas::FromJson(b, loader, err), nullptr) << b;
        EXPECT_FALSE(err.empty());
    }
}

TEST(RenderTexture, TemporaryPoolReusesAndFreesIdleTextures) {
    TestWorld w;
    RenderWorld* rw = RenderWorld::Current();
    RenderTexture* a = RenderTexture::GetTemporary(64, 64);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture* b = RenderTexture::GetTemporary(64, 64);
    EXPECT_EQ(a, b);
    // The first texture is still lent out under b, so an equal request must get a different one.
    RenderTexture* c = RenderTexture::GetTemporary(64, 64);
    EXPECT_NE(b, c);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(c);
    // Released textures still count, because the pool keeps them for reuse until they have been
    // idle for some frames. After the steps below, a, b and c must not be used.
    EXPECT_EQ(rw->temporaryCount(), 2);
    w.Step(20);
    EXPECT_EQ(rw->temporaryCount(), 0);
    log::Capture cap;
    RenderTexture own(8, 8);
    RenderTexture::ReleaseTemporary(&own);
    EXPECT_TRUE(cap.Contains("did not come from GetTemporary"));
}

}  // namespace
}  // namespace engine
