#pragma once
// `--record FILE` and `--replay FILE`: the recorder sits between the input
// backend (the window's SDL input, or the script of the built-in player and
// --taps) and the input module, and writes every event it passes on, with
// the frame it came in and the frame's time step, into a replay file
// (app/replay_file.h). The player is the input backend of a replay: it hands
// the recorded events to the input module on the same frames, so the play
// runs again exactly, in a window or headless.
//
// Both take a digest of the scene every few frames: the recorder writes it,
// the player compares, and names the frame where the two first differ.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/replay_file.h"
#include "engine/input/input.h"
#include "engine/platform/run_loop.h"

namespace engine {
class Engine;
class SettingsStore;
struct StoredValue;
}  // namespace engine

/// A digest of the state of every loaded scene (each object's name, active
/// flag and local transform, in hierarchy order), the physics step count and
/// the values of `store` (when not null).
[[nodiscard]] std::uint64_t SceneDigest(engine::Engine& engine, engine::SettingsStore* store);

/// The store's values in the replay's form, and back.
[[nodiscard]] std::vector<ReplayStoreValue> ReplayStoreValues(engine::SettingsStore& store);
void FillStore(engine::SettingsStore& store, const std::vector<ReplayStoreValue>& values);

class ReplayRecorder : public engine::InputBackend {
public:
    /// Opens `path` for writing and writes the header; null with `error` when
    /// the file cannot be written. `inner` is the backend whose events are recorded.
    static std::shared_ptr<ReplayRecorder> Create(const std::string& path, const ReplayHeader& header,
                                                  std::shared_ptr<engine::InputBackend> inner,
                                                  std::string& error);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Installs the digest hook into the engine (`store`: the store hashed with the scene).
    void Install(engine::Engine& engine, engine::SettingsStore* store);
    void Poll(engine::InputEvents& out) override;
    /// Writes the end (the frames played and the store's values) and closes
    /// the file; false when some write failed (said on stderr).
    bool Finish(engine::SettingsStore* store);

    [[nodiscard]] long long frames() const { return frame_; }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    ReplayRecorder() = default;
    void Write();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    ReplayWriter writer_;
    std::shared_ptr<engine::InputBackend> inner_;
    engine::Engine* engine_ = nullptr;
    engine::SettingsStore* store_ = nullptr;
    int hook_ = -1;
    int digestEvery_ = 60;
    long long frame_ = 0;
    float lastFrameTime_ = -1.0f;
    int screenWidth_ = 0, screenHeight_ = 0;
};

class ReplayPlayer : public engine::InputBackend {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Installs the digest check into the engine: on the first digest that
    /// differs the play stops (Application::Quit) and `diverged()` says where.
    void Install(engine::Engine& engine, engine::SettingsStore* store);
    void Poll(engine::InputEvents& out) override;

    [[nodiscard]] const Replay& replay() const { return replay_; }
    [[nodiscard]] long long frame() const { return frame_; }
    [[nodiscard]] bool diverged() const { return divergedAt_ > 0; }
    /// The frame whose digest differed, and the last frame whose digest matched (0: none).
    [[nodiscard]] long long divergedAt() const { return divergedAt_; }
    [[nodiscard]] long long lastMatch() const { return lastMatch_; }
    [[nodiscard]] int digestsMatched() const { return matched_; }

    /// After the play: what went differently, in lines for the user; empty
    /// when the frames, the digests and the final store all match.
    [[nodiscard]] std::vector<std::string> Verdict(engine::SettingsStore* store, long long framesPlayed) const;

private:
    void Check();

    Replay replay_;
    engine::Engine* engine_ = nullptr;
    engine::SettingsStore* store_ = nullptr;
    int hook_ = -1;
    long long frame_ = 0;
    size_t nextEvent_ = 0;
    size_t nextDigest_ = 0;
    long long divergedAt_ = 0;
    long long lastMatch_ = 0;
    int matched_ = 0;
};

/// Plays a replay headless: every recorded frame with its time step, as fast
/// as the machine allows, until the frames run out, the play quits or it diverges.
engine::RunStats PlayReplayHeadless(engine::Engine& engine, ReplayPlayer& player);
