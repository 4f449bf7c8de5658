// The post effects headless: what the bloom asks of the renderer (passes,
// their order, the working size, the blur directions), the ripples' timing
// and centres, the finger ripple's hold and fade, effects whose shader is
// missing or unsupported, and the render-target copy's lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"
#include "fx/bloom_effect.h"
#include "fx/full_screen_wave_effect.h"
#include "fx/register_types.h"
#include "fx/render_textrue_update.h"
#include "util/random_helper.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector4;

/// The null backend, also noting the state of the material at each blit.
class RecordingBackend : public engine::NullRenderBackend {
public:
    struct Call {
        int pass;
        int width, height;  ///< of the destination (0: the screen)
        Vector4 offsets;
        bool withMaterial;
        bool blurTexSet;
    };
    std::vector<Call> calls;
    void Blit(engine::Texture* source, engine::RenderTexture* dest, engine::Material* material, int pass) override {
        calls.push_back({pass, dest ? dest->width() : 0, dest ? dest->height() : 0,
                         material ? material->GetVector("_offsets") : Vector4{}, material != nullptr,
                         material && material->GetTexture("_BlurTex") != nullptr});
        NullRenderBackend::Blit(source, dest, material, pass);
    }
};

class PostEffects : public ::testing::Test {
protected:
    PostEffects() {
        RegisterFxTypes();
        backend = std::make_shared<RecordingBackend>();
        render = world.engine().SetService(std::make_shared<engine::RenderWorld>(backend));
    }
    engine::Camera* MakeCamera(int width, int height, Color background = Color(0.25f, 0.5f, 0.75f, 1)) {
        engine::Screen::SetResolution(width, height);
        render->screenWidth = width;
        render->screenHeight = height;
        engine::SceneObject* o = world.Create("cam");
        auto* cam = o->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    engine::testing::TestWorld world;
    std::shared_ptr<RecordingBackend> backend;
    engine::RenderWorld* render = nullptr;
};

TEST_F(PostEffects, BloomRunsThresholdBlurTwiceAndCombineAtTheReducedSize) {
    engine::Camera* cam = MakeCamera(1920, 1080);
    auto* bloom = cam->gameObject()->AddComponent<BloomEffect>();
    bloom->shader = engine::Shader::Find("PostEffect/Bloom");
    bloom->downSample = 2;
    bloom->samplerScale = 3;
    world.Step();
    backend->calls.clear();
    world.Step();
    // The effect's five copies, then the chain's copy of its result to the screen.
    ASSERT_GE(backend->calls.size(), 5u);
    const auto& c = backend->calls;
    EXPECT_FALSE(c[0].withMaterial);  // source scaled down into A
    EXPECT_EQ(c[0].width, 480);
    EXPECT_EQ(c[0].height, 270);
    EXPECT_EQ(c[1].pass, 0);
    EXPECT_EQ(c[2].pass, 1);
    EXPECT_EQ(c[2].offsets.x, 0.0f);
    EXPECT_EQ(c[2].offsets.y, 3.0f);  // vertical first
    EXPECT_EQ(c[3].pass, 1);
    EXPECT_EQ(c[3].offsets.x, 3.0f);
    EXPECT_EQ(c[3].offsets.y, 0.0f);
    EXPECT_EQ(c[4].pass, 2);
    EXPECT_TRUE(c[4].blurTexSet);
    EXPECT_EQ(c[4].width, 1920);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(c[static_cast<size_t>(i)].width, 480) << i;
        EXPECT_EQ(c[static_cast<size_t>(i)].height, 270) << i;
    }
    // The working textures go back to the pool every frame.
    const int pooled = render->temporaryCount();
    world.Step(3);
    EXPECT_EQ(render->temporaryCount(), pooled);
}

TEST_F(PostEffects, WorkingSizeNeverFallsBelowOneTexel) {
    struct Case {
        int w, h, shift, ew, eh;
    } cases[] = {{1920, 1080, 2, 480, 270}, {1920, 1080, 0, 1920, 1080}, {720, 1280, 1, 360, 640},
                 {64, 64, 12, 1, 1},        {64, 64, 40, 1, 1},          {64, 64, -3, 64, 64}};
    for (const Case& k : cases) {
        const auto [w, h] = BloomEffect::WorkingSize(k.w, k.h, k.shift);
        EXPECT_EQ(w, k.ew) << k.w << "x" << k.h << " >> " << k.shift;
        EXPECT_EQ(h, k.eh) << k.w << "x" << k.h << " >> " << k.shift;
    }
    engine::Camera* cam = MakeCamera(64, 48);
    auto* bloom = cam->gameObject()->AddComponent<BloomEffect>();
    bloom->shader = engine::Shader::Find("PostEffect/Bloom");
    bloom->downSample = 20;
    world.Step(2);
    ASSERT_GE(backend->calls.size(), 2u);
    EXPECT_EQ(backend->calls[backend->calls.size() - 5].width, 1);  // the scaled-down copy
}

