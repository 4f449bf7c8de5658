#include "app/lifespan_main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/auto_player.h"
#include "app/command_line.h"
#include "app/engine_setup.h"
#include "app/run_tracer.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/timed_render_backend.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/keep_data_folder.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "engine/render/render_world.h"
#include "game/level_info_config.h"
#include "util/random_helper.h"

#ifndef LIFESPAN_RESOURCES_DIR
#define LIFESPAN_RESOURCES_DIR "resources"
#endif

namespace fs = std::filesystem;

namespace {

std::string ResourceRoot(const LaunchOptions& o) {
    if (!o.resources.empty()) return o.resources;
    if (const char* env = std::getenv("LIFESPAN_RESOURCES"); env && *env) return env;
    return LIFESPAN_RESOURCES_DIR;
}

int CheckResources(const std::string& root) {
    RegisterAllTypes();
    engine::Engine eng;
    engine::Resources::SetRoot(root);
    InstallModules(eng, true);
    auto failures = engine::Resources::CheckAll();
    size_t files = 0;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root, ec))
        files += e.is_regular_file();
    for (auto& f : failures)
        std::printf("FAIL %s\n", f.c_str());
    if (failures.empty()) {
        std::printf("check-resources: %zu files under %s, all load\n", files, root.c_str());
        return 0;
    }
    std::printf("check-resources: %zu of %zu files failed\n", failures.size(), files);
    return 1;
}

/// Whether a window can be shown: a display, or a video driver chosen on purpose.
bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Without a display SDL would quietly fall back to its offscreen driver and
    // show nothing; a chosen driver (offscreen in CI) is taken as meant.
    return (display && *display) || (wayland && *wayland) || (driver && *driver);
}

/// "shots/run.png" and frame 60 give "shots/run-60.png".
std::string NumberedPath(const std::string& path, int frame) {
    fs::path p(path);
    fs::path name = p.stem();
    name += "-" + std::to_string(frame) + (p.has_extension() ? p.extension().string() : std::string(".png"));
    return (p.parent_path() / name).string();
}

/// Writes the frames of --screenshot-frames as NAME-F.png when they are drawn
/// (frames counted from 1 as the game counts them; 0 is taken as 1) and
/// counts the files written.
void AddScreenshotFrames(engine::Engine& eng, engine::SdlPlatform& window, const std::string& screenshot,
                         std::vector<int> frames, int& written) {
    for (int& f : frames)
        f = std::max(f, 1);
    auto counter = std::make_shared<long long>(0);
    // Last in the end-of-frame hooks: everything is drawn, the swap has not happened.
    eng.AddHook(
        engine::Phase::EndOfFrame,
        [&window, screenshot, frames, counter, &written] {
            const long long frame = ++*counter;
            if (std::find(frames.begin(), frames.end(), frame) == frames.end()) return;
            const std::string path = NumberedPath(screenshot, static_cast<int>(frame));
            if (window.SavePng(path)) {
                ++written;
                std::printf("lifespan: wrote frame %lld to %s\n", frame, path.c_str());
            } else {
                std::fprintf(stderr, "lifespan: frame %lld could not be written to '%s'\n", frame,
                             path.c_str());
            }
        },
        1000);
}

/// What a run of the program plays on: a window, or none (headless).
struct Display {
    bool headless = true;
    std::shared_ptr<engine::SdlPlatform> window;
};

/// Chooses headless or windowed and opens the window; nullopt (with `code`)
/// when a window was needed and none can be had.
std::optional<Display> OpenDisplay(const LaunchOptions& opt, int& code) {
    Display d;
    // The built-in player plays in the window when there is one to show.
    d.headless = opt.headless || (opt.autoplay > 0 && !HaveDisplay());
    if (!d.headless) {
        if (!HaveDisplay()) {
            std::fprintf(stderr,
                         "lifespan: no display found (DISPLAY is not set). Run 'lifespan --headless' or "
                         "'lifespan --headless --autoplay 5' to play without a window.\n");
            code = 1;
            return std::nullopt;
        }
        engine::SdlPlatformOptions windowOptions;
        if (opt.windowWidth > 0) {
            windowOptions.width = opt.windowWidth;
            windowOptions.height = opt.windowHeight;
        }
        d.window = engine::SdlPlatform::Create(windowOptions);
        if (!d.window && opt.autoplay > 0) {
            // The built-in player needs no one to look: it plays on without the window.
            std::fprintf(stderr,
                         "lifespan: no window could be opened (see the log line above); autoplay runs "
                         "headless\n");
            d.headless = true;
        } else if (!d.window) {
            std::fprintf(stderr,
                         "lifespan: no display could be opened (see the log line above). Run 'lifespan "
                         "--headless' or 'lifespan --headless --autoplay 5' to play without a window.\n");
            code = 1;
            return std::nullopt;
        }
    }
    if (d.headless && !opt.screenshot.empty())
        std::fprintf(stderr,
                     "lifespan: --screenshot needs a window in this build (there is no headless renderer "
                     "yet); no picture will be written\n");
    engine::Application::SetHeadless(d.headless);
    return d;
}

