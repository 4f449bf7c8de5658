// The game scene drawn by the OpenGL backend into an offscreen 720 x 1280
// window (SDL's offscreen driver; llvmpipe here and in CI):
//   BM_GameFrameGl       a whole frame: engine step plus the GPU finishing
//                        it (glFinish), as a player's frame rate would see it
//   BM_GameRenderCpu     the render phase alone on the CPU (camera
//                        traversal, culling, sorting, batching, GL
//                        submission and the UI overlay), the driver's
//                        rasterising excluded
//   BM_GameRenderNullCpu the same render phase on the null backend: the
//                        engine's own traversal, culling, sorting and UI
//   BM_CubesSubmitGl     N identical cubes plus N spheres: draw calls stay
//                        flat while instances grow (counters)
// Counters: draw_calls and items per frame, instances, render_cpu_us.
// Skips when no GL 3.3 context can be made.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/sdl_platform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"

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
    explicit GameScene(const std::shared_ptr<SdlPlatform>& window) {
        PlayerPrefs::SetStore(prefs.get());
        RegisterAllTypes();
        eng = std::make_unique<Engine>();
        Resources::SetRoot(LIFESPAN_RESOURCES_DIR);
        if (window) InstallWindow(*eng, window);
        auto input = std::make_shared<ScriptedInput>();
        // Stop the shoot bar, then jump now and then as the run goes on.
        for (int f = 40; f < 100000; f += 45)
            input->Tap(f, Vector2(360.0f, 640.0f));
        InstallModules(*eng, !window, input);
        render = eng->GetService<RenderWorld>();
        gl = dynamic_cast<GlRenderBackend*>(&render->backend());
        eng->AddHook(
            Phase::Render, [this] { renderStart = Clock::now(); }, -1);
        eng->AddHook(
            Phase::Render,
            [this] { renderSeconds += std::chrono::duration<double>(Clock::now() - renderStart).count(); },
            999);
        SceneManager::LoadScene(StartSceneName());
        for (int i = 0; i < 300; ++i)
            Step();
    }
    ~GameScene() {
        eng.reset();
        PlayerPrefs::SetStore(nullptr);
    }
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
