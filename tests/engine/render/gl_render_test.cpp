// The OpenGL backend on a small offscreen window (SDL's offscreen driver:
// EGL, no X server): what lands in the pixels for known scenes, the
// post-effect passes, re-uploads on change, and draw calls that stay flat
// as identical objects multiply. Skips when no GL 3.3 context can be made.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/gl_shadows.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_lighting.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

constexpr int kSize = 64;

class GlRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An offscreen context works without a display (CI); the old value comes back afterwards.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlPlatformOptions o;
        o.width = kSize;
        o.height = kSize;
        o.fitToDisplay = false;
        o.vsync = false;
        window_ = SdlPlatform::Create(o).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        if (oldDriver_) {
            setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
        world_ = std::make_unique<testing::TestWorld>();
        // Exact pixel counts need edges without multisampling; the tests of the look switch it on.
        GlRenderOptions o;
        o.msaaSamples = o.softwareMsaaSamples = 0;
        backend_ = std::make_shared<GlRenderBackend>(o);
        render_ = world_->engine().SetService(std::make_shared<RenderWorld>(backend_));
        render_->screenWidth = kSize;
        render_->screenHeight = kSize;
    }
    void TearDown() override {
        if (!window_) return;
        const GLenum err = glGetError();
        EXPECT_EQ(err, static_cast<GLenum>(GL_NO_ERROR)) << "OpenGL error 0x" << std::hex << err;
        render_ = nullptr;
        world_.reset();  // GL objects go while the context is still there
        backend_.reset();
    }

    Camera* MakeCamera(Color background = Color::black()) {
        SceneObject* o = world_->Create("cam");
        o->transform()->SetPosition({0, 0, -5});
        auto* cam = o->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    Material* MakeMaterial(const std::string& shader, Color color) {
        materials_.push_back(std::make_unique<Material>(Shader::Find(shader)));
        materials_.back()->SetColor(color);
        return materials_.back().get();
    }
    MeshRenderer* MakeMesh(PrimitiveType type, Material* m, Vector3 pos = {},
                           Vector3 scale = Vector3::one()) {
        SceneObject* o = world_->Create("mesh");
        o->transform()->SetPosition(pos);
        o->transform()->SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(type);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }
    /// A red point light of intensity 2 at `pos`.
    Light* MakeRedPointLight(Vector3 pos, float range) {
        SceneObject* bulb = world_->Create("bulb");
        bulb->transform()->SetPosition(pos);
        auto* light = bulb->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = Color(1, 0, 0, 1);
        light->intensity = 2.0f;
        light->range = range;
        return light;
    }
    Color32 Pixel(int x, int y, RenderTexture* target = nullptr) {
        std::vector<Color32> px;
        EXPECT_TRUE(backend_->ReadPixels(target, {x, y, 1, 1}, px));
        return px.empty() ? Color32(0, 0, 0, 0) : px[0];
    }
    int CountMatching(Color32 want, int tolerance = 3) {
        std::vector<Color32> px;
        EXPECT_TRUE(backend_->ReadPixels(nullptr, {0, 0, kSize, kSize}, px));
        int n = 0;
        for (const Color32& p : px)
            n += Near(p, want, tolerance) ? 1 : 0;
        return n;
    }
    static bool Near(Color32 a, Color32 b, int tol = 3) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    static SdlPlatform* window_;
    static std::optional<std::string> oldDriver_;
    std::unique_ptr<testing::TestWorld> world_;
    std::shared_ptr<GlRenderBackend> backend_;
    RenderWorld* render_ = nullptr;
    std::vector<std::unique_ptr<Material>> materials_;
};

SdlPlatform* GlRender::window_ = nullptr;
std::optional<std::string> GlRender::oldDriver_;

#define EXPECT_PIXEL(actual, expected)                                                              \
    do {                                                                                            \
        Color32 a_ = (actual), e_ = (expected);                                                     \
        EXPECT_TRUE(Near(a_, e_)) << "pixel " << int(a_.r) << "," << int(a_.g) << "," << int(a_.b)  \
                                  << " want " << int(e_.r) << "," << int(e_.g) << "," << int(e_.b); \
    } while (0)

TEST_F(GlRender, UnlitCubeCoversTheExpectedPixels) {
    MakeCamera(Color(0, 0, 1, 1));
    MakeMesh(PrimitiveType::Cube, MakeMaterial("Unlit/Color", Color(1, 0, 0, 1)), {}, Vector3::one() * 2.0f);
    world_->Step();
    // Front face 4 units away, 60 degree view: the 2-unit face spans 1 / (4 tan 30) of the height.
    const float fraction = 1.0f / (4.0f * std::tan(30.0f * Mathf::Deg2Rad));
    const int side = static_cast<int>(std::lround(fraction * kSize));
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 0, 0));
    EXPECT_PIXEL(Pixel(32 - side / 2 + 2, 32), Color32(255, 0, 0));
    EXPECT_PIXEL(Pixel(32 + side / 2 - 2, 32 + side / 2 - 2), Color32(255, 0, 0));
    EXPECT_PIXEL(Pixel(32 - side / 2 - 2, 32), Color32(0, 0, 255));
    EXPECT_PIXEL(Pixel(32, 32 + side / 2 + 2), Color32(0, 0, 255));
    EXPECT_PIXEL(Pixel(0, 0), Color32(0, 0, 255));
    EXPECT_NEAR(CountMatching(Color32(255, 0, 0)), side * side, 2 * side + 2);
}

TEST_F(GlRender, StandardIsLitByTheDirectionalLightPlusAmbient) {
    MakeCamera();
    render_->ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    SceneObject* sun = world_->Create("sun");
    // Shining along +z: straight onto the cube's face that looks at the camera.
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 0.5f;
    MakeMesh(PrimitiveType::Cube, MakeMaterial("Standard", Color(1, 1, 1, 1)), {}, Vector3::one() * 2.0f);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(179, 179, 179));  // 0.2 + 0.5
    light->SetEnabled(false);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(51, 51, 51));  // ambient only
}

TEST_F(GlRender, BackFacesAreCulledForClosedMeshes) {
    // From inside a cube nothing of it is seen when back faces are culled.
    SceneObject* o = world_->Create("cam");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    MakeMesh(PrimitiveType::Cube, MakeMaterial("Standard", Color(1, 1, 1, 1)), {}, Vector3::one() * 10.0f);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(0, 0, 0));
}

