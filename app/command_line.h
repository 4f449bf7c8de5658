#pragma once
// The command line of `lifespan`: one table of flags drives both the parser
// and the text of --help.
#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool checkResources = false;
    long long frames = -1;  ///< -1: until the game ends (headless: autoplay decides)
    float frameTime = 1.0f / 60.0f;
    /// --frame-time was given (a window then steps fixed frames too).
    bool frameTimeSet = false;
    bool seedSet = false;
    unsigned seed = 0;
    std::string dataDir;    ///< empty: the platform data folder
    std::string resources;  ///< empty: the built-in resources folder
    std::string scene;      ///< empty: the start scene of settings/app.json
    int autoplay = 0;       ///< runs for the built-in player
    std::vector<int> taps;  ///< frames at which to tap
    bool trace = false;
    int level = 0;  ///< 0: the stored level
    std::string screenshot;
    /// Frames to write with --screenshot (NAME-<frame>.png each); empty: the last frame only.
    std::vector<int> screenshotFrames;
    /// Per-frame times of a windowed run, summarised at the end.
    bool frameStats = false;
    /// --window WxH: the window's size in screen points (0: portrait 720 x 1280).
    int windowWidth = 0;
    int windowHeight = 0;
    std::string logFile;
    /// --record FILE: write a replay of this play.
    std::string record;
    /// --replay FILE: play a recording again.
    std::string replay;
    /// --bot-skill S: the built-in player's skill in [0, 1] (1: it never misses).
    float botSkill = 1.0f;
    bool botSkillSet = false;
    /// --stats FILE: one JSON line per run of the built-in player.
    std::string stats;
    /// --layout: the template to lay out (an authoring command; nothing is played).
    std::string layout;
    std::string layoutOut;
};

/// Limits of the numeric flags, stated in their error messages.
inline constexpr long long kMaxFrames = 100'000'000;  ///< about 19 days at 60 frames a second
inline constexpr long long kMaxAutoplayRuns = 100'000;
inline constexpr long long kMaxLevel = 1'000'000;
inline constexpr double kMinFrameTime = 0.001;  ///< below this no run can end in a run's frame budget
inline constexpr double kMaxFrameTime = 1.0;

/// Parses argv[1..]; nullopt with a message for a bad flag or value.
std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The text of --help.
std::string HelpText();

/// The page's options from its URL query ("?autoplay=1&seed=7&trace=1"): the
/// same flags as the command line, each key as "--key" followed by its value
/// (percent-decoded); the switches (trace, headless, ...) are on with no value
/// or with 1, true or yes, and left out otherwise.
std::vector<std::string> ArgsFromQuery(const std::string& query);
