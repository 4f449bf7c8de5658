// Recordings played back by the real program. A play in a real window (SDL's
// offscreen driver, the mouse events pushed into SDL as a person's would
// arrive) is recorded as `lifespan --record` records it, then replayed with
// `lifespan --replay FILE --headless --trace`: the traces agree line for line
// and the store ends with the same values. A recording changed by hand (its
// checksum made good again) is caught at the frame where it diverges, and
// files that cannot be replays are refused with a message and a non-zero exit.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/replay.h"
#include "app/replay_file.h"
#include "app/run_tracer.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/platform/sdl_platform.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "engine/testing/scoped_env.h"
#include "engine/ui/rect_transform.h"
#include "game/game_next_ui.h"
#include "game/life_player.h"
#include "util/random_helper.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ScopedEnv;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

/// The trace lines of the program's output: without its own report lines.
std::vector<std::string> TraceLines(const std::string& text) {
    std::vector<std::string> out;
    for (std::string& l : Lines(text))
        if (l.rfind("lifespan:", 0) != 0 && l.rfind("summary ", 0) != 0) out.push_back(std::move(l));
    return out;
}

struct Result {
    int code = -1;
    std::string out, err;
};

Result RunProgram(const std::string& args, const fs::path& dir) {
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = std::string(LIFESPAN_BINARY) + " " + args + " 2>'" + err.string() + "'";
    Result r;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            r.out.append(buf, n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.err = ReadText(err);
    return r;
}

class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "lifespan-replay-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

/// A play in the offscreen window with the mouse, recorded.
class WindowRecording {
public:
    bool Open(const fs::path& file, const fs::path& dataDir) {
        engine::SdlPlatformOptions o;
        o.width = 360;
        o.height = 640;
        o.fitToDisplay = false;
        window_ = engine::SdlPlatform::Create(o);
        if (!window_) return false;
        // A player part of the way in: the replay must start from this store, not an empty one.
        store_ = engine::SettingsStore::InMemory();
        store_->SetInt("LevelNum", 2);
        store_->SetInt("genNum", 40);
        engine::PlayerPrefs::SetStore(store_.get());
        fs::create_directories(dataDir);
        engine::Application::SetDataPath(dataDir.string());
        RegisterAllTypes();
        constexpr unsigned kSeed = 11;
        RandomHelper::SetSeed(static_cast<int>(kSeed));
        engine_ = std::make_unique<engine::Engine>();
        engine::Resources::SetRoot(LIFESPAN_RESOURCES_DIR);
        InstallWindow(*engine_, window_);
        ReplayHeader h;
        h.build = "test";
        h.seed = kSeed;
        h.scene = "Game";
        h.store = ReplayStoreValues(*store_);
        std::string error;
        recorder_ = ReplayRecorder::Create(file.string(), h, MakeWindowInput(*engine_), error);
        EXPECT_TRUE(recorder_) << error;
        if (!recorder_) return false;
        InstallModules(*engine_, false, recorder_);
        recorder_->Install(*engine_, store_.get());
        trace_ = std::tmpfile();
        tracer_ = RunTracer::Install(*engine_, trace_);
        window_->PumpEvents();
        return engine::SceneManager::LoadScene("Game");
    }
    ~WindowRecording() {
        tracer_.reset();
        recorder_.reset();
        engine_.reset();
        engine::Resources::Clear();
        engine::PlayerPrefs::SetStore(nullptr);
        window_.reset();
        if (trace_) std::fclose(trace_);
    }
    /// A frame as `lifespan --record` steps them in a window: fixed steps of 1/60 s.
    void Frame() {
        ASSERT_TRUE(window_->PumpEvents());
        engine_->Step(1.0f / 60.0f);
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    /// The pointer moved to a point of the screen (pixels from the bottom left).
    void Move(engine::Vector2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = window_->height() - 1 - static_cast<int>(at.y);
        Push(e);
    }
    /// A left click: down in one frame, up in the next.
    void Click(engine::Vector2 at) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window_->sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(at.x);
            e.button.y = window_->height() - 1 - static_cast<int>(at.y);
            Push(e);
            Frame();
        }
    }
    void Key(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(window_->sdlWindow());
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            Push(e);
            Frame();
        }
    }
    bool Finish() { return recorder_->Finish(store_.get()); }
    std::string Trace() {
        std::fflush(trace_);
        std::rewind(trace_);
        std::string out;
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, trace_)) > 0)
            out.append(buf, n);
        return out;
    }
    engine::SettingsStore& store() { return *store_; }