TEST_F(GlRender, MirroredMeshesKeepTheirOutsideFaces) {
    MakeCamera();
    // Scaled by -1 in x: the same cube seen from outside, still drawn, next to a plain one.
    // Lit only along +z: a front face (towards the camera) is white, a far face seen from inside black.
    Material* lit = MakeMaterial("Standard", Color(1, 1, 1, 1));
    render_->ambientLight = Color::black();
    world_->Create("sun")->AddComponent<Light>()->type = LightType::Directional;
    MakeMesh(PrimitiveType::Cube, lit, {-1.2f, 0, 0}, {-1, 1, 1});
    MakeMesh(PrimitiveType::Cube, lit, {1.2f, 0, 0}, {1, 1, 1});
    world_->Step();
    const int side = 8;  // well inside each cube's front face
    EXPECT_PIXEL(Pixel(32 - side - 3, 32), Color32(255, 255, 255));
    EXPECT_PIXEL(Pixel(32 + side + 3, 32), Color32(255, 255, 255));
    EXPECT_PIXEL(Pixel(32, 32), Color32(0, 0, 0));
}

TEST_F(GlRender, TransparentQuadBlendsOverWhatIsBehind) {
    MakeCamera(Color(1, 0, 0, 1));
    MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Transparent", Color(0, 0, 1, 0.5f)), {},
             Vector3::one() * 4.0f);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(128, 0, 128));
    EXPECT_PIXEL(Pixel(1, 1), Color32(255, 0, 0));
}

TEST_F(GlRender, TransparentDrawsDoNotHideWhatIsDrawnAfterThem) {
    MakeCamera(Color::black());
    // A half-transparent quad in front of an opaque one: the opaque one still shows through.
    MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Transparent", Color(0, 0, 1, 0.5f)), {0, 0, -1},
             Vector3::one() * 4.0f);
    MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Color", Color(0, 1, 0, 1)), {0, 0, 1},
             Vector3::one() * 8.0f);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(0, 128, 128));
}

TEST_F(GlRender, FilledUiImageCoversItsFraction) {
    MakeCamera(Color::black());
    SceneObject* canvasObj = world_->Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    SceneObject* img = world_->Create("img", canvasObj);
    auto* rt = img->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = img->AddComponent<Image>();
    image->color = Color(1, 1, 1, 1);
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->SetFillAmount(0.25f);
    world_->Step();
    EXPECT_NEAR(CountMatching(Color32(255, 255, 255)), kSize * kSize / 4, kSize);
    EXPECT_PIXEL(Pixel(2, 32), Color32(255, 255, 255));  // filled from the left
    EXPECT_PIXEL(Pixel(60, 32), Color32(0, 0, 0));

    // Half-transparent UI blends over the 3D view.
    image->SetFillAmount(1.0f);
    image->color = Color(1, 1, 1, 0.5f);
    world_->Step();
    EXPECT_PIXEL(Pixel(40, 40), Color32(128, 128, 128));
    const int drawn = backend_->stats().frameDrawCalls;

    // Faded out completely: nothing to see, and no draw call spent on it.
    image->color = Color(1, 1, 1, 0);
    world_->Step();
    EXPECT_PIXEL(Pixel(40, 40), Color32(0, 0, 0));
    EXPECT_EQ(backend_->stats().frameDrawCalls, drawn - 1);
}

