// The post effects on the OpenGL backend in a small offscreen window: the
// bloom lights up the surroundings of a bright square and leaves a dark
// picture as it is, the ripple bends a checkerboard only on its ring and the
// ring moves out with time, and effects without a usable shader pass the
// camera's picture through pixel for pixel. Skips where no GL 3.3 context can be made.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"
#include "fx/bloom_effect.h"
#include "fx/full_screen_wave_effect.h"

namespace {

using engine::Color;
using engine::Color32;

constexpr int kSize = 64;

// The software rasteriser's worker threads are not instrumented, and
// ThreadSanitizer reports races inside the driver itself: these tests run in
// the other builds only.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

class PostEffectsGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (kUnderThreadSanitizer) return;
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::SdlPlatformOptions o;
        o.width = kSize;
        o.height = kSize;
        o.fitToDisplay = false;
        o.vsync = false;
        window_ = engine::SdlPlatform::Create(o).release();
    }
    static void TearDownTestSuite() {
        if (kUnderThreadSanitizer) return;
        delete window_;
        window_ = nullptr;
        if (oldDriver_) {
            setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    void SetUp() override {
        if (kUnderThreadSanitizer) GTEST_SKIP() << "the GL driver's threads are not instrumented for ThreadSanitizer";
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
        world_ = std::make_unique<engine::testing::TestWorld>();
        backend_ = std::make_shared<engine::GlRenderBackend>();
        render_ = world_->engine().SetService(std::make_shared<engine::RenderWorld>(backend_));
        render_->screenWidth = kSize;
        render_->screenHeight = kSize;
        engine::Screen::SetResolution(kSize, kSize);
    }
    void TearDown() override {
        if (!window_) return;
        const GLenum err = glGetError();
        EXPECT_EQ(err, static_cast<GLenum>(GL_NO_ERROR)) << "OpenGL error 0x" << std::hex << err;
        materials_.clear();
        render_ = nullptr;
        world_.reset();
        backend_.reset();
    }

    /// An orthographic camera showing 10 x 10 units over the whole target.
    engine::Camera* MakeCamera(Color background) {
        engine::SceneObject* o = world_->Create("cam");
        o->transform()->SetPosition({0, 0, -5});
        auto* cam = o->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5.0f;
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    void Square(float side, Color color) {
        materials_.push_back(std::make_unique<engine::Material>(engine::Shader::Find("Unlit/Color")));
        materials_.back()->SetColor(color);
        engine::SceneObject* o = world_->Create("square");
        o->transform()->SetLocalScale({side, side, 0.1f});
        o->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Primitive(engine::PrimitiveType::Cube);
        o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials_.back().get());
    }
    std::vector<Color32> Read(engine::RenderTexture* target = nullptr, int size = kSize) {
        std::vector<Color32> px;
        EXPECT_TRUE(backend_->ReadPixels(target, {0, 0, size, size}, px));
        return px;
    }
    static int Brightness(Color32 c) { return c.r + c.g + c.b; }
    static bool Same(Color32 a, Color32 b, int tol = 2) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    static engine::SdlPlatform* window_;
    static std::optional<std::string> oldDriver_;
    std::unique_ptr<engine::testing::TestWorld> world_;
    std::shared_ptr<engine::GlRenderBackend> backend_;
    engine::RenderWorld* render_ = nullptr;
    std::vector<std::unique_ptr<engine::Material>> materials_;
};

engine::SdlPlatform* PostEffectsGl::window_ = nullptr;
std::optional<std::string> PostEffectsGl::oldDriver_;

TEST_F(PostEffectsGl, BloomBrightensABrightSquaresSurroundingsAndLeavesADarkPictureDark) {
    engine::Camera* cam = MakeCamera(Color(0.1f, 0.1f, 0.1f, 1));
    Square(2.0f, Color::white());  // 2 of 10 units: about 13 px in the middle
    world_->Step();
    const std::vector<Color32> plain = Read();
    auto* bloom = cam->gameObject()->AddComponent<BloomEffect>();
    bloom->shader = engine::Shader::Find("PostEffect/Bloom");
    bloom->samplerScale = 2;
    bloom->bloomFactor = 1.0f;
    world_->Step();
    const std::vector<Color32> glowing = Read();
    auto at = [](const std::vector<Color32>& px, int x, int y) { return px[static_cast<size_t>(y * kSize + x)]; };
    // Just outside the square on all four sides, and not out in the corners.
    const int c = kSize / 2, edge = 8;
    for (auto [x, y] : {std::pair{c + edge, c}, std::pair{c - edge - 1, c}, std::pair{c, c + edge}, std::pair{c, c - edge - 1}}) {
        EXPECT_GT(Brightness(at(glowing, x, y)), Brightness(at(plain, x, y)) + 30) << x << "," << y;
    }
    EXPECT_TRUE(Same(at(glowing, 2, 2), at(plain, 2, 2))) << "far corners stay as they were";
    EXPECT_TRUE(Same(at(glowing, c, c), Color32(255, 255, 255, 255)));

    // A picture with nothing above the threshold comes out as it went in.
    engine::DestroyImmediate(engine::Find("square"));
    world_->Step();
    for (const Color32& p : Read())
        ASSERT_TRUE(Same(p, Color32(Color(0.1f, 0.1f, 0.1f, 1)))) << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

TEST_F(PostEffectsGl, RippleBendsTheCheckerboardOnItsRingOnlyAndTheRingMovesOut) {
    engine::Texture2D board(kSize, kSize, engine::TextureFormat::RGBA32, false);
    board.filterMode = engine::FilterMode::Point;
    std::vector<Color> px(static_cast<size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            px[static_cast<size_t>(y * kSize + x)] = ((x / 2 + y / 2) % 2) ? Color::white() : Color::black();
    board.SetPixels(px);
    board.Apply();
    engine::RenderTexture src(kSize, kSize, 0), dst(kSize, kSize, 0);
    src.filterMode = engine::FilterMode::Point;
    engine::Graphics::Blit(&board, &src);
    const std::vector<Color32> flat = Read(&src);

    engine::SceneObject* o = world_->Create("effects");
    auto* wave = o->AddComponent<FullScreenWaveEffect>();
    wave->shader = engine::Shader::Find("PostEffect/Ripple");
    wave->waveWidth = 0.08f;
    wave->waveSpeed = 0.5f;
    wave->totalFactor = 4.0f;
    wave->WaveStart({kSize * 0.5f, kSize * 0.5f});

    // Which pixels moved, by their distance from the centre in screen units.
    auto bentAt = [&](float secondsAgo, float& inner, float& outer, int& inside, int& outside) {
        wave->waveStartTime = engine::Time::time() - secondsAgo;
        wave->OnRenderImage(&src, &dst);
        const std::vector<Color32> out = Read(&dst);
        const float front = secondsAgo * 0.5f;
        inner = front - wave->waveWidth;
        outer = front + wave->waveWidth;
        inside = outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const size_t i = static_cast<size_t>(y * kSize + x);
                const bool moved = !Same(out[i], flat[i], 8);
                if (d > inner + 0.02f && d < outer - 0.02f) inside += moved ? 1 : 0;
                if (d < inner - 0.02f || d > outer + 0.02f) outside += moved ? 1 : 0;
            }
    };
    float inner = 0, outer = 0;
    int inside = 0, outside = 0;
    bentAt(0.4f, inner, outer, inside, outside);  // front at 0.2 of the screen from the centre
    EXPECT_GT(inside, 40) << "ring " << inner << ".." << outer;
    EXPECT_EQ(outside, 0);
    int insideLater = 0, outsideLater = 0;
    bentAt(0.8f, inner, outer, insideLater, outsideLater);  // front at 0.4: the first ring is clear again
    EXPECT_GT(insideLater, 40);
    EXPECT_EQ(outsideLater, 0);
    EXPECT_GE(inner, 0.3f);

    // No strength: a plain copy.
    wave->totalFactor = 0.0f;
    wave->OnRenderImage(&src, &dst);
    const std::vector<Color32> still = Read(&dst);
    for (size_t i = 0; i < still.size(); ++i)
        ASSERT_TRUE(Same(still[i], flat[i], 0)) << i;
}

TEST_F(PostEffectsGl, EffectsWithoutAUsableShaderPassThePicturePixelForPixel) {
    engine::Camera* cam = MakeCamera(Color(0.2f, 0.3f, 0.6f, 1));
    Square(3.0f, Color(0.9f, 0.8f, 0.1f, 1));
    world_->Step();
    const std::vector<Color32> before = Read();

    auto unsupported = std::make_unique<engine::Shader>();
    unsupported->name = "Test/NotOnThisDevice";
    unsupported->passCount = 3;
    unsupported->supported = false;
    engine::Shader* bad = engine::Shader::Register(std::move(unsupported));
    cam->gameObject()->AddComponent<BloomEffect>()->shader = bad;
    cam->gameObject()->AddComponent<FullScreenWaveEffect>()->shader = bad;
    cam->gameObject()->AddComponent<WaterWaveEffect>();  // none at all
    world_->Step(2);
    const std::vector<Color32> after = Read();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_TRUE(Same(after[i], before[i], 0)) << "pixel " << i;
}

}  // namespace
