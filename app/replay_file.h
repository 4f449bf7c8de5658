#pragma once
// The replay file of `--record` / `--replay`: what reproduces one play of the
// program exactly. It is a line-oriented text format (docs/replays.md): a
// header with the seed, the options and the starting store, then per frame
// its time step (only when it changes) and its input events, a digest of the
// scene every few frames, the frame count, the store at the end, and a
// checksum of all of it.
//
// This file knows nothing of the engine, so that the reader can be fuzzed on
// its own: positions and codes are plain numbers here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The format this build writes and the newest it reads.
inline constexpr int kReplayVersion = 1;
/// Frames in a replay at most (as --frames allows: about 19 days at 60 frames a second).
inline constexpr long long kReplayMaxFrames = 100'000'000;

/// One value of the settings store.
struct ReplayStoreValue {
    enum class Kind : char { Int = 'i', Float = 'f', String = 's' };
    std::string key;
    Kind kind = Kind::Int;
    long long number = 0;  ///< Int
    float real = 0.0f;     ///< Float
    std::string text;      ///< String
    bool operator==(const ReplayStoreValue&) const = default;
};

/// One input event of a frame, or a change of the screen's size.
struct ReplayEvent {
    enum class Kind : char {
        MouseDown = 'd',    ///< button i at (x, y)
        MouseUp = 'u',      ///< button i at (x, y)
        MouseMove = 'm',    ///< pointer to (x, y)
        Scroll = 'w',       ///< x notches
        KeyDown = 'k',      ///< key code i
        KeyUp = 'K',        ///< key code i
        TouchDown = 't',    ///< finger i at (x, y)
        TouchMove = 'v',    ///< finger i to (x, y)
        TouchUp = 'T',      ///< finger i at (x, y)
        TouchCancel = 'c',  ///< finger i at (x, y)
        Screen = 's',       ///< the screen is now i x j pixels
    };
    long long frame = 1;  ///< frames counted from 1, the first frame recorded
    Kind kind = Kind::MouseMove;
    int i = 0;
    int j = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ReplayEvent&) const = default;
};

/// The time step of the frames from `frame` on (until the next change).
struct ReplayFrameTime {
    long long frame = 1;
    float seconds = 0.0f;
    bool operator==(const ReplayFrameTime&) const = default;
};

struct ReplayDigest {
    long long frame = 0;
    std::uint64_t value = 0;
    bool operator==(const ReplayDigest&) const = default;
};

/// What a recording starts from.
struct ReplayHeader {
    int version = kReplayVersion;
    std::string build;  ///< version and commit of the recording program (information only)
    unsigned seed = 0;
    std::string scene;  ///< the start scene
    int level = 0;      ///< --level; 0: the stored level
    int autoplay = 0;   ///< runs of the built-in player (it plays again in the replay)
    float botSkill = 1.0f;
    int digestEvery = 60;  ///< frames between two digests
    std::vector<ReplayStoreValue> store;
    bool operator==(const ReplayHeader&) const = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrameTime> frameTimes;
    std::vector<ReplayEvent> events;  ///< in frame order, events of a frame in arrival order
    std::vector<ReplayDigest> digests;
    long long frames = 0;  ///< frames played
    std::vector<ReplayStoreValue> finalStore;

    /// The time step of a frame (frames counted from 1).
    [[nodiscard]] float FrameTime(long long frame) const;
};

/// 64-bit FNV-1a, the hash of the file's checksum and of the scene digests.
class Fnv64 {
public:
    void Add(std::string_view bytes);
    void Add(std::uint64_t v);
    [[nodiscard]] std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

/// Builds the text of a replay line by line, keeping the checksum of what it
/// has produced. The recorder writes each chunk to the file as it goes, so a
/// recording cut short leaves a file that reads as truncated.
class ReplayWriter {
public:
    void Header(const ReplayHeader& header);
    void FrameTime(const ReplayFrameTime& t);
    void Event(const ReplayEvent& e);
    void Digest(const ReplayDigest& d);
    /// The frame count, the store at the end and the checksum: the file is complete.
    void End(long long frames, const std::vector<ReplayStoreValue>& finalStore);
    /// The text produced since the last call.
    std::string Take();

private:
    void Line(const std::string& line);
    std::string pending_;
    Fnv64 sum_;
};

/// The whole text of a replay at once (tests, tools).
std::string WriteReplay(const Replay& replay);

/// Reads a replay; nullopt with a message that says what is wrong and where
/// (a truncated file, a damaged one, a newer format, a line that cannot be read).
std::optional<Replay> ParseReplay(std::string_view text, std::string& error);
