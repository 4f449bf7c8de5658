// The real game on the shipped resources, as `lifespan --headless --autoplay`
// plays it (splash, title, game scene, the built-in player), measured while a
// run is under way:
//   BM_GameScenePhysicsStep   one physics step of the game scene: the
//                             simulation and contact hooks alone
//   BM_GameSceneFrame         one whole frame at the autoplay frame time
//                             (1/60 s: on average 0.83 physics steps)
//   BM_GameSceneStepFrame     one whole frame of exactly one physics step
//                             (0.02 s, as --trace runs)
// Frames outside a run (result screen, level change) are stepped untimed;
// the counter "run_frames" says how many frames were timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "engine/render/render_world.h"
#include "game/life_player.h"
#include "util/random_helper.h"

namespace {

namespace fs = std::filesystem;

constexpr float kAutoplayFrame = 1.0f / 60.0f;

/// The game as the headless program starts it, with the built-in player and
/// an in-memory store.
class RealGame {
public:
    RealGame() {
        engine::PlayerPrefs::SetStore(store_.get());
        fs::create_directories(data_);
        engine::Application::SetHeadless(true);
        engine::Application::SetDataPath(data_.string());
        RegisterAllTypes();
        RandomHelper::SetSeed(1);
        engine_ = std::make_unique<engine::Engine>();
        engine::Resources::SetRoot(LIFESPAN_RESOURCES_DIR);
        auto input = std::make_shared<engine::ScriptedInput>();
        InstallModules(*engine_, true, input);
        if (auto* rw = engine_->GetService<engine::RenderWorld>()) rw->drawCameras = false;
        ok_ = engine::SceneManager::LoadScene(GameSceneName());
        bot_ = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        bot_->input = input;
        bot_->runsWanted = 1 << 30;
        bot_->out = sink_;
        engine::Application::SetPlaying(true);
    }
    ~RealGame() {
        engine::Application::SetPlaying(false);
        engine_.reset();
        engine::Resources::Clear();
        engine::PlayerPrefs::SetStore(nullptr);
        if (sink_) std::fclose(sink_);
        std::error_code ec;
        fs::remove_all(data_, ec);
    }

    [[nodiscard]] bool ok() const { return ok_; }
    engine::Engine& engine() { return *engine_; }

    /// True while the runner is alive on the road.
    static bool Running() {
        LifePlayer* lp = LifePlayer::instance.get();
        return lp && lp->enabled() && lp->gameObject()->activeInHierarchy();
    }
    /// Steps frames (untimed by the caller) until a run is under way; false if none starts.
    bool UntilRunning(float frameTime) {
        for (int i = 0; i < 60 * 120 && !Running(); ++i)
            engine_->Step(frameTime);
        return Running();
    }

private:
    std::unique_ptr<engine::SettingsStore> store_ = engine::SettingsStore::InMemory();
    fs::path data_ = fs::temp_directory_path() / ("lifespan-scene-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Engine> engine_;
    AutoPlayer* bot_ = nullptr;
    std::FILE* sink_ = std::fopen("/dev/null", "w");
    bool ok_ = false;
};

void TimedFrames(benchmark::State& state, float frameTime) {
    RealGame game;
    if (!game.ok() || !game.UntilRunning(frameTime)) {
        state.SkipWithError("the game scene did not start a run");
        return;
    }
    long long timed = 0;
    for (auto _ : state) {
        if (!RealGame::Running()) {
            state.PauseTiming();
            bool again = game.UntilRunning(frameTime);
            state.ResumeTiming();
            if (!again) {
                state.SkipWithError("no new run started");
                break;
            }
        }
        game.engine().Step(frameTime);
        ++timed;
    }
    state.counters["run_frames"] = static_cast<double>(timed);
    state.counters["sim_per_wall"] =
        benchmark::Counter(static_cast<double>(timed) * frameTime, benchmark::Counter::kIsRate);
}

void BM_GameSceneFrame(benchmark::State& state) {
    TimedFrames(state, kAutoplayFrame);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneStepFrame(benchmark::State& state) {
    TimedFrames(state, 0.02f);
}
BENCHMARK(BM_GameSceneStepFrame)->Unit(benchmark::kMicrosecond);

void BM_GameScenePhysicsStep(benchmark::State& state) {
    RealGame game;
    if (!game.ok() || !game.UntilRunning(kAutoplayFrame)) {
        state.SkipWithError("the game scene did not start a run");
        return;
    }
    // The scene moves on between samples (the runner runs, the road grows), so
    // the steps are measured in batches over the run rather than on one frozen frame.
    constexpr int kStepsPerFrame = 10;
    int batch = 0;
    for (auto _ : state) {
        if (++batch == kStepsPerFrame) {
            batch = 0;
            state.PauseTiming();
            game.engine().Step(kAutoplayFrame);
            if (!RealGame::Running()) game.UntilRunning(kAutoplayFrame);
            state.ResumeTiming();
        }
        game.engine().RunHooks(engine::Phase::PhysicsSimulate);
        game.engine().RunHooks(engine::Phase::PhysicsContacts);
    }
}
BENCHMARK(BM_GameScenePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