TEST_F(GlRender, UiTextInksOnlyInsideItsRectangle) {
    MakeCamera(Color::black());
    SceneObject* canvasObj = world_->Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    SceneObject* label = world_->Create("label", canvasObj);
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({40, 24});
    rt->SetAnchoredPosition({0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = "WMWMWMWMWM";  // longer than the rect: wrapped and truncated
    text->fontSize = 12;
    text->color = Color(1, 1, 1, 1);
    world_->Step();
    std::vector<Color32> px;
    ASSERT_TRUE(backend_->ReadPixels(nullptr, {0, 0, kSize, kSize}, px));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (px[static_cast<size_t>(y * kSize + x)].g < 100) continue;
            const bool in = x >= 32 - 20 && x < 32 + 20 && y >= 32 - 12 && y < 32 + 12;
            (in ? inside : outside)++;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 40);
}

TEST_F(GlRender, OrthographicCameraShowsItsSizeWhateverTheDistance) {
    Camera* cam = MakeCamera(Color::black());
    cam->orthographic = true;
    cam->orthographicSize = 2.0f;  // 4 units high
    cam->transform()->SetPosition({0, 0, -50});
    MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Color", Color(0, 1, 0, 1)), {}, Vector3::one() * 2.0f);
    world_->Step();
    EXPECT_NEAR(CountMatching(Color32(0, 255, 0)), kSize * kSize / 4, kSize);
    EXPECT_PIXEL(Pixel(17, 17), Color32(0, 255, 0));
    EXPECT_PIXEL(Pixel(14, 14), Color32(0, 0, 0));
}

TEST_F(GlRender, BlitCopiesATextureKeepingItsRowsBottomUp) {
    Texture2D tex(2, 2, TextureFormat::RGBA32, false);
    tex.filterMode = FilterMode::Point;
    tex.SetPixel(0, 0, Color(1, 0, 0, 1));
    tex.SetPixel(1, 0, Color(0, 1, 0, 1));
    tex.SetPixel(0, 1, Color(0, 0, 1, 1));
    tex.SetPixel(1, 1, Color(1, 1, 1, 1));
    tex.Apply();
    RenderTexture rt(8, 8, 0);
    Graphics::Blit(&tex, &rt, nullptr, -1);
    EXPECT_PIXEL(Pixel(1, 1, &rt), Color32(255, 0, 0));
    EXPECT_PIXEL(Pixel(6, 1, &rt), Color32(0, 255, 0));
    EXPECT_PIXEL(Pixel(1, 6, &rt), Color32(0, 0, 255));
    EXPECT_PIXEL(Pixel(6, 6, &rt), Color32(255, 255, 255));

    // Changed pixels are uploaded again once applied.
    const long long uploads = backend_->stats().textureUploads;
    tex.SetPixel(0, 0, Color(0, 0, 0, 1));
    tex.Apply();
    Graphics::Blit(&tex, &rt, nullptr, -1);
    EXPECT_PIXEL(Pixel(1, 1, &rt), Color32(0, 0, 0));
    EXPECT_EQ(backend_->stats().textureUploads, uploads + 1);
}

TEST_F(GlRender, BloomPassesThresholdBlurAndCombine) {
    Shader* bloom = Shader::Find("PostEffect/Bloom");
    ASSERT_NE(bloom, nullptr);
    ASSERT_EQ(bloom->passCount, 3);
    Material m(bloom);
    Texture2D grey(4, 4, TextureFormat::RGBA32, false);
    std::vector<Color> fill(16, Color(0.8f, 0.6f, 0.2f, 1));
    grey.SetPixels(fill);
    grey.Apply();
    RenderTexture a(4, 4, 0), b(4, 4, 0), out(4, 4, 0);

    // Pass 0: what lies above the threshold.
    m.SetVector("_colorThreshold", {0.5f, 0.5f, 0.5f, 1});
    Graphics::Blit(&grey, &a, &m, 0);
    EXPECT_PIXEL(Pixel(2, 2, &a), Color32(77, 26, 0));

    // Pass 1: blurring a uniform image leaves it as it is.
    m.SetVector("_offsets", {0, 1, 0, 0});
    Graphics::Blit(&a, &b, &m, 1);
    EXPECT_PIXEL(Pixel(1, 1, &b), Color32(77, 26, 0));

    // Pass 2: the image plus the glow tinted and scaled.
    Texture2D dark(4, 4, TextureFormat::RGBA32, false);
    dark.SetPixels(std::vector<Color>(16, Color(0.2f, 0.2f, 0.2f, 1)));
    dark.Apply();
    m.SetTexture("_BlurTex", &b);
    m.SetVector("_bloomColor", {1, 0, 1, 1});
    m.SetFloat("_bloomFactor", 0.5f);
    Graphics::Blit(&dark, &out, &m, 2);
    EXPECT_PIXEL(Pixel(1, 1, &out), Color32(51 + 38, 51, 51));
}

TEST_F(GlRender, ABlitSamplingATargetNeverDrawnStillDrawsIntoItsDestination) {
    Material m(Shader::Find("PostEffect/Bloom"));
    Texture2D src(4, 4, TextureFormat::RGBA32, false);
    src.SetPixels(std::vector<Color>(16, Color(0.2f, 0.4f, 0.6f, 1)));
    src.Apply();
    RenderTexture fresh(4, 4, 0), out(4, 4, 0);
    m.SetTexture("_BlurTex", &fresh);  // made on first use, in the middle of the blit: clear
    Graphics::Blit(&src, &out, &m, 2);
    EXPECT_PIXEL(Pixel(2, 2, &out), Color32(51, 102, 153));
    EXPECT_PIXEL(Pixel(2, 2, &fresh), Color32(0, 0, 0));
}

TEST_F(GlRender, BlurSpreadsALineAlongTheOffsetsOnly) {
    Material m(Shader::Find("PostEffect/Bloom"));
    Texture2D line(9, 9, TextureFormat::RGBA32, false);
    line.filterMode = FilterMode::Point;
    line.wrapMode = TextureWrapMode::Clamp;
    std::vector<Color> px(81, Color(0, 0, 0, 1));
    for (int x = 0; x < 9; ++x)
        px[static_cast<size_t>(4 * 9 + x)] = Color(1, 1, 1, 1);  // row 4 white
    line.SetPixels(px);
    line.Apply();
    RenderTexture vertical(9, 9, 0), horizontal(9, 9, 0);
    m.SetVector("_offsets", {0, 1, 0, 0});
    Graphics::Blit(&line, &vertical, &m, 1);
    m.SetVector("_offsets", {1, 0, 0, 0});
    Graphics::Blit(&line, &horizontal, &m, 1);
    EXPECT_PIXEL(Pixel(4, 4, &vertical), Color32(103, 103, 103));  // 0.4026
    EXPECT_PIXEL(Pixel(4, 5, &vertical), Color32(62, 62, 62));     // 0.2442
    EXPECT_PIXEL(Pixel(4, 6, &vertical), Color32(14, 14, 14));     // 0.0545
    EXPECT_PIXEL(Pixel(4, 8, &vertical), Color32(0, 0, 0));
    EXPECT_PIXEL(Pixel(4, 4, &horizontal), Color32(255, 255, 255));
    EXPECT_PIXEL(Pixel(4, 5, &horizontal), Color32(0, 0, 0));
}

TEST_F(GlRender, RippleWithoutStrengthCopiesAndWithStrengthBends) {
    Material m(Shader::Find("PostEffect/Ripple"));
    Texture2D stripes(16, 16, TextureFormat::RGBA32, false);
    stripes.filterMode = FilterMode::Point;
    std::vector<Color> px(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[static_cast<size_t>(y * 16 + x)] = x % 2 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    stripes.SetPixels(px);
    stripes.Apply();
    RenderTexture out(16, 16, 0);
    m.SetFloat("_totalFactor", 0.0f);
    Graphics::Blit(&stripes, &out, &m, -1);
    std::vector<Color32> copy;
    ASSERT_TRUE(backend_->ReadPixels(&out, {0, 0, 16, 16}, copy));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(Near(copy[static_cast<size_t>(i)], Color32(px[static_cast<size_t>(i)]))) << i;

    m.SetFloat("_totalFactor", 8.0f);
    m.SetFloat("_curWaveDis", 0.3f);
    m.SetFloat("_waveWidth", 0.3f);
    Graphics::Blit(&stripes, &out, &m, -1);
    std::vector<Color32> bent;
    ASSERT_TRUE(backend_->ReadPixels(&out, {0, 0, 16, 16}, bent));
    int moved = 0;
    for (int i = 0; i < 256; ++i)
        moved += Near(bent[static_cast<size_t>(i)], copy[static_cast<size_t>(i)]) ? 0 : 1;
    EXPECT_GT(moved, 10);
}

// Darkens the camera image through the bloom's threshold pass.
class ThresholdEffect : public Behaviour {
public:
    Material* material = nullptr;
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        Graphics::Blit(src, dst, material, 0);
    }
};

TEST_F(GlRender, OnRenderImageChainReachesTheScreen) {
    Camera* cam = MakeCamera(Color(0.75f, 0.75f, 0.75f, 1));
    Material m(Shader::Find("PostEffect/Bloom"));
    m.SetVector("_colorThreshold", {0.5f, 0.25f, 0.0f, 1});
    cam->gameObject()->AddComponent<ThresholdEffect>()->material = &m;
    world_->Step();
    EXPECT_PIXEL(Pixel(10, 10), Color32(64, 128, 191));
}

TEST_F(GlRender, CameraIntoARenderTextureAndViewportRects) {
    RenderTexture target(16, 16, 24);
    Camera* toTexture = MakeCamera(Color(0, 1, 0, 1));
    toTexture->targetTexture = &target;
    Camera* left = MakeCamera(Color(1, 0, 0, 1));
    left->rect = Rect(0, 0, 0.5f, 1);
    backend_->Clear(nullptr, {0, 0, kSize, kSize}, true, true, Color::black());
    world_->Step();
    EXPECT_PIXEL(Pixel(8, 8, &target), Color32(0, 255, 0));
    EXPECT_PIXEL(Pixel(10, 30), Color32(255, 0, 0));
    EXPECT_PIXEL(Pixel(50, 30), Color32(0, 0, 0));  // outside the viewport: not cleared
}

TEST_F(GlRender, DrawCallsStayFlatAsIdenticalObjectsMultiply) {
    MakeCamera();
    Material* red = MakeMaterial("Standard", Color(1, 0, 0, 1));
    Material* rim = MakeMaterial("Custom/RimLight", Color(0, 1, 0, 1));
    auto spawn = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i % 10) * 0.3f - 1.5f,
                        y = static_cast<float>(i / 10) * 0.3f - 1.5f;
            MakeMesh(PrimitiveType::Cube, red, {x, y, 2}, Vector3::one() * 0.2f);
            MakeMesh(PrimitiveType::Sphere, rim, {x, y, 3}, Vector3::one() * 0.2f);
        }
    };
    spawn(5);
    world_->Step();
    const int few = backend_->stats().frameDrawCalls;
    EXPECT_EQ(backend_->stats().frameInstances, 10);
    spawn(95);
    world_->Step();
    EXPECT_EQ(backend_->stats().frameInstances, 200);
    EXPECT_EQ(backend_->stats().frameDrawCalls, few);
    EXPECT_EQ(few, 2);
}

