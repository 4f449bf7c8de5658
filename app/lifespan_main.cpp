#include "app/lifespan_main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

/// Everything a run of the game holds, on the heap: in the page the frames
/// run after LifespanMain has returned (the browser's frame callback).
struct Session {
    LaunchOptions opt;
    std::string root;
    bool headless = false;
    std::shared_ptr<engine::SdlPlatform> window;
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<engine::Engine> eng;
    std::shared_ptr<engine::ScriptedInput> scripted;
    std::unique_ptr<RunTracer> tracer;
    AutoPlayer* bot = nullptr;
    int code = 0;
    // The window's run.
    engine::FrameStats frameStats;
    std::unique_ptr<engine::WindowedRun> run;
    engine::FramePixels shot;
    long long shotFrame = 0;
    int shots = 0;
    std::vector<int> shotFrames;
    std::string lastFrameShot;  ///< --screenshot without --screenshot-frames: the last frame
    int savedRate = -1;
};

/// With a screenshot path the last frame (or frame --frames) is read in the
/// last end-of-frame hook, after everything is drawn and before the swap
/// (afterwards the back buffer is undefined).
void ReadLastFrame(Session& s) {
    if (s.lastFrameShot.empty()) return;
    s.eng->AddHook(
        engine::Phase::EndOfFrame,
        [&s] {
            if (s.opt.frames < 0 || s.shotFrame == s.opt.frames - 1) s.shot = s.window->ReadPixels();
            ++s.shotFrame;
        },
        1000);
}

void WriteLastFrame(Session& s) {
    if (s.lastFrameShot.empty()) return;
    const std::string& path = s.lastFrameShot;
    if (s.shot.empty()) {
        std::fprintf(stderr, "lifespan: no frame was drawn, so no screenshot was written to '%s'\n",
                     path.c_str());
        s.code = 1;
    } else if (engine::SavePng(s.shot, path)) {
        std::printf("lifespan: wrote the last frame to %s (%d x %d)\n", path.c_str(), s.shot.width,
                    s.shot.height);
    } else {
        std::fprintf(stderr, "lifespan: the screenshot '%s' could not be written (see the log)\n",
                     path.c_str());
        s.code = 1;
    }
}

void PrintRunSummary(const Session& s, const engine::RunStats& stats) {
    if (s.bot) {
        double speedup = stats.wallSeconds > 0 ? stats.simulatedSeconds / stats.wallSeconds : 0.0;
        std::printf("summary runs=%d sim_seconds=%.2f wall_seconds=%.3f speedup=%.0f\n", s.bot->runsDone,
                    stats.simulatedSeconds, stats.wallSeconds, speedup);
    }
    std::printf("lifespan: %lld frames, %.2f s simulated, %.3f s wall (longest frame %.2f ms)\n",
                stats.frames, stats.simulatedSeconds, stats.wallSeconds, stats.maxFrameWallSeconds * 1000.0);
}

/// The end of every run: the summary, then the engine, then the store.
int EndSession(Session& s) {
    s.tracer.reset();
    engine::Resources::Clear();
    s.run.reset();
    s.eng.reset();
    engine::PlayerPrefs::SetStore(nullptr);
    s.store.reset();
    return s.code;
}

/// The windowed part's end: pictures, frame statistics, the summary.
void EndWindowRun(Session& s) {
    const engine::RunStats stats = s.run->Finish();
    engine::Application::targetFrameRate = s.savedRate;
    WriteLastFrame(s);
    std::vector<int> wanted = s.shotFrames;
    for (int& f : wanted)
        f = std::max(f, 1);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (s.shots < static_cast<int>(wanted.size())) {
        std::fprintf(stderr, "lifespan: %d of the %zu screenshot frames were written\n", s.shots,
                     wanted.size());
        s.code = 1;
    }
    if (s.opt.frameStats) std::fputs(s.frameStats.Report().c_str(), stdout);
    PrintRunSummary(s, stats);
    std::fflush(stdout);
}

}  // namespace

int LifespanMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "lifespan: %s\n", error.c_str());
        return 2;
    }
    auto session = std::make_shared<Session>();
    Session& s = *session;
    s.opt = *parsed;
    LaunchOptions& opt = s.opt;
    if (opt.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (!opt.logFile.empty()) engine::log::SetFile(opt.logFile);
    s.root = ResourceRoot(opt);
    const std::string& root = s.root;
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "lifespan: the resource folder '%s' does not exist (see --resources)\n",
                     root.c_str());
        return 2;
    }
    if (opt.checkResources) return CheckResources(root);
    if (!opt.screenshotFrames.empty() && opt.screenshot.empty()) {
        std::fprintf(stderr, "lifespan: --screenshot-frames needs --screenshot NAME.png to name the files\n");
        return 2;
    }

    // The built-in player plays in the window when there is one to show.
    bool& headless = s.headless;
    headless = opt.headless || (opt.autoplay > 0 && !HaveDisplay());
    std::shared_ptr<engine::SdlPlatform>& window = s.window;
    if (!headless) {
        if (!HaveDisplay()) {
            std::fprintf(stderr,
                         "lifespan: no display found (DISPLAY is not set). Run 'lifespan --headless' or "
                         "'lifespan --headless --autoplay 5' to play without a window.\n");
            return 1;
        }
        engine::SdlPlatformOptions windowOptions;
        if (opt.windowWidth > 0) {
            windowOptions.width = opt.windowWidth;
            windowOptions.height = opt.windowHeight;
        }
        window = engine::SdlPlatform::Create(windowOptions);
        if (!window && opt.autoplay > 0) {
            // The built-in player needs no one to look: it plays on without the window.
            std::fprintf(stderr,
                         "lifespan: no window could be opened (see the log line above); autoplay runs "
                         "headless\n");
            headless = true;
        } else if (!window) {
            std::fprintf(stderr,
                         "lifespan: no display could be opened (see the log line above). Run 'lifespan "
                         "--headless' or 'lifespan --headless --autoplay 5' to play without a window.\n");
            return 1;
        }
    }
    if (headless && !opt.screenshot.empty())
        std::fprintf(stderr,
                     "lifespan: --screenshot needs a window in this build (there is no headless renderer "
                     "yet); no picture will be written\n");
    engine::Application::SetHeadless(headless);

    std::string dataDir = opt.dataDir.empty() ? engine::DefaultDataDir() : opt.dataDir;
    engine::Application::SetDataPath(dataDir);
    s.store = engine::SettingsStore::OpenFile(engine::SettingsStorePath(dataDir));
    engine::PlayerPrefs::SetStore(s.store.get());

    RegisterAllTypes();
    // Every draw of the game and the toolkit comes from this one source.
    if (opt.seedSet) RandomHelper::SetSeed(static_cast<int>(opt.seed));
    int& code = s.code;
    {
        s.eng = std::make_unique<engine::Engine>();
        engine::Engine& eng = *s.eng;
        // In the page the data folder lives in the browser's storage: written back after each commit.
        engine::KeepDataFolder(eng, *s.store);
        engine::Resources::SetRoot(root);
        if (window) InstallWindow(eng, window);
        // --taps: the primary pointer pressed on exactly those frames (the first frame is 1).
        std::shared_ptr<engine::ScriptedInput>& scripted = s.scripted;
        if (!opt.taps.empty() || opt.autoplay > 0) scripted = std::make_shared<engine::ScriptedInput>();
        if (!opt.taps.empty()) {
            for (int f : opt.taps)
                scripted->Tap(f, engine::Vector2(360.0f, 640.0f));
        }
        InstallModules(eng, headless, scripted);
        // Nobody looks at a headless frame: skip the draw lists (particles still run).
        if (auto* rw = eng.GetService<engine::RenderWorld>(); rw && headless) rw->drawCameras = false;
        // Before the scene loads, so that what its creation sends is traced too.
        std::unique_ptr<RunTracer>& tracer = s.tracer;
        if (opt.trace) {
            if (std::fabs(opt.frameTime - 0.02f) > 1e-6f)
                std::fprintf(stderr,
                             "lifespan: --trace counts physics steps; with --frame-time %g a frame is not "
                             "one step (use --frame-time 0.02 to match steps and frames)\n",
                             static_cast<double>(opt.frameTime));
            tracer = RunTracer::Install(eng, stdout);
        }
        // A person starts at the splash and taps through the title screen; a scripted
        // run (the built-in player, taps, a trace, a chosen level) starts in the game
        // scene, where its frames and steps are counted.
        const bool scriptedRun = opt.autoplay > 0 || !opt.taps.empty() || opt.trace || opt.level > 0;
        std::string scene =
            !opt.scene.empty() ? opt.scene : (scriptedRun ? GameSceneName() : StartSceneName());
        bool loaded = engine::SceneManager::LoadScene(scene);
        if (loaded && opt.level > 0) {
            // The level flow has read the stored number on creation; the level
            // itself is built on the first frame, from the number set here. It
            // is not stored: the stored number moves only with a next press.
            if (LevelInfoConfig* flow = LevelInfoConfig::instance.get()) {
                flow->info.LevelNum = opt.level;
            } else {
                std::fprintf(stderr, "lifespan: --level %d: scene '%s' has no level flow; ignored\n",
                             opt.level, scene.c_str());
            }
        }
        if (!loaded) {
            std::fprintf(stderr,
                         "lifespan: cannot start: scene '%s' is missing or broken (see the log above)\n",
                         scene.c_str());
            code = 1;
        } else {
            AutoPlayer*& bot = s.bot;
            if (opt.autoplay > 0) {
                bot = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
                bot->input = scripted;
                bot->runsWanted = opt.autoplay;
            }
            if (window) {
                if (auto* timed = eng.GetService<engine::TimedRenderBackend>())
                    s.frameStats.takeBackendSeconds = [timed] { return timed->TakeSeconds(); };
                s.shotFrames = opt.screenshotFrames;
                if (!s.shotFrames.empty())
                    AddScreenshotFrames(eng, *window, opt.screenshot, s.shotFrames, s.shots);
                if (s.shotFrames.empty()) s.lastFrameShot = opt.screenshot;
                ReadLastFrame(s);
                // Fixed frames are for reproducible runs (CI pictures): no frame cap, no waiting.
                s.savedRate = engine::Application::targetFrameRate;
                if (opt.frameTimeSet) engine::Application::targetFrameRate = 0;
                s.run = std::make_unique<engine::WindowedRun>(eng, *window, opt.frames,
                                                              opt.frameStats ? &s.frameStats : nullptr,
                                                              opt.frameTimeSet ? opt.frameTime : 0.0f);
                // The session is kept by the two calls: in the page they run after this function returns.
                auto result = std::make_shared<int>(0);
                engine::DriveFrames([session] { return session->run->Frame(); },
                                    [session, result] {
                                        EndWindowRun(*session);
                                        *result = EndSession(*session);
                                    });
                return *result;
            }
            if (opt.frameStats)
                std::fprintf(stderr, "lifespan: --frame-stats times windowed runs; this run is headless\n");
            // Autoplay runs until the player has played its runs (ten minutes of play per run at most).
            long long frames =
                opt.frames >= 0 ? opt.frames : (opt.autoplay > 0 ? 36000LL * opt.autoplay : 600);
            PrintRunSummary(s, engine::RunHeadless(eng, frames, opt.frameTime));
        }
    }
    return EndSession(s);
}
