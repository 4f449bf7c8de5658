// The game scene drawn by the OpenGL backend into an offscreen 720 x 1280
// window (SDL's offscreen driver; llvmpipe here and in CI):
//   BM_GameFrameGl       a whole frame: engine step plus the GPU finishing
//                        it (glFinish), as a player's frame rate would see it
//   BM_GameFrameGlBloom  the same with a BloomEffect on the main camera (the
//                        settings a game scene would use): what the bloom costs
//   BM_GameRenderCpu     the render phase alone on the CPU (camera
//                        traversal, culling, sorting, batching, GL
//                        submission and the UI overlay), the driver's
//                        rasterising excluded
//   BM_GameRenderNullCpu the same render phase on the null backend: the
//                        engine's own traversal, culling, sorting and UI
//   BM_AutoplayFrameTimesGl / BM_AutoplayRenderNull
//                        30 s of the built-in player's play: mean, p99 and
//                        max of whole frames and of the render phase, on GL
//                        in the window and on the null backend
//   BM_DrawListSubmitGl  the backend's submission of N sorted draws of
//                        one-triangle meshes into a 16 x 16 target (batching
//                        and GL calls, next to no driver work)
//   BM_CubesSubmitGl     N identical cubes plus N spheres: draw calls stay
//                        flat while instances grow (counters)
// Counters: draw_calls and items per frame, instances, render_cpu_us.
// Skips when no GL 3.3 context can be made.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/timed_render_backend.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"
#include "fx/bloom_effect.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<SdlPlatform> Window() {
    static std::shared_ptr<SdlPlatform> w = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SdlPlatformOptions o;
        o.fitToDisplay = false;
        o.vsync = false;
        return std::shared_ptr<SdlPlatform>(SdlPlatform::Create(o));
    }();
    return w;
}

/// The start scene in an engine drawing with GL, the runner launched and running.
struct GameScene {
    std::unique_ptr<SettingsStore> prefs = SettingsStore::InMemory();
    std::unique_ptr<Engine> eng;
    RenderWorld* render = nullptr;
    GlRenderBackend* gl = nullptr;
    double renderSeconds = 0.0;
    Clock::time_point renderStart;

    /// Without a window: the same frames on the null backend (the engine's own work only).
    /// With `autoplay` the built-in player plays instead of the scripted taps.
    explicit GameScene(const std::shared_ptr<SdlPlatform>& window, bool autoplay = false) {
        PlayerPrefs::SetStore(prefs.get());
        RegisterAllTypes();
        eng = std::make_unique<Engine>();
        Resources::SetRoot(LIFESPAN_RESOURCES_DIR);
        if (window) InstallWindow(*eng, window);
        auto input = std::make_shared<ScriptedInput>();
        // Stop the shoot bar, then jump now and then as the run goes on.
        if (!autoplay)
            for (int f = 40; f < 100000; f += 45)
                input->Tap(f, Vector2(360.0f, 640.0f));
        InstallModules(*eng, !window, input);
        render = eng->GetService<RenderWorld>();
        gl = dynamic_cast<GlRenderBackend*>(&render->backend());
        if (auto* timed = eng->GetService<TimedRenderBackend>())
            gl = dynamic_cast<GlRenderBackend*>(&timed->inner());
        eng->AddHook(
            Phase::Render, [this] { renderStart = Clock::now(); }, -1);
        eng->AddHook(
            Phase::Render,
            [this] { renderSeconds += std::chrono::duration<double>(Clock::now() - renderStart).count(); },
            999);
        SceneManager::LoadScene(GameSceneName());
        if (autoplay) {
            auto* bot = SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
            bot->input = input;
            bot->runsWanted = 1000;
            bot->out = devNull;
            return;
        }
        for (int i = 0; i < 300; ++i)
            Step();
    }
    ~GameScene() {
        eng.reset();
        PlayerPrefs::SetStore(nullptr);
        if (devNull) std::fclose(devNull);
    }
    std::FILE* devNull = std::fopen("/dev/null", "w");
    void Step() {
        eng->Step(1.0f / 60.0f);
        if (gl) glFinish();
    }
};

void Report(benchmark::State& state, GameScene& g, double seconds) {
    if (g.gl) {
        const auto& s = g.gl->stats();
        state.counters["draw_calls"] = s.frameDrawCalls;
        state.counters["items"] = s.frameItems;
        state.counters["instances"] = s.frameInstances;
        state.counters["mesh_uploads"] = benchmark::Counter(static_cast<double>(s.meshUploads));
        state.counters["tex_uploads"] = benchmark::Counter(static_cast<double>(s.textureUploads));
    } else if (auto* nb = g.render->nullBackend()) {
        state.counters["items"] = nb->stats().lastFrameDrawCount();
    }
    state.counters["render_cpu_us"] =
        benchmark::Counter(seconds * 1e6 / static_cast<double>(state.iterations()));
}