TEST_F(GlRender, AChangedMeshIsUploadedAgain) {
    MakeCamera();
    auto mesh = std::make_unique<Mesh>(*Mesh::Primitive(PrimitiveType::Quad));
    MeshRenderer* r = MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Color", Color(1, 1, 1, 1)));
    r->GetComponent<MeshFilter>()->sharedMesh = mesh.get();
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 255, 255));
    const long long uploads = backend_->stats().meshUploads;
    world_->Step();
    EXPECT_EQ(backend_->stats().meshUploads, uploads);  // unchanged: not uploaded again
    for (auto& v : mesh->vertices)
        v = v + Vector3(10, 0, 0);  // moved out of view
    mesh->RecalculateBounds();
    mesh->vertices[0] = mesh->vertices[0];
    world_->Step();
    EXPECT_EQ(backend_->stats().meshUploads, uploads);  // culled now: nothing to draw
    for (auto& v : mesh->vertices)
        v = v + Vector3(-10.25f, 0, 0);
    mesh->RecalculateBounds();
    world_->Step();
    EXPECT_EQ(backend_->stats().meshUploads, uploads + 1);
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 255, 255));
}

TEST_F(GlRender, AMeshWithATriangleIndexOutOfRangeIsNotDrawnAndSaysSoOnce) {
    MakeCamera();
    auto mesh = std::make_unique<Mesh>(*Mesh::Primitive(PrimitiveType::Quad));
    mesh->name = "broken quad";
    mesh->triangles[1] = 99;
    MeshRenderer* r = MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Color", Color(1, 1, 1, 1)));
    r->GetComponent<MeshFilter>()->sharedMesh = mesh.get();
    log::Capture cap;
    world_->Step(3);
    EXPECT_EQ(CountMatching(Color32(255, 255, 255)), 0)
        << "no triangle of it is drawn, not even the sound one";
    EXPECT_EQ(cap.Count("mesh 'broken quad' is not drawn: triangle index 99 out of range"), 1u);
}