/// The player's files: the lock that keeps the data folder to this process,
/// and the settings store in it.
struct Profile {
    std::unique_ptr<engine::DataDirLock> lock;
    std::unique_ptr<engine::SettingsStore> store;
};

/// Locks the data folder and opens the store in it; nullopt (with `code`)
/// when another instance has the folder: two writers would each overwrite
/// the other's progress, so this one never writes.
std::optional<Profile> OpenProfile(const LaunchOptions& opt, bool windowed, int& code) {
    const std::string dataDir = opt.dataDir.empty() ? engine::DefaultDataDir() : opt.dataDir;
    Profile p;
    engine::DataDirLock::Outcome outcome{};
    std::string why;
    p.lock = engine::DataDirLock::Acquire(dataDir, outcome, why);
    if (outcome == engine::DataDirLock::Outcome::InUse) {
        const std::string text = "The profile in " + dataDir +
                                 " is in use by another lifespan. Close that one first (or give this one "
                                 "another --data-dir).";
        std::fprintf(stderr, "lifespan: %s\n", text.c_str());
        if (windowed) engine::ShowMessageBox("lifespan", text);
        code = 3;
        return std::nullopt;
    }
    if (!p.lock) engine::log::Error("lifespan: the data folder cannot be locked ({}); playing on", why);
    engine::Application::SetDataPath(dataDir);
    p.store = engine::SettingsStore::OpenFile(engine::SettingsStorePath(dataDir));
    return p;
}

/// Headless frames to run: as asked, or for autoplay ten minutes of play per run at most.
long long HeadlessFrames(const LaunchOptions& opt) {
    if (opt.frames >= 0) return opt.frames;
    if (opt.autoplay <= 0) return 600;
    const double perRun = std::ceil(600.0 / static_cast<double>(opt.frameTime));
    return static_cast<long long>(perRun) * opt.autoplay;
}

/// The scripted input of --taps and the built-in player; null when neither is used.
std::shared_ptr<engine::ScriptedInput> MakeScriptedInput(const LaunchOptions& opt) {
    if (opt.taps.empty() && opt.autoplay <= 0) return nullptr;
    auto scripted = std::make_shared<engine::ScriptedInput>();
    // --taps: the primary pointer pressed on exactly those frames (the first frame is 1).
    for (int f : opt.taps)
        scripted->Tap(f, engine::Vector2(360.0f, 640.0f));
    return scripted;
}

/// The run tracer of --trace; installed before the scene loads, so that what
/// its creation sends is traced too.
std::unique_ptr<RunTracer> MakeTracer(engine::Engine& eng, const LaunchOptions& opt) {
    if (!opt.trace) return nullptr;
    if (std::fabs(opt.frameTime - 0.02f) > 1e-6f)
        std::fprintf(stderr,
                     "lifespan: --trace counts physics steps; with --frame-time %g a frame is not "
                     "one step (use --frame-time 0.02 to match steps and frames)\n",
                     static_cast<double>(opt.frameTime));
    return RunTracer::Install(eng, stdout);
}

/// Loads the first scene: a person starts at the splash and taps through the
/// title screen; a scripted run (the built-in player, taps, a trace, a chosen
/// level) starts in the game scene, where its frames and steps are counted.
bool StartScene(const LaunchOptions& opt) {
    const bool scriptedRun = opt.autoplay > 0 || !opt.taps.empty() || opt.trace || opt.level > 0;
    std::string scene = !opt.scene.empty() ? opt.scene : (scriptedRun ? GameSceneName() : StartSceneName());
    if (!engine::SceneManager::LoadScene(scene)) {
        std::fprintf(stderr, "lifespan: cannot start: scene '%s' is missing or broken (see the log above)\n",
                     scene.c_str());
        return false;
    }
    if (opt.level > 0) {
        // The level flow has read the stored number on creation; the level
        // itself is built on the first frame, from the number set here. It
        // is not stored: the stored number moves only with a next press.
        if (LevelInfoConfig* flow = LevelInfoConfig::instance.get()) {
            flow->info.LevelNum = opt.level;
        } else {
            std::fprintf(stderr, "lifespan: --level %d: scene '%s' has no level flow; ignored\n", opt.level,
                         scene.c_str());
        }
    }
    return true;
}