TEST_F(PostEffects, WithoutAUsableShaderEveryEffectLeavesThePictureAsItWas) {
    auto unsupported = std::make_unique<engine::Shader>();
    unsupported->name = "Test/Unsupported";
    unsupported->supported = false;
    engine::Shader* bad = engine::Shader::Register(std::move(unsupported));
    ASSERT_EQ(PostEffectBase::GenerateMaterial(bad), nullptr);
    ASSERT_EQ(PostEffectBase::GenerateMaterial(nullptr), nullptr);
    auto good = PostEffectBase::GenerateMaterial(engine::Shader::Find("PostEffect/Ripple"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->hideFlags, engine::HideFlags::DontSave);

    engine::Camera* cam = MakeCamera(32, 32);
    auto* bloom = cam->gameObject()->AddComponent<BloomEffect>();
    bloom->shader = bad;
    auto* wave = cam->gameObject()->AddComponent<FullScreenWaveEffect>();  // no shader at all
    auto* finger = cam->gameObject()->AddComponent<WaterWaveEffect>();
    finger->shader = bad;
    world.Step(3);
    EXPECT_EQ(bloom->_Material(), nullptr);
    EXPECT_EQ(wave->_Material(), nullptr);
    for (const auto& call : backend->calls)
        EXPECT_FALSE(call.withMaterial) << "pass " << call.pass;
    EXPECT_EQ(backend->PixelAt(nullptr, 16, 16), Color32(Color(0.25f, 0.5f, 0.75f, 1)));
}

TEST_F(PostEffects, TheMaterialIsKeptAndMadeAgainWhenGone) {
    engine::Camera* cam = MakeCamera(16, 16);
    auto* wave = cam->gameObject()->AddComponent<FullScreenWaveEffect>();
    wave->shader = engine::Shader::Find("PostEffect/Ripple");
    engine::Material* first = wave->_Material();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(wave->_Material(), first);
    engine::Ref<engine::Material> ref(first);
    engine::DestroyImmediate(first);
    EXPECT_FALSE(ref);
    engine::Material* again = wave->_Material();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->shader(), wave->shader.get());
}

TEST_F(PostEffects, RippleFeedsTheFrontDistanceAndCentre) {
    engine::Camera* cam = MakeCamera(1080, 1920);
    auto* wave = cam->gameObject()->AddComponent<FullScreenWaveEffect>();
    wave->shader = engine::Shader::Find("PostEffect/Ripple");
    wave->waveSpeed = 0.5f;
    wave->wavetTimeTickMin = wave->wavetTimeTickMax = 100.0f;  // no random ripple in the way
    world.Step();
    wave->WaveStart({540, 960});
    EXPECT_FLOAT_EQ(wave->startPos.x, 0.5f);
    EXPECT_FLOAT_EQ(wave->startPos.y, 0.5f);
    wave->WaveStart({270, 480});
    EXPECT_FLOAT_EQ(wave->startPos.x, 0.25f);
    EXPECT_FLOAT_EQ(wave->startPos.y, 0.25f);
    const float started = engine::Time::time();
    world.Step(50);  // one second at 0.02
    engine::Material* m = wave->_Material();
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->GetFloat("_curWaveDis"), (engine::Time::time() - started) * 0.5f, 1e-4f);
    EXPECT_NEAR(m->GetFloat("_curWaveDis"), 0.5f, 0.02f);
    EXPECT_EQ(m->GetVector("_startPos").x, 0.25f);
    EXPECT_EQ(m->GetFloat("_distanceFactor"), 60.0f);
    EXPECT_EQ(m->GetFloat("_timeFactor"), -30.0f);
    EXPECT_EQ(m->GetFloat("_waveWidth"), 0.3f);
    EXPECT_EQ(m->GetFloat("_totalFactor"), 1.0f);
}