TEST_F(GlRender, SpritesLinesAndParticlesDrawTheirGeometry) {
    MakeCamera(Color::black());
    Texture2D white(4, 4, TextureFormat::RGBA32, false);
    white.SetPixels(std::vector<Color>(16, Color(1, 1, 1, 1)));
    white.Apply();
    SceneObject* s = world_->Create("sprite");
    s->transform()->SetPosition({-1, 1, 0});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(&white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f);  // one unit square
    sr->color = Color(1, 0, 0, 1);

    SceneObject* l = world_->Create("line");
    auto* line = l->AddComponent<LineRenderer>();
    line->SetPositions({{0.5f, -1, 0}, {2, -1, 0}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Color(0, 1, 0, 1);

    SceneObject* p = world_->Create("particles");
    p->transform()->SetPosition({-1, -1, 0});
    auto* ps = p->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 0.8f;
    ps->rateOverTime = 0;
    ps->startColor = Color(0, 0, 1, 1);
    ps->SetSharedMaterial(MakeMaterial("Particles/Standard Unlit", Color(1, 1, 1, 1)));
    ps->Emit(1);

    world_->Step();
    auto at = [&](float wx, float wy) {
        // World x, y in the z = 0 plane seen from 5 units away with a 60 degree view.
        const float half = 5.0f * std::tan(30.0f * Mathf::Deg2Rad);
        return Pixel(static_cast<int>((wx / half * 0.5f + 0.5f) * kSize),
                     static_cast<int>((wy / half * 0.5f + 0.5f) * kSize));
    };
    EXPECT_PIXEL(at(-1, 1), Color32(255, 0, 0));
    EXPECT_PIXEL(at(1.2f, -1), Color32(0, 255, 0));
    EXPECT_PIXEL(at(1.2f, -1.5f), Color32(0, 0, 0));
    EXPECT_GT(at(-1, -1).b, 100);  // the particle's soft spot peaks at its centre
    EXPECT_PIXEL(at(1.2f, 1.2f), Color32(0, 0, 0));
}

TEST_F(GlRender, ATrailFollowsWhereItsObjectWent) {
    MakeCamera(Color::black());
    SceneObject* o = world_->Create("mover");
    o->transform()->SetPosition({-2, 0, 0});
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = Color(1, 1, 0, 1);
    for (int i = 0; i <= 10; ++i) {
        o->transform()->SetPosition({-2.0f + 0.3f * static_cast<float>(i), 0, 0});
        world_->Step();
    }
    // From x = -2 to x = 1 along y = 0: a yellow band; nothing above it.
    const float half = 5.0f * std::tan(30.0f * Mathf::Deg2Rad);
    auto px = [&](float wx, float wy) {
        return Pixel(static_cast<int>((wx / half * 0.5f + 0.5f) * kSize),
                     static_cast<int>((wy / half * 0.5f + 0.5f) * kSize));
    };
    EXPECT_PIXEL(px(-1.5f, 0), Color32(255, 255, 0));
    EXPECT_PIXEL(px(0.5f, 0), Color32(255, 255, 0));
    EXPECT_PIXEL(px(0, 1), Color32(0, 0, 0));
    EXPECT_PIXEL(px(2.2f, 0), Color32(0, 0, 0));
}

TEST_F(GlRender, AShaderWithoutSourceDrawsUnlitAndSaysSo) {
    log::Capture capture;
    auto shader = std::make_unique<Shader>();
    shader->name = "Custom/NoSuchSource";
    Shader* s = Shader::Register(std::move(shader));
    MakeCamera();
    Material m(s);
    m.SetColor(Color(1, 1, 0, 1));
    materials_.clear();
    MakeMesh(PrimitiveType::Cube, &m, {}, Vector3::one() * 2.0f);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 255, 0));
    EXPECT_TRUE(capture.Contains("Custom/NoSuchSource"));
}

TEST_F(GlRender, EveryShippedShaderCompiles) {
    log::Capture capture;
    EXPECT_EQ(backend_->PrecompileShaders(), 13);
    EXPECT_TRUE(capture.AtLeast(log::Level::Warn).empty());
    const long long compiled = backend_->stats().shaderCompiles;
    MakeCamera();
    MakeMesh(PrimitiveType::Cube, MakeMaterial("Standard", Color(1, 1, 1, 1)));
    world_->Step();
    EXPECT_EQ(backend_->stats().shaderCompiles, compiled);  // nothing left to compile at the first draw
}

TEST_F(GlRender, ReadPixelsRefusesAreasOutsideTheTarget) {
    std::vector<Color32> px;
    EXPECT_FALSE(backend_->ReadPixels(nullptr, {60, 60, 8, 8}, px));
    RenderTexture rt(4, 4, 0);
    EXPECT_FALSE(backend_->ReadPixels(&rt, {-1, 0, 2, 2}, px));
    EXPECT_TRUE(backend_->ReadPixels(&rt, {0, 0, 4, 4}, px));
    EXPECT_EQ(px.size(), 16u);
}

// ---- the look: shadows, multisampling, fog

// A white plane seen from straight above, lit by a sun slanting down along +x,
// with a cube hanging over it to the left: its shadow falls under the middle of
// the view, and the plane to the right stays lit.
struct ShadowCase {
    const char* what;
    const char* casterShader;
    int castMode;
    bool receives;
    LightShadows shadows;
    bool darkened;
};

TEST_F(GlRender, ACubeOverAPlaneShadowsItWhereTheLightSays) {
    const ShadowCase cases[] = {
        {"soft shadows", "Standard", 1, true, LightShadows::Soft, true},
        {"the light casts none", "Standard", 1, true, LightShadows::None, false},
        {"the cube does not cast", "Standard", 0, true, LightShadows::Soft, false},
        {"the plane does not receive", "Standard", 1, false, LightShadows::Soft, false},
        {"a transparent cube casts nothing", "Unlit/Transparent", 1, true, LightShadows::Soft, false},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.what);
        world_ = std::make_unique<testing::TestWorld>();
        render_ = world_->engine().SetService(std::make_shared<RenderWorld>(backend_));
        render_->screenWidth = kSize;
        render_->screenHeight = kSize;
        render_->ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
        Camera* cam = MakeCamera();
        cam->transform()->SetPosition({0, 10, 0});
        cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
        SceneObject* sun = world_->Create("sun");
        sun->transform()->SetRotation(Quaternion::Euler(45, 90, 0));  // down and towards +x
        auto* light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = 0.8f / std::sqrt(0.5f);  // 0.8 on the level plane
        light->shadows = c.shadows;
        MeshRenderer* plane = MakeMesh(PrimitiveType::Plane, MakeMaterial("Standard", Color(1, 1, 1, 1)));
        plane->receiveShadows = c.receives;
        plane->shadowCastingMode = 0;
        MeshRenderer* cube = MakeMesh(PrimitiveType::Cube, MakeMaterial(c.casterShader, Color(1, 1, 1, 0.5f)),
                                      {-1.5f, 1.5f, 0});
        cube->shadowCastingMode = c.castMode;
        world_->Step();
        const Color32 under = Pixel(32, 32), beside = Pixel(50, 32);
        EXPECT_PIXEL(beside, Color32(255, 255, 255));
        if (c.darkened) {
            EXPECT_PIXEL(under, Color32(51, 51, 51));  // ambient only
            EXPECT_GT(backend_->stats().frameShadowCasters, 0);
        } else {
            EXPECT_PIXEL(under, Color32(255, 255, 255));
        }
        // The shadow's edge is soft: between the dark middle and the lit side some pixels are in between.
        if (c.darkened) {
            std::vector<Color32> row;
            ASSERT_TRUE(backend_->ReadPixels(nullptr, {32, 32, 18, 1}, row));
            int between = 0;
            for (const Color32& p : row)
                between += p.r > 60 && p.r < 245 ? 1 : 0;
            EXPECT_GE(between, 1);
        }
    }
}