private:
    std::shared_ptr<engine::SdlPlatform> window_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<RunTracer> tracer_;
    std::FILE* trace_ = nullptr;
};

engine::Vector2 Centre(engine::Transform* t) {
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    const auto c = rt->GetWorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

TEST_F(Replays, AWindowPlayWithTheMouseReplaysHeadlessToTheSameTraceAndStore) {
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio{"ALSOFT_DRIVERS", "null"};
    const fs::path file = dir_ / "window.replay";
    std::string liveTrace;
    std::vector<engine::StoredValue> liveStore;
    {
        WindowRecording play;
        if (!play.Open(file, dir_ / "live-data")) GTEST_SKIP() << "no OpenGL context with the offscreen driver";
        for (int i = 0; i < 20; ++i) {
            play.Move({100.0f + 5.0f * static_cast<float>(i), 200.0f});
            play.Frame();
        }
        play.Key(SDLK_SPACE);
        play.Click({180.0f, 320.0f});  // stops the needle: the launch
        LifePlayer* runner = LifePlayer::instance.get();
        ASSERT_NE(runner, nullptr);
        GameNextUI* panel = nullptr;
        // Taps now and then while it runs (jumps, and taps the runner refuses).
        for (int f = 0; !panel && f < 4000; ++f) {
            if (f % 45 == 0) {
                play.Click({180.0f, 320.0f});
            } else {
                play.Frame();
            }
            panel = engine::FindObjectOfType<GameNextUI>();
        }
        ASSERT_NE(panel, nullptr) << "the run did not end";
        engine::Transform* next = panel->transform()->Find("Box/Next");
        ASSERT_NE(next, nullptr);
        const engine::Vector2 at = Centre(next);
        play.Move(at);
        play.Frame();
        play.Click(at);
        for (int i = 0; i < 30; ++i)
            play.Frame();
        ASSERT_TRUE(play.Finish());
        liveTrace = play.Trace();
        liveStore = play.store().Entries();
    }
    ASSERT_NE(liveTrace.find("\nlaunch "), std::string::npos);
    ASSERT_NE(liveTrace.find("\ndeath "), std::string::npos);
    ASSERT_NE(liveTrace.find("\ntap "), std::string::npos);
    // The next press stored the level after the one the store started at.
    bool advanced = false;
    for (const auto& v : liveStore)
        advanced |= v.key == "LevelNum" && v.number == 3;
    ASSERT_TRUE(advanced);
    const std::string text = ReadText(file);
    EXPECT_NE(text.find(" m "), std::string::npos) << "pointer moves recorded";
    EXPECT_NE(text.find(" k "), std::string::npos) << "keys recorded";

    const fs::path data = dir_ / "replay-data";
    const Result r = RunProgram("--replay '" + file.string() + "' --headless --trace --data-dir '" + data.string() + "'", dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("the replay matches its recording"), std::string::npos) << r.err;
    const std::vector<std::string> live = Lines(liveTrace), replayed = TraceLines(r.out);
    ASSERT_GT(live.size(), 100u);
    for (size_t i = 0; i < std::min(live.size(), replayed.size()); ++i)
        ASSERT_EQ(replayed[i], live[i]) << "trace line " << i + 1;
    EXPECT_EQ(replayed.size(), live.size());

    auto store = engine::SettingsStore::OpenFile(engine::SettingsStorePath(data.string()));
    const std::vector<engine::StoredValue> after = store->Entries();
    ASSERT_EQ(after.size(), liveStore.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].key);
        EXPECT_EQ(after[i].key, liveStore[i].key);
        EXPECT_EQ(after[i].kind, liveStore[i].kind);
        EXPECT_EQ(after[i].number, liveStore[i].number);
        EXPECT_EQ(after[i].real, liveStore[i].real);
        EXPECT_EQ(after[i].text, liveStore[i].text);
    }
}