/// The summary lines at the end of a run of the program.
void Report(const engine::RunStats& stats, const AutoPlayer* bot) {
    if (bot) {
        double speedup = stats.wallSeconds > 0 ? stats.simulatedSeconds / stats.wallSeconds : 0.0;
        std::printf("summary runs=%d sim_seconds=%.2f wall_seconds=%.3f speedup=%.0f\n", bot->runsDone,
                    stats.simulatedSeconds, stats.wallSeconds, speedup);
    }
    std::printf("lifespan: %lld frames, %.2f s simulated, %.3f s wall (longest frame %.2f ms)\n",
                stats.frames, stats.simulatedSeconds, stats.wallSeconds, stats.maxFrameWallSeconds * 1000.0);
    std::fflush(stdout);
}

/// One run of the game and all it holds, on the heap: in the page its frames
/// come from the browser's frame callback after LifespanMain has returned.
struct Game {
    LaunchOptions opt;
    Display display;
    Profile profile;
    std::unique_ptr<engine::Engine> eng;
    std::shared_ptr<engine::ScriptedInput> scripted;
    std::unique_ptr<RunTracer> tracer;
    AutoPlayer* bot = nullptr;
    int code = 0;
    // Play in the window: screenshots, fixed frames, frame statistics.
    engine::FrameStats frameStats;
    std::unique_ptr<engine::WindowedRun> run;
    int shots = 0;
    std::vector<int> shotFrames;
    std::string lastFrameShot;  ///< --screenshot without --screenshot-frames: the last frame
    engine::FramePixels shot;
    long long shotFrame = 0;
    int savedRate = -1;

    /// The end, in order: the tracer, the resources, the engine, then the store and its lock.
    int Finish() {
        run.reset();
        tracer.reset();
        engine::Resources::Clear();
        eng.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        profile.store.reset();
        profile.lock.reset();
        return code;
    }
};

/// Sets up the window's run: screenshot hooks, the frame cap, frame statistics.
void StartWindowRun(Game& g) {
    engine::SdlPlatform& window = *g.display.window;
    if (auto* timed = g.eng->GetService<engine::TimedRenderBackend>())
        g.frameStats.takeBackendSeconds = [timed] { return timed->TakeSeconds(); };
    g.shotFrames = g.opt.screenshotFrames;
    if (!g.shotFrames.empty()) AddScreenshotFrames(*g.eng, window, g.opt.screenshot, g.shotFrames, g.shots);
    if (g.shotFrames.empty()) g.lastFrameShot = g.opt.screenshot;
    if (!g.lastFrameShot.empty()) {
        // Read in the last end-of-frame hook, after everything is drawn and before
        // the swap (afterwards the back buffer is undefined). With --frames N only
        // frame N is read; without, every frame, so closing the window keeps the last.
        g.eng->AddHook(
            engine::Phase::EndOfFrame,
            [&g] {
                if (g.opt.frames < 0 || g.shotFrame == g.opt.frames - 1)
                    g.shot = g.display.window->ReadPixels();
                ++g.shotFrame;
            },
            1000);
    }
    // Fixed frames are for reproducible runs (CI pictures): no frame cap, no waiting.
    g.savedRate = engine::Application::targetFrameRate;
    if (g.opt.frameTimeSet) engine::Application::targetFrameRate = 0;
    g.run = std::make_unique<engine::WindowedRun>(*g.eng, window, g.opt.frames,
                                                  g.opt.frameStats ? &g.frameStats : nullptr,
                                                  g.opt.frameTimeSet ? g.opt.frameTime : 0.0f);
}