TEST_F(GlRender, CastersBeyondTheShadowedDistanceAreLeftOutOfTheMap) {
    GlRenderOptions o = backend_->options();
    o.shadowDistance = 10;
    backend_->SetOptions(o);
    MakeCamera();  // at z = -5, looking along +z
    SceneObject* sun = world_->Create("sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, 0, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Soft;
    Material* m = MakeMaterial("Standard", Color::white());
    MakeMesh(PrimitiveType::Cube, m, {0, 0, 2});
    MakeMesh(PrimitiveType::Cube, m, {0, 0, 80}, Vector3::one() * 4.0f);  // in view, far past the shadows
    world_->Step();
    EXPECT_EQ(backend_->stats().frameInstances, 2);
    EXPECT_EQ(backend_->stats().frameShadowCasters, 1);
}

// The map moves in whole texels as the camera runs along, and keeps its size as it turns: a
// point of the world lands on the same place within a texel, and edges do not crawl.
TEST(ShadowFit, TheMapMovesInWholeTexelsAndKeepsItsSizeAsTheCameraMoves) {
    const int size = 1024;
    auto cameraAt = [](Vector3 pos, float yaw) {
        CameraState c;
        const Quaternion rot = Quaternion::Euler(20, yaw, 0);
        c.view = Matrix4x4::TRS(pos, rot, Vector3::one()).inverse();
        // The engine's view looks down -z: turn the camera's +z forward into -z.
        c.view = Matrix4x4::Scale({1, 1, -1}) * c.view;
        c.projection = Matrix4x4::Perspective(60, 720.0f / 1280.0f, 0.3f, 300.0f);
        c.position = pos;
        c.lightDirection = (Quaternion::Euler(40, -30, 0) * Vector3::forward()).normalized();
        return c;
    };
    const Vector3 probe(0.3f, 2.5f, 12.7f);
    const gl::ShadowFit first = gl::FitShadowMap(cameraAt({0, 8, 0}, 0), 40.0f, size);
    auto texelFraction = [&](const gl::ShadowFit& f, int axis) {
        const Vector4 p = f.lightViewProj * Vector4(probe.x, probe.y, probe.z, 1);
        const float t = ((axis == 0 ? p.x : p.y) * 0.5f + 0.5f) * static_cast<float>(size);
        return t - std::floor(t);
    };
    EXPECT_GT(first.radius, 10.0f);
    EXPECT_NEAR(first.texelWorld, 2.0f * first.radius / size, 1e-6f);
    for (float z : {0.013f, 0.37f, 1.0f, 5.11f, 23.9f}) {
        SCOPED_TRACE(z);
        const gl::ShadowFit f = gl::FitShadowMap(cameraAt({0.05f * z, 8, z}, 0), 40.0f, size);
        EXPECT_FLOAT_EQ(f.radius, first.radius);
        for (int axis = 0; axis < 2; ++axis) {
            const float a = texelFraction(first, axis), b = texelFraction(f, axis);
            EXPECT_NEAR(std::min(std::abs(a - b), 1.0f - std::abs(a - b)), 0.0f, 0.02f);
        }
    }
    for (float yaw : {-30.0f, 15.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        EXPECT_FLOAT_EQ(gl::FitShadowMap(cameraAt({0, 8, 0}, yaw), 40.0f, size).radius, first.radius);
    }
}

TEST_F(GlRender, MultisamplingSmoothsAnEdgeThatIsSteppedWithoutIt) {
    MakeCamera();
    // A white square turned by 30 degrees on black: its edges cross pixels at every slant.
    SceneObject* o = MakeMesh(PrimitiveType::Quad, MakeMaterial("Unlit/Color", Color(1, 1, 1, 1)), {},
                              Vector3::one() * 3.0f)
                         ->gameObject();
    o->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    auto between = [&] {
        std::vector<Color32> px;
        EXPECT_TRUE(backend_->ReadPixels(nullptr, {0, 0, kSize, kSize}, px));
        int n = 0;
        for (const Color32& p : px)
            n += p.r > 20 && p.r < 235 ? 1 : 0;
        return n;
    };
    world_->Step();
    EXPECT_EQ(between(), 0) << "without multisampling every pixel is inside or outside";
    EXPECT_EQ(backend_->stats().frameResolves, 0);
    GlRenderOptions o4 = backend_->options();
    o4.msaaSamples = o4.softwareMsaaSamples = 4;
    backend_->SetOptions(o4);
    world_->Step();
    EXPECT_EQ(backend_->msaaSamples(), 4);
    EXPECT_EQ(backend_->stats().frameResolves, 1);
    EXPECT_GT(between(), 40) << "with four samples the edge pixels are partly covered";
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 255, 255));
    EXPECT_PIXEL(Pixel(1, 1), Color32(0, 0, 0));
}

TEST_F(GlRender, FogBlendsTowardsItsColourWithDistanceAsConfigured) {
    MakeCamera();  // at z = -5, looking along +z
    Material* red = MakeMaterial("Unlit/Color", Color(1, 0, 0, 1));
    MakeMesh(PrimitiveType::Quad, red, {-1.5f, 0, 0}, Vector3::one());          // 5.2 away: before the fog
    MakeMesh(PrimitiveType::Quad, red, {0, 0, 10}, Vector3::one() * 3.0f);     // 15 away: half way
    MakeMesh(PrimitiveType::Quad, red, {7, 0, 20}, Vector3::one() * 5.0f);     // 26 away: past its end
    auto* fog = world_->Create("place")->AddComponent<SceneLighting>();
    fog->fog = true;
    fog->fogColor = Color(1, 1, 1, 1);
    fog->fogStart = 10;
    fog->fogEnd = 20;
    world_->Step();
    EXPECT_PIXEL(Pixel(15, 32), Color32(255, 0, 0));
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 128, 128));
    EXPECT_PIXEL(Pixel(48, 32), Color32(255, 255, 255));
    fog->SetEnabled(false);
    world_->Step();
    EXPECT_PIXEL(Pixel(48, 32), Color32(255, 0, 0));
}

TEST_F(GlRender, APointLightBrightensWhatIsWithinItsRange) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    render_->ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    MakeMesh(PrimitiveType::Plane, MakeMaterial("Standard", Color(1, 1, 1, 1)));
    Light* light = MakeRedPointLight({2, 1, 0}, 3.0f);
    world_->Step();
    const Color32 under = Pixel(32 + 11, 32), far = Pixel(32 - 16, 32);
    EXPECT_GT(under.r, 150) << "straight under the light: (1 - 1/3)^2 x 2 of red over the ambient";
    EXPECT_NEAR(under.g, 51, 3);
    EXPECT_PIXEL(far, Color32(51, 51, 51));  // five away: out of its range
    light->SetEnabled(false);
    world_->Step();
    EXPECT_PIXEL(Pixel(32 + 11, 32), Color32(51, 51, 51));
}