void BM_GameFrameGl(benchmark::State& state) {
    auto window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    GameScene g(window);
    if (!g.gl) {
        state.SkipWithError("the window did not install the GL backend");
        return;
    }
    g.renderSeconds = 0;
    for (auto _ : state)
        g.Step();
    Report(state, g, g.renderSeconds);
}
BENCHMARK(BM_GameFrameGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameFrameGlBloom(benchmark::State& state) {
    auto window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    GameScene g(window);
    Camera* cam = Camera::main();
    if (!g.gl || !cam) {
        state.SkipWithError("no GL backend or no main camera");
        return;
    }
    // Only the rings and pick-ups lie above this threshold, not the sky.
    auto* bloom = cam->gameObject()->AddComponent<BloomEffect>();
    bloom->shader = Shader::Find("PostEffect/Bloom");
    bloom->downSample = 2;
    bloom->colorThreshold = Color(0.8f, 0.8f, 0.97f, 1.0f);
    bloom->bloomFactor = 1.5f;
    for (int i = 0; i < 30; ++i)
        g.Step();
    g.renderSeconds = 0;
    for (auto _ : state)
        g.Step();
    Report(state, g, g.renderSeconds);
}
BENCHMARK(BM_GameFrameGlBloom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameRenderCpu(benchmark::State& state) {
    auto window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    GameScene g(window);
    if (!g.gl) {
        state.SkipWithError("the window did not install the GL backend");
        return;
    }
    g.renderSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        glFinish();  // the previous frame's rasterising is not this frame's CPU work
        const double before = g.renderSeconds;
        state.ResumeTiming();
        g.eng->Step(1.0f / 60.0f);
        state.SetIterationTime(g.renderSeconds - before);
    }
    Report(state, g, g.renderSeconds);
}
BENCHMARK(BM_GameRenderCpu)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

// The render phase of the same scene on the null backend: traversal, culling,
// sorting and the UI's layout and draw list, no GL at all.
void BM_GameRenderNullCpu(benchmark::State& state) {
    GameScene g(nullptr);
    g.renderSeconds = 0;
    for (auto _ : state) {
        const double before = g.renderSeconds;
        g.eng->Step(1.0f / 60.0f);
        state.SetIterationTime(g.renderSeconds - before);
    }
    Report(state, g, g.renderSeconds);
}
BENCHMARK(BM_GameRenderNullCpu)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

struct Spread {
    double mean = 0, p99 = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    for (double x : v)
        s.mean += x;
    s.mean /= static_cast<double>(v.size());
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

// 30 s of the built-in player's play (at 60 frames a second) in the window,
// each frame presented: the frame's wall time (engine step, rasterising,
// swap) and its render phase, as mean, p99 and max in milliseconds. Run it
// under xvfb-run for an X window, or as is for the offscreen driver.
void BM_AutoplayFrameTimesGl(benchmark::State& state) {
    auto window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const int saved = Application::targetFrameRate;
    Application::targetFrameRate = 100000;  // no pacing wait: the frame's own cost only
    for (auto _ : state) {
        GameScene g(window, true);
        std::vector<double> frames, renders;
        frames.reserve(1800);
        renders.reserve(1800);
        for (int f = 0; f < 1800; ++f) {
            const double before = g.renderSeconds;
            const auto t0 = Clock::now();
            g.eng->Step(1.0f / 60.0f);
            window->Present();
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            renders.push_back((g.renderSeconds - before) * 1000.0);
        }
        // The first frames compile shaders and upload meshes: reported apart.
        const double first = frames.front();
        frames.erase(frames.begin(), frames.begin() + 10);
        renders.erase(renders.begin(), renders.begin() + 10);
        Spread fs = SpreadOf(frames), rs = SpreadOf(renders);
        state.counters["frame_mean_ms"] = fs.mean;
        state.counters["frame_p99_ms"] = fs.p99;
        state.counters["frame_max_ms"] = fs.max;
        state.counters["render_mean_ms"] = rs.mean;
        state.counters["render_p99_ms"] = rs.p99;
        state.counters["render_max_ms"] = rs.max;
        state.counters["first_frame_ms"] = first;
        state.counters["draw_calls"] = g.gl ? g.gl->stats().frameDrawCalls : 0;
    }
    Application::targetFrameRate = saved;
}
BENCHMARK(BM_AutoplayFrameTimesGl)->Iterations(1)->Unit(benchmark::kSecond);

// The same 30 s of play on the null backend: the render phase is then the
// engine's own work alone (traversal, culling, sorting, UI draw lists).
void BM_AutoplayRenderNull(benchmark::State& state) {
    for (auto _ : state) {
        GameScene g(nullptr, true);
        std::vector<double> renders;
        renders.reserve(1800);
        for (int f = 0; f < 1800; ++f) {
            const double before = g.renderSeconds;
            g.eng->Step(1.0f / 60.0f);
            renders.push_back((g.renderSeconds - before) * 1000.0);
        }
        renders.erase(renders.begin(), renders.begin() + 10);
        Spread rs = SpreadOf(renders);
        state.counters["render_mean_ms"] = rs.mean;
        state.counters["render_p99_ms"] = rs.p99;
        state.counters["render_max_ms"] = rs.max;
    }
}
BENCHMARK(BM_AutoplayRenderNull)->Iterations(1)->Unit(benchmark::kSecond);

// The backend's own submission of a sorted list of N mesh draws (4 materials,
// 2 meshes of one triangle) into a small target, so that the driver's vertex
// and pixel work costs next to nothing: batching, instance packing, uploads
// of the instance data, state and draw calls.
void BM_DrawListSubmitGl(benchmark::State& state) {
    auto window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    testing::TestWorld world;
    GlRenderBackend backend;
    std::vector<std::unique_ptr<Material>> materials;
    for (const char* s : {"Standard", "Custom/RimLight", "Unlit/Color", "Standard"})
        materials.push_back(std::make_unique<Material>(Shader::Find(s)));
    Mesh tris[2];
    for (Mesh& m : tris) {
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m.triangles = {0, 2, 1};
        m.RecalculateBounds();
    }
    std::vector<DrawItem> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        DrawItem& d = items[static_cast<size_t>(i)];
        d.mesh = &tris[i % 3 ? 0 : 1];
        d.material = materials[static_cast<size_t>(i % 4)].get();
        d.localToWorld = Matrix4x4::TRS({static_cast<float>(i % 17) - 8.0f, static_cast<float>(i % 13) - 6.0f,
                                         10.0f + static_cast<float>(i % 7)},
                                        Quaternion::identity(), Vector3::one() * 0.3f);
        d.distance = static_cast<float>(i);
    }
    RenderTexture target(16, 16, 24);
    CameraState cam;
    cam.projection = Matrix4x4::Perspective(60.0f, 1.0f, 0.3f, 100.0f);
    cam.pixelRect = {0, 0, 16, 16};
    for (auto _ : state) {
        backend.BeginFrame(16, 16);
        backend.Draw(&target, cam, items);
        backend.EndFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = backend.stats().frameDrawCalls;
    state.counters["items"] = n;
    state.counters["time_per_item"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawListSubmitGl)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CubesSubmitGl(benchmark::State& state) {
    auto window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    testing::TestWorld world;
    auto backend = std::make_shared<GlRenderBackend>();
    RenderWorld* rw = world.engine().SetService(std::make_shared<RenderWorld>(backend));
    rw->screenWidth = window->width();
    rw->screenHeight = window->height();
    SceneObject* cam = world.Create("cam");
    cam->transform()->SetPosition({0, 0, -30});
    cam->AddComponent<Camera>();
    Material red(Shader::Find("Standard")), green(Shader::Find("Custom/RimLight"));
    red.SetColor(Color(1, 0, 0, 1));
    green.SetColor(Color(0, 1, 0, 1));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            SceneObject* o = world.Create("o");
            o->transform()->SetPosition({static_cast<float>(i % 20) - 10.0f,
                                         static_cast<float>(i / 20 % 20) - 10.0f,
                                         static_cast<float>(i / 400 + k)});
            o->transform()->SetLocalScale(Vector3::one() * 0.5f);
            o->AddComponent<MeshFilter>()->sharedMesh =
                Mesh::Primitive(k ? PrimitiveType::Sphere : PrimitiveType::Cube);
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(k ? &green : &red);
        }
    }
    for (auto _ : state) {
        world.Step();
        glFinish();
    }
    state.counters["draw_calls"] = backend->stats().frameDrawCalls;
    state.counters["instances"] = backend->stats().frameInstances;
}
BENCHMARK(BM_CubesSubmitGl)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