/// The window's run is over: pictures, frame statistics, the summary.
void EndWindowRun(Game& g) {
    const engine::RunStats stats = g.run->Finish();
    engine::Application::targetFrameRate = g.savedRate;
    if (!g.lastFrameShot.empty()) {
        const std::string& path = g.lastFrameShot;
        if (g.shot.empty()) {
            std::fprintf(stderr, "lifespan: no frame was drawn, so no screenshot was written to '%s'\n",
                         path.c_str());
            g.code = 1;
        } else if (engine::SavePng(g.shot, path)) {
            std::printf("lifespan: wrote the last frame to %s (%d x %d)\n", path.c_str(), g.shot.width,
                        g.shot.height);
        } else {
            std::fprintf(stderr, "lifespan: the screenshot '%s' could not be written (see the log)\n",
                         path.c_str());
            g.code = 1;
        }
    }
    std::vector<int> wanted = g.shotFrames;
    for (int& f : wanted)
        f = std::max(f, 1);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (g.shots < static_cast<int>(wanted.size())) {
        std::fprintf(stderr, "lifespan: %d of the %zu screenshot frames were written\n", g.shots,
                     wanted.size());
        g.code = 1;
    }
    if (g.opt.frameStats) std::fputs(g.frameStats.Report().c_str(), stdout);
    Report(stats, g.bot);
}

/// Builds the engine, loads the first scene and plays it to the end. In the
/// page the windowed frames run on after this returns (with 0), and `game`
/// lives until the last of them.
int PlayGame(const std::shared_ptr<Game>& game, const std::string& root) {
    Game& g = *game;
    const LaunchOptions& opt = g.opt;
    RegisterAllTypes();
    // Every draw of the game and the toolkit comes from this one source.
    if (opt.seedSet) RandomHelper::SetSeed(static_cast<int>(opt.seed));
    g.eng = std::make_unique<engine::Engine>();
    engine::Engine& eng = *g.eng;
    engine::Resources::SetRoot(root);
    // In the page the data folder is the browser's storage: written back after each commit.
    if (g.profile.store) engine::KeepDataFolder(eng, *g.profile.store);
    if (g.display.window) InstallWindow(eng, g.display.window);
    g.scripted = MakeScriptedInput(opt);
    InstallModules(eng, g.display.headless, g.scripted);
    // Nobody looks at a headless frame: skip the draw lists (particles still run).
    if (auto* rw = eng.GetService<engine::RenderWorld>(); rw && g.display.headless) rw->drawCameras = false;
    g.tracer = MakeTracer(eng, opt);
    if (!StartScene(opt)) {
        g.code = 1;
        return g.Finish();
    }
    if (opt.autoplay > 0) {
        g.bot = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        g.bot->input = g.scripted;
        g.bot->runsWanted = opt.autoplay;
    }
    if (!g.display.window) {
        if (opt.frameStats)
            std::fprintf(stderr, "lifespan: --frame-stats times windowed runs; this run is headless\n");
        Report(engine::RunHeadless(eng, HeadlessFrames(opt), opt.frameTime), g.bot);
        return g.Finish();
    }
    StartWindowRun(g);
    auto result = std::make_shared<int>(0);
    // The two calls keep the game alive: in the page they run after this returns.
    engine::DriveFrames([game] { return game->run->Frame(); },
                        [game, result] {
                            EndWindowRun(*game);
                            *result = game->Finish();
                        });
    return *result;
}

/// Checks of the parsed options that need the resource folder or each other;
/// 0 when the game can start.
int CheckStart(const LaunchOptions& opt, const std::string& root) {
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "lifespan: the resource folder '%s' does not exist (see --resources)\n",
                     root.c_str());
        return 2;
    }
    if (!opt.screenshotFrames.empty() && opt.screenshot.empty()) {
        std::fprintf(stderr, "lifespan: --screenshot-frames needs --screenshot NAME.png to name the files\n");
        return 2;
    }
    return 0;
}

}  // namespace

int LifespanMain(int argc, char** argv) {
    std::string error;
    auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "lifespan: %s\n", error.c_str());
        return 2;
    }
    const LaunchOptions& opt = *parsed;
    if (opt.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (!opt.logFile.empty() && !engine::log::SetFile(opt.logFile)) {
        std::fprintf(stderr, "lifespan: the log file '%s' cannot be written\n", opt.logFile.c_str());
        return 2;
    }
    const std::string root = ResourceRoot(opt);
    if (opt.checkResources) return fs::is_directory(root) ? CheckResources(root) : CheckStart(opt, root);
    if (int bad = CheckStart(opt, root)) return bad;

    int code = 0;
    std::optional<Display> display = OpenDisplay(opt, code);
    if (!display) return code;
    std::optional<Profile> profile = OpenProfile(opt, display->window != nullptr, code);
    if (!profile) return code;
    auto game = std::make_shared<Game>();
    game->opt = opt;
    game->display = std::move(*display);
    game->profile = std::move(*profile);
    engine::PlayerPrefs::SetStore(game->profile.store.get());
    return PlayGame(game, root);
}