TEST_F(PostEffects, RandomRipplesStartEveryOneToTwoSecondsInTheMiddleOfTheScreen) {
    RandomHelper::SetSeed(7);
    engine::Camera* cam = MakeCamera(100, 100);
    auto* wave = cam->gameObject()->AddComponent<FullScreenWaveEffect>();
    wave->shader = engine::Shader::Find("PostEffect/Ripple");
    world.Step();
    std::vector<float> starts;
    float last = wave->waveStartTime;
    for (int i = 0; i < 60 * 50; ++i) {  // a minute at 0.02 s a frame
        const float interval = wave->TimeTick.GetMaxTime();
        ASSERT_GE(interval, 1.0f);
        ASSERT_LT(interval, 2.0f);
        world.Step();
        if (wave->waveStartTime != last) {
            last = wave->waveStartTime;
            starts.push_back(last);
            ASSERT_GE(wave->startPos.x, 0.3f);
            ASSERT_LT(wave->startPos.x, 0.7f);
            ASSERT_GE(wave->startPos.y, 0.3f);
            ASSERT_LT(wave->startPos.y, 0.7f);
            EXPECT_EQ(wave->startPos.z, 0.0f);
        }
    }
    ASSERT_GE(starts.size(), 29u);
    ASSERT_LE(starts.size(), 61u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 1.0f - 0.021f) << i;
        EXPECT_LT(starts[i] - starts[i - 1], 2.0f + 0.021f) << i;
    }
}

TEST_F(PostEffects, FingerRippleHoldsWhileHeldThenLastsAndFades) {
    engine::Camera* cam = MakeCamera(200, 400);
    auto* finger = cam->gameObject()->AddComponent<WaterWaveEffect>();
    finger->shader = engine::Shader::Find("PostEffect/Ripple");
    world.Step(30);  // the start-up ripple has faded by now
    EXPECT_EQ(finger->totalFactorNow, 0.0f);

    world.input().MouseDownNow({50, 300});
    world.Step();
    float lastStart = finger->waveStartTime;
    for (int i = 0; i < 100; ++i) {  // held for two seconds: full strength, restarted every frame
        world.Step();
        ASSERT_EQ(finger->totalFactorNow, 1.0f) << i;
        ASSERT_GT(finger->waveStartTime, lastStart) << i;
        lastStart = finger->waveStartTime;
    }
    EXPECT_FLOAT_EQ(finger->startPos.x, 0.25f);
    EXPECT_FLOAT_EQ(finger->startPos.y, 0.75f);
    world.input().MouseUpNow({50, 300});
    world.Step();
    const float released = engine::Time::time();
    std::vector<std::pair<float, float>> strength;  // (seconds after release, strength)
    for (int i = 0; i < 30; ++i) {
        world.Step();
        strength.emplace_back(engine::Time::time() - released, finger->totalFactorNow);
    }
    for (auto [t, s] : strength) {
        if (t < 0.3f - 1e-3f) {
            EXPECT_EQ(s, 1.0f) << t;
        }
        if (t > 0.3f + 0.02f + 1e-3f && t < 0.4f) {
            // Linear towards 0 over 0.1 s, a frame late at most.
            EXPECT_LT(s, 1.0f) << t;
            EXPECT_NEAR(s, 1.0f - (t - 0.3f) / 0.1f, 0.21f) << t;
        }
        if (t > 0.4f + 0.04f) {
            EXPECT_EQ(s, 0.0f) << t;
        }
    }
    // The material gets the fading strength, not the set one.
    EXPECT_EQ(finger->_Material()->GetFloat("_totalFactor"), 0.0f);
}

TEST_F(PostEffects, FadeOfNoLengthEndsAtOnce) {
    engine::Camera* cam = MakeCamera(100, 100);
    auto* finger = cam->gameObject()->AddComponent<WaterWaveEffect>();
    finger->waveFadeoutTime = 0.0f;
    finger->WaveStart({10, 10});
    world.Step(20);
    EXPECT_EQ(finger->totalFactorNow, 0.0f);
}

TEST_F(PostEffects, RenderTargetCopyIsReplacedAfterEveryRender) {
    engine::Camera* cam = MakeCamera(8, 6, Color(1, 0, 0, 1));
    auto* copier = cam->gameObject()->AddComponent<RenderTextrueUpdate>();
    copier->shotCam = cam;
    world.Step();
    engine::Ref<engine::Texture2D> held = copier->tex;
    ASSERT_TRUE(held);
    EXPECT_EQ(held->width(), 8);
    EXPECT_EQ(held->height(), 6);
    EXPECT_EQ(Color32(held->GetPixel(3, 3)), Color32(255, 0, 0, 255));
    world.Step();
    EXPECT_FALSE(held) << "the old copy is gone and its holder sees null";
    ASSERT_TRUE(copier->tex);

    copier->shotCam = nullptr;  // no camera: nothing copied, said once
    world.Step(2);
    EXPECT_FALSE(copier->tex);
}

}  // namespace