TEST_F(GlRender, TwinMeshesAreLitOnlyByThePointLightsThatReachEach) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    render_->ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    // Two cubes of one mesh and material (drawn instanced when nothing tells them apart), a red light
    // just above the right one and out of the left one's reach.
    Material* white = MakeMaterial("Standard", Color(1, 1, 1, 1));
    MakeMesh(PrimitiveType::Cube, white, {-2, 0, 0});
    MakeMesh(PrimitiveType::Cube, white, {2, 0, 0});
    MakeRedPointLight({2, 1.2f, 0}, 2.0f);
    world_->Step();
    const Color32 lit = Pixel(32 + 11, 32), unlit = Pixel(32 - 11, 32);
    EXPECT_GT(lit.r, 150) << "the cube under the light";
    EXPECT_PIXEL(unlit, Color32(51, 51, 51));  // its twin: ambient only
    EXPECT_EQ(backend_->stats().frameInstances, 2);
}

// Linear-space lighting: colours are authored in sRGB, decoded before the light and encoded again
// as the pass writes them. Unlit, that round trip gives back the authored colour exactly.
class GlLinearRender : public GlRender {
protected:
    void SetUp() override {
        GlRender::SetUp();
        if (!backend_) return;
        GlRenderOptions o = backend_->options();
        o.linearLighting = true;
        backend_->SetOptions(o);
    }
    void Linear(bool on) {
        GlRenderOptions o = backend_->options();
        o.linearLighting = on;
        backend_->SetOptions(o);
    }
};