TEST_F(Replays, AHeadlessRecordingOfTheBuiltInPlayerReplaysAndAChangedOneNamesTheFrameItDivergesAt) {
    const fs::path file = dir_ / "bot.replay";
    const Result live = RunProgram("--headless --autoplay 2 --seed 3 --bot-skill 0.6 --frame-time 0.02 --trace --record '" +
                                file.string() + "' --data-dir '" + (dir_ / "live").string() + "'",
                            dir_);
    ASSERT_EQ(live.code, 0) << live.err;
    const Result again = RunProgram("--replay '" + file.string() + "' --headless --trace", dir_);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(TraceLines(again.out), TraceLines(live.out));

    // The second launch tap moved 5 frames earlier: another run from there on.
    std::string error;
    std::optional<Replay> replay = ParseReplay(ReadText(file), error);
    ASSERT_TRUE(replay) << error;
    int downs = 0;
    long long moved = 0;
    for (ReplayEvent& e : replay->events) {
        if (e.kind == ReplayEvent::Kind::MouseDown && ++downs == 2) {
            moved = e.frame;
            e.frame -= 5;
        }
    }
    ASSERT_GT(moved, 0);
    const fs::path changed = dir_ / "changed.replay";
    std::ofstream(changed, std::ios::binary) << WriteReplay(*replay);
    const Result bad = RunProgram("--replay '" + changed.string() + "' --headless", dir_);
    EXPECT_EQ(bad.code, 4) << bad.err;
    const long long every = replay->header.digestEvery;
    const long long first = (moved - 5 + every - 1) / every * every;  // the first digest after the change
    EXPECT_NE(bad.err.find("diverged at frame " + std::to_string(first) + ":"), std::string::npos) << bad.err;
}

TEST_F(Replays, FilesThatAreNotWholeReplaysOfThisFormatAreRefusedWithAMessage) {
    const fs::path file = dir_ / "taps.replay";
    ASSERT_EQ(RunProgram("--headless --frames 300 --taps 40,100 --record '" + file.string() + "' --data-dir '" +
                      (dir_ / "d").string() + "'",
                  dir_)
                  .code,
              0);
    const std::string good = ReadText(file);
    ASSERT_GT(good.size(), 200u);
    std::string damaged = good;
    damaged[good.find("e 40 d") + 5] = '1';
    std::string future = good;
    future.replace(0, std::string("lifespan-replay 1").size(), "lifespan-replay 9");
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"cut before its last newline", good.substr(0, good.size() - 1), "truncated"},
        {"damaged", damaged, "damaged"},
        {"from a newer build", future, "format 9, newer than this build"},
        {"not a replay", "P\x89NG\r\n", "not a replay file"},
        {"empty", "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir_ / "case.replay";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << c.bytes;
        const Result r = RunProgram("--replay '" + p.string() + "' --headless", dir_);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    const Result missing = RunProgram("--replay '" + (dir_ / "none.replay").string() + "' --headless", dir_);
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    // A replay never writes over a player's progress.
    const fs::path used = dir_ / "player";
    engine::SettingsStore::OpenFile(engine::SettingsStorePath(used.string()))->SetInt("LevelNum", 7);
    const Result busy = RunProgram("--replay '" + file.string() + "' --headless --data-dir '" + used.string() + "'", dir_);
    EXPECT_EQ(busy.code, 2);
    EXPECT_NE(busy.err.find("already holds values"), std::string::npos) << busy.err;
}

}  // namespace