TEST_F(GlLinearRender, AnSrgbTextureComesOutAsTheSameSrgbColourUnlit) {
    // Dark, middle and light values, where a decode without its encode (or the other way round)
    // would move them furthest.
    const Color32 texels[4] = {{20, 60, 100, 255}, {128, 128, 128, 255}, {200, 90, 10, 255}, {240, 250, 180, 255}};
    Texture2D tex(2, 2, TextureFormat::RGBA32, false);
    tex.filterMode = FilterMode::Point;
    for (int i = 0; i < 4; ++i)
        tex.SetPixel(i % 2, i / 2, Color(texels[i]));
    tex.Apply();
    MakeCamera();
    render_->ambientLight = Color::black();
    // Lit by a white light of one straight on, a lit surface shows its texture as picked too: decoded,
    // lit and encoded again.
    SceneObject* sun = world_->Create("sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.0f;
    Material* m = MakeMaterial("Unlit/Texture", Color::white());
    m->SetMainTexture(&tex);
    MakeMesh(PrimitiveType::Quad, m, {}, Vector3::one() * 2.0f);
    // One pixel inside each quarter of the quad (which texel lands where does not matter here).
    const int at[4][2] = {{24, 24}, {40, 24}, {24, 40}, {40, 40}};
    for (const char* shader : {"Unlit/Texture", "Standard"}) {
        m->SetShader(Shader::Find(shader));
        for (bool linear : {false, true}) {
            Linear(linear);
            world_->Step();
            for (const Color32& want : texels) {
                bool found = false;
                for (const auto& xy : at)
                    found = found || Near(Pixel(xy[0], xy[1]), want, 1);
                EXPECT_TRUE(found) << shader << (linear ? ", linear" : ", gamma") << ": texel " << int(want.r)
                                   << "," << int(want.g) << "," << int(want.b) << " is not on the screen";
            }
        }
    }
}

TEST_F(GlLinearRender, AnSrgbTextureIsDecodedBeforeItIsFiltered) {
    // Black and white texels, filtered: half way between them is half the light (0.5 linear, 188 in
    // sRGB) when the texture is decoded before filtering, and 128 when the filtered value is.
    Texture2D tex(2, 1, TextureFormat::RGBA32, false);
    tex.filterMode = FilterMode::Bilinear;
    tex.wrapMode = TextureWrapMode::Clamp;
    tex.SetPixel(0, 0, Color::black());
    tex.SetPixel(1, 0, Color::white());
    tex.Apply();
    MakeCamera();
    render_->ambientLight = Color::black();
    world_->Create("sun")->AddComponent<Light>()->type = LightType::Directional;  // straight on, 1
    Material* m = MakeMaterial("Standard", Color::white());
    m->SetMainTexture(&tex);
    MakeMesh(PrimitiveType::Quad, m, {}, Vector3::one() * 4.0f);
    // The quad's middle (u = 0.5) lies between the two middle columns of the screen.
    for (bool linear : {true, false}) {
        Linear(linear);
        world_->Step();
        const int middle = (Pixel(31, 32).r + Pixel(32, 32).r) / 2;
        EXPECT_NEAR(middle, linear ? 188 : 128, 4) << (linear ? "linear" : "gamma");
    }
    // Glyph coverage and other data are read as stored: a mid grey is a value of 0.5, not a colour
    // (which would be 0.216 in linear light and come out as the grey it is).
    const Color grey(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
    tex.SetPixel(0, 0, grey);
    tex.SetPixel(1, 0, grey);
    tex.Apply();
    Linear(true);
    world_->Step();
    EXPECT_NEAR(Pixel(32, 32).r, 128, 1) << "a colour texture";
    tex.sRGB = false;
    tex.Touch();
    world_->Step();
    EXPECT_NEAR(Pixel(32, 32).r, 188, 2) << "a data texture is not decoded";
}

TEST_F(GlLinearRender, LightAndFogAddUpInLinearSpace) {
    MakeCamera();
    render_->ambientLight = Color::black();
    SceneObject* sun = world_->Create("sun");  // along +z, straight onto the face the camera sees
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    Material* m = MakeMaterial("Standard", Color::white());
    MakeMesh(PrimitiveType::Cube, m, {}, Vector3::one() * 2.0f);
    struct Case {
        float grey, intensity;
        int linear, gamma;  // the pixel's grey with linear lighting, and with the older gamma maths
    } cases[] = {
        {1.0f, 0.5f, 188, 128},           // half the light on white: 0.5 in linear light
        {128 / 255.0f, 1.0f, 128, 128},  // a grey in full light is the grey picked
        {128 / 255.0f, 0.5f, 92, 64},    // 50 % lit grey: 0.216 x 0.5 = 0.108 linear
        {1.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        m->SetColor(Color(c.grey, c.grey, c.grey, 1));
        light->intensity = c.intensity;
        for (bool linear : {true, false}) {
            Linear(linear);
            world_->Step();
            const int want = linear ? c.linear : c.gamma;
            EXPECT_PIXEL(Pixel(32, 32), Color32(static_cast<uint8_t>(want), static_cast<uint8_t>(want),
                                                static_cast<uint8_t>(want)));
        }
    }
    // Half way into white fog, red mixes with white as light does: (1, 0.5, 0.5) in linear light.
    light->SetEnabled(false);
    m->SetShader(Shader::Find("Unlit/Color"));
    m->SetColor(Color(1, 0, 0, 1));
    auto* fog = world_->Create("place")->AddComponent<SceneLighting>();
    fog->fog = true;
    fog->fogColor = Color::white();
    fog->fogStart = 0;
    fog->fogEnd = 8;  // the cube's face is 4 from the camera
    Linear(true);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 188, 188));
    Linear(false);
    world_->Step();
    EXPECT_PIXEL(Pixel(32, 32), Color32(255, 128, 128));
}

TEST_F(GlLinearRender, UiColoursAndHalfTransparentUiStayAsAuthored) {
    MakeCamera(Color(0.2f, 0.4f, 0.6f, 1));
    SceneObject* canvasObj = world_->Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    SceneObject* img = world_->Create("img", canvasObj);
    auto* rt = img->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0.5f, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = img->AddComponent<Image>();
    image->color = Color(0.3f, 0.6f, 0.9f, 1);
    world_->Step();
    EXPECT_PIXEL(Pixel(10, 32), Color32(77, 153, 230));
    EXPECT_PIXEL(Pixel(50, 32), Color32(51, 102, 153));  // the camera's clear colour, as picked
    image->color = Color(1, 1, 1, 0.5f);
    world_->Step();
    EXPECT_PIXEL(Pixel(10, 32), Color32(153, 179, 204));  // blended over the clear colour as before
}

// The page draws with WebGL2, which is OpenGL ES 3.0 with its shading language: every shipped
// shader builds as GLSL ES, and the look (shadow map, fog, point lights, a multisampled pass
// resolved into a window without alpha, as the page's canvas is) draws without an error.
// This test makes its own context, outside the engine's window: keep Mesa's driver loaded once the
// context goes, as the window does, or the leak checker sees the driver's lasting allocations as
// unknown code that no suppression can name.
static int PinGlDriverForTheLeakChecker(dl_phdr_info* info, size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

TEST(GlEs, ShadersAndTheLookWorkOnAnOpenGlEs3Context) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::optional<std::string> oldDriver = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    struct Restore {
        const std::optional<std::string>& d;
        ~Restore() { d ? setenv("SDL_VIDEODRIVER", d->c_str(), 1) : unsetenv("SDL_VIDEODRIVER"); }
    } restore{oldDriver};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* win = SDL_CreateWindow("es", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3.0 context with SDL_VIDEODRIVER=offscreen: " << SDL_GetError();
    }
    SDL_GL_MakeCurrent(win, ctx);
    dl_iterate_phdr(PinGlDriverForTheLeakChecker, nullptr);
    EXPECT_FALSE(epoxy_is_desktop_gl());
    log::Capture capture;
    {
        testing::TestWorld world;
        GlRenderOptions o;
        o.msaaSamples = o.softwareMsaaSamples = 4;
        o.linearLighting = true;  // as the page draws
        auto backend = std::make_shared<GlRenderBackend>(o);
        EXPECT_EQ(backend->PrecompileShaders(), 13);
        RenderWorld* render = world.engine().SetService(std::make_shared<RenderWorld>(backend));
        render->screenWidth = kSize;
        render->screenHeight = kSize;
        render->ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
        SceneObject* camObj = world.Create("cam");
        camObj->transform()->SetPosition({0, 10, 0});
        camObj->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
        auto* cam = camObj->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        SceneObject* sun = world.Create("sun");
        sun->transform()->SetRotation(Quaternion::Euler(45, 90, 0));
        auto* light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = 0.8f / std::sqrt(0.5f);
        light->shadows = LightShadows::Soft;
        auto* fog = world.Create("place")->AddComponent<SceneLighting>();
        fog->ambientColor = Color(0.2f, 0.2f, 0.2f, 1);
        fog->fog = true;
        fog->fogStart = 50;
        fog->fogEnd = 60;  // beyond the plane: it shows its own colour
        SceneObject* bulb = world.Create("bulb");
        bulb->transform()->SetPosition({-4, 1, 4});
        bulb->AddComponent<Light>()->range = 1.5f;
        Material white(Shader::Find("Standard"));
        white.SetColor(Color(1, 1, 1, 1));
        SceneObject* plane = world.Create("plane");
        plane->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Plane);
        auto* pr = plane->AddComponent<MeshRenderer>();
        pr->SetSharedMaterial(&white);
        pr->shadowCastingMode = 0;
        SceneObject* cube = world.Create("cube");
        cube->transform()->SetPosition({-1.5f, 1.5f, 0});
        cube->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(&white);
        world.Step();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(backend->stats().frameResolves, 1);
        EXPECT_GT(backend->stats().frameShadowCasters, 0);
        std::vector<Color32> px;
        ASSERT_TRUE(backend->ReadPixels(nullptr, {0, 0, kSize, kSize}, px));
        const Color32 under = px[32 * kSize + 32], beside = px[32 * kSize + 50];
        EXPECT_NEAR(under.r, 51, 6) << "in the cube's shadow: ambient only";
        EXPECT_NEAR(beside.r, 235, 3) << "ambient 0.2 (0.033 in linear light) plus 0.8 of sun: 0.833 linear";
    }
    EXPECT_TRUE(capture.AtLeast(log::Level::Warn).empty()) << capture.AtLeast(log::Level::Warn).front();
    SDL_GL_MakeCurrent(win, nullptr);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
