/*
 * Turns program arguments, or the query part of a web address, into one LaunchOptions value, and
 * writes the help text. A single table of flags drives all of it: each argument is looked up
 * there, its value is parsed by kind and range, and the result goes through a member pointer into
 * the options. Checks that involve several flags run once all arguments are read. A query is first
 * rewritten as ordinary arguments, so it meets the same checks when those are parsed. The first
 * mistake ends parsing with a message and no options.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>
#include <variant>

namespace {

// One row per flag: its name, the kind of value it takes, the range of that
// value, its help text, and the field of LaunchOptions it fills. The parser
// and --help both read this table, so a range stated in an error message is
// the range checked, and no flag can be parsed but not listed.

enum class ValueKind {
    None,       ///< a switch: sets a bool field
    Whole,      ///< a whole number in [min, max]
    Seconds,    ///< a finite decimal number in [min, max]
    Text,       ///< any text that is not empty and not a flag
    FrameList,  ///< "F1,F2,...", each a whole number in [min, max]
    Size,       ///< "WxH", each a whole number in [min, max]
};

using Target = std::variant<bool LaunchOptions::*, long long LaunchOptions::*, int LaunchOptions::*,
                            unsigned LaunchOptions::*, float LaunchOptions::*, std::string LaunchOptions::*,
                            std::vector<int> LaunchOptions::*>;

// The type of `target` must suit `kind`: bool for None, float for Seconds, string for Text, vector
// for FrameList and int for Size, since Apply fetches it with std::get, which throws on any other
// type. Whole takes long long, int or unsigned. Rows are filled by position, so a row that sets
// `second` has to spell out `given` as well, with null if it has none.
struct Flag {
    const char* name;
    const char* alias;  ///< another spelling, or null
    ValueKind kind;
    const char* valueName;  ///< "N", "DIR"... as --help shows it
    const char* what;       ///< what the value is, for error messages ("a number of runs")
    // Inclusive limits, not read for None and Text. A double holds whole numbers exactly up to
    // 2^53, far beyond the seed limit.
    double min, max;
    const char* help;  ///< lines separated by '\n'
    Target target;
    /// Set to true when the flag is given (for flags whose default must be told apart).
    bool LaunchOptions::*given = nullptr;
    /// Size only: the field that takes the second number.
    int LaunchOptions::*second = nullptr;
};

// The largest 32-bit unsigned value, so that an accepted seed fits the unsigned field it is cast
// to.
constexpr double kMaxSeed = 4294967295.0;
constexpr double kMaxWindowSide = 16384.0;
// Frame lists are stored as int, so this limit must stay within int's range.
constexpr double kFrameMax = static_cast<double>(kMaxFrames);

// --help prints the rows in this order.
const Flag kFlags[] = {
    {"--headless", nullptr, ValueKind::None, "", "", 0, 0,
     "no window, no sound device; frames run as fast as possible", &LaunchOptions::headless},
    {"--autoplay", nullptr, ValueKind::Whole, "N", "a number of runs", 1, kMaxAutoplayRuns,
     "play N runs with the built-in player and print one line per run\n"
     "(in the window when there is a display, unless --headless)",
     &LaunchOptions::autoplay},
    {"--frames", nullptr, ValueKind::Whole, "N", "a number of frames", 0, kFrameMax, "stop after N frames",
     &LaunchOptions::frames},
    {"--frame-time", nullptr, ValueKind::Seconds, "S", "seconds", kMinFrameTime, kMaxFrameTime,
     "seconds per frame when headless (default 1/60); in a window,\n"
     "fixed frames of S drawn as fast as they can be (reproducible runs)",
     &LaunchOptions::frameTime, &LaunchOptions::frameTimeSet},
    {"--seed", nullptr, ValueKind::Whole, "S", "a whole number", 0, kMaxSeed,
     "seed of the shared random source (reproducible runs)", &LaunchOptions::seed, &LaunchOptions::seedSet},
    {"--data-dir", nullptr, ValueKind::Text, "DIR", "a folder", 0, 0,
     "folder of the settings store and other player files", &LaunchOptions::dataDir},
    {"--resources", nullptr, ValueKind::Text, "DIR", "a folder", 0, 0,
     "resource folder (default: the one built in)", &LaunchOptions::resources},
    {"--scene", nullptr, ValueKind::Text, "NAME", "a scene name", 0, 0,
     "start in scenes/NAME.json (default: the splash; runs with\n"
     "--autoplay, --taps, --trace or --level start in the game scene)",
     &LaunchOptions::scene},
    {"--level", nullptr, ValueKind::Whole, "N", "a level number", 1, kMaxLevel,
     "start straight in the game at level N", &LaunchOptions::level},
    {"--taps", nullptr, ValueKind::FrameList, "F1,F2,...", "frame numbers separated by commas", 0, kFrameMax,
     "tap at these frames of the game scene", &LaunchOptions::taps},
    {"--trace", nullptr, ValueKind::None, "", "", 0, 0,
     "print the run: one line per physics step after a launch,\n"
     "one per tap, pick-up, wall, model, death and game event\n"
     "(with --frame-time 0.02 a step is a frame)",
     &LaunchOptions::trace},
    {"--screenshot", nullptr, ValueKind::Text, "FILE", "a file name", 0, 0,
     "write the last frame as PNG (with --frames N)", &LaunchOptions::screenshot},
    {"--screenshot-frames", nullptr, ValueKind::FrameList, "F1,F2,...", "frame numbers separated by commas",
     0, kFrameMax, "with --screenshot NAME.png: write those frames as NAME-F1.png, ...",
     &LaunchOptions::screenshotFrames},
    {"--frame-stats", nullptr, ValueKind::None, "", "", 0, 0,
     "time every frame of a windowed run; print mean, p99 and max at the end", &LaunchOptions::frameStats},
    {"--window", nullptr, ValueKind::Size, "WxH", "a size like 720x1280, each side", 1, kMaxWindowSide,
     "open the window at W x H points instead of 720 x 1280 (still shrunk to fit)",
     &LaunchOptions::windowWidth, nullptr, &LaunchOptions::windowHeight},
    {"--log-file", nullptr, ValueKind::Text, "FILE", "a file name", 0, 0,
     "also write the log to FILE (its folder must exist)", &LaunchOptions::logFile},
    {"--record", nullptr, ValueKind::Text, "FILE", "a file name", 0, 0,
     "write a replay of this play to FILE (the seed, the store, every\n"
     "frame's time step and input; see docs/replays.md)",
     &LaunchOptions::record},
    {"--replay", nullptr, ValueKind::Text, "FILE", "a file name", 0, 0,
     "play a recording again (with --headless as fast as possible);\n"
     "says at which frame it diverges and exits with 4 when it does",
     &LaunchOptions::replay},
    {"--bot-skill", nullptr, ValueKind::Seconds, "S", "a skill", 0, 1,
     "skill of the built-in player (default 1: it never misses; lower\n"
     "aims worse, misses or taps late, and saves instead of buying)",
     &LaunchOptions::botSkill, &LaunchOptions::botSkillSet},
    {"--stats", nullptr, ValueKind::Text, "FILE", "a file name", 0, 0,
     "with --autoplay: one JSON line per run to FILE (the run line,\n"
     "life, jumps, walls, pick-ups, the store after the run)",
     &LaunchOptions::stats},
    {"--check-resources", nullptr, ValueKind::None, "", "", 0, 0,
     "load every file under the resource folder as the game loads it\n"
     "and report each failure with its file and JSON path",
     &LaunchOptions::checkResources},
    {"--layout", nullptr, ValueKind::Text, "TEMPLATE", "a template's resource path or .json file", 0, 0,
     "run the layout tools of TEMPLATE with play off and write it back\n"
     "as JSON (two-space indent, key order kept); then exit",
     &LaunchOptions::layout},
    {"--layout-out", nullptr, ValueKind::Text, "FILE", "a file name", 0, 0,
     "with --layout: write the laid-out template to FILE instead", &LaunchOptions::layoutOut},
    // Flags that print something about the program and exit.
    {"--version", nullptr, ValueKind::None, "", "", 0, 0, "print the version and the commit it was built from",
     &LaunchOptions::version},
    {"--help", "-h", ValueKind::None, "", "", 0, 0, "this text", &LaunchOptions::help},
};

// Matches the whole argument, case included, and returns null for an unknown one. The alias is
// tested for null first because comparing a std::string with a null pointer is undefined.
const Flag* FindFlag(const std::string& arg) {
    for (const Flag& f : kFlags)
        if (arg == f.name || (f.alias && arg == f.alias)) return &f;
    return nullptr;
}

/// "1-100000", or for seconds "from 0.001 to 1".
std::string RangeText(const Flag& f) {
    char buf[96];
    if (f.kind == ValueKind::Seconds) {
        // %g drops trailing zeros, so limits of 0 and 1 read "from 0 to 1".
        std::snprintf(buf, sizeof buf, "from %g to %g", f.min, f.max);
    } else {
        // %.0f keeps large limits in plain digits: 4294967295, where %g would print 4.29497e+09.
        std::snprintf(buf, sizeof buf, "%.0f-%.0f", f.min, f.max);
    }
    return buf;
}

// Succeeds only if the number uses up the whole text and lies in the flag's range. "12x" stops
// before the x, while an empty text, a leading space or a plus sign does not parse at all. "-1"
// does parse and is then refused by a minimum of 0. `out` may have been written even when the
// result is false.
bool ParseWhole(const std::string& s, const Flag& f, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && static_cast<double>(out) >= f.min &&
           static_cast<double>(out) <= f.max;
}

bool ParseSeconds(const std::string& s, const Flag& f, double& out) {
    // from_chars for doubles: no locale, no exceptions, and an exact end.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", hence the finite test. The range is checked on the
    // double, before Apply narrows it to float.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && out >= f.min &&
           out <= f.max;
}

// Splits at commas and keeps order and duplicates. "5,9" gives 5 and 9; "5,,9" and "5," fail,
// because the empty piece is not a number.
bool ParseList(const std::string& v, const Flag& f, std::vector<int>& out) {
    std::vector<int> items;
    size_t start = 0;
    for (;;) {
        size_t cut = v.find(',', start);
        std::string item = v.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        long long n = 0;
        if (!ParseWhole(item, f, n)) return false;
        items.push_back(static_cast<int>(n));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    // Appended only once every item has parsed, so a bad list leaves `out` untouched. Appending
    // also means that a repeated flag adds up: "--taps 5 --taps 9" taps at both frames, whereas a
    // repeated single-value flag keeps its last value.
    out.insert(out.end(), items.begin(), items.end());
    return true;
}

// Writes a whole number into whichever integer field the flag points at. A field of another type
// is skipped without an error, so a Whole row must point at one of the three types listed here.
void Store(const Flag& f, LaunchOptions& o, long long n) {
    std::visit(
        [&](auto member) {
            using M = std::remove_reference_t<decltype(o.*member)>;
            // The lambda is compiled for every alternative of Target, and the cast to std::string
            // would not compile, so the test has to be made at compile time.
            if constexpr (std::is_same_v<M, long long> || std::is_same_v<M, int> ||
                          std::is_same_v<M, unsigned>) {
                o.*member = static_cast<M>(n);  // the range check keeps n inside M
            }
        },
        f.target);
}

/// Reads the value of one flag into the options; false with a message.
bool Apply(const Flag& f, const std::string& v, LaunchOptions& o, std::string& error) {
    // Always returns false, so that a case can build its message and leave in one statement. For
    // "--seed -1" the message is "--seed needs a whole number 0-4294967295, got '-1'".
    auto refuse = [&](const std::string& range) {
        error = std::string(f.name) + " needs " + f.what + (range.empty() ? "" : " " + range) + ", got '" +
                v + "'";
        return false;
    };
    switch (f.kind) {
        case ValueKind::None:
            o.*std::get<bool LaunchOptions::*>(f.target) = true;
            break;
        case ValueKind::Whole: {
            long long n = 0;
            if (!ParseWhole(v, f, n)) return refuse(RangeText(f));
            Store(f, o, n);
            break;
        }
        case ValueKind::Seconds: {
            double s = 0;
            if (!ParseSeconds(v, f, s)) return refuse(RangeText(f));
            o.*std::get<float LaunchOptions::*>(f.target) = static_cast<float>(s);
            break;
        }
        case ValueKind::Text:
            if (v.empty()) return refuse("(not empty)");
            o.*std::get<std::string LaunchOptions::*>(f.target) = v;
            break;
        case ValueKind::FrameList:
            if (!ParseList(v, f, o.*std::get<std::vector<int> LaunchOptions::*>(f.target)))
                return refuse(RangeText(f));
            break;
        case ValueKind::Size: {
            // Splits at the first lower-case x: "720x1280" gives 720 and 1280. "720x1280x2" fails
            // because "1280x2" is not a whole number. Both halves are parsed before either is
            // stored, so a bad height does not leave a new width behind.
            const size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseWhole(v.substr(0, x), f, w) ||
                !ParseWhole(v.substr(x + 1), f, h))
                return refuse(RangeText(f));
            o.*std::get<int LaunchOptions::*>(f.target) = static_cast<int>(w);
            o.*f.second = static_cast<int>(h);
            break;
        }
    }
    // Reached only with an accepted value, since each refusal returns earlier. It lets
    // CheckTogether tell "--bot-skill 1" from the default of 1.
    if (f.given) o.*f.given = true;
    return true;
}

/// Checks that need the whole line or the file system.
bool CheckTogether(const LaunchOptions& o, std::string& error) {
    // An empty string means the flag was not given, because Apply refuses empty text.
    if (!o.replay.empty()) {
        // A replay plays what was recorded: these would change it.
        if (!o.record.empty()) {
            error = "--record and --replay cannot be used together";
            return false;
        }
        // Flags whose smallest value is 1 count as given when above 0. --frames accepts 0, so its
        // test is >= 0 and relies on a negative default. When several of these flags are present,
        // the message names the first in this list.
        const std::pair<bool, const char*> fixed[] = {
            {o.seedSet, "--seed"},   {o.level > 0, "--level"},         {!o.scene.empty(), "--scene"},
            {!o.taps.empty(), "--taps"}, {o.autoplay > 0, "--autoplay"}, {o.botSkillSet, "--bot-skill"},
            {!o.stats.empty(), "--stats"}, {o.frameTimeSet, "--frame-time"}, {o.frames >= 0, "--frames"},
        };
        for (const auto& [given, name] : fixed) {
            if (given) {
                error = std::string(name) + " cannot be used with --replay: the recording says how it was played";
                return false;
            }
        }
    }
    // Comes after the replay checks, so that "--replay F --bot-skill 1" is told about the replay
    // rather than advised to add --autoplay, which a replay would refuse too.
    if ((o.botSkillSet || !o.stats.empty()) && o.autoplay <= 0) {
        error = std::string(o.botSkillSet ? "--bot-skill" : "--stats") + " is for the built-in player: add --autoplay N";
        return false;
    }
    if (!o.logFile.empty()) {
        // The log sink would create missing folders; a mistyped path must fail instead.
        namespace fs = std::filesystem;
        // Empty for a bare name such as "run.log", which belongs to the current folder and needs
        // no folder check.
        fs::path parent = fs::path(o.logFile).parent_path();
        // With an error code, is_directory reports a file system failure as false instead of
        // throwing.
        std::error_code ec;
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            error = "--log-file: the folder '" + parent.string() + "' does not exist";
            return false;
        }
        if (fs::is_directory(o.logFile, ec)) {
            error = "--log-file: '" + o.logFile + "' is a folder, not a file";
            return false;
        }
    }
    return true;
}

}  // namespace

// Lays the table out in two columns, the flag on the left and its help from column 24 on. Each
// line of a flag's help becomes one output line, indented to that column.
std::string HelpText() {
    std::string out =
        "lifespan - a runner launched onto the road of a life\n"
        "\n"
        "Usage: lifespan [flags]\n"
        "\n"
        "  (no flags)            the game in a window (needs a display): the splash, the title\n"
        "                        screen (tap to start), then the game\n";
    constexpr size_t kHelpColumn = 24;
    for (const Flag& f : kFlags) {
        std::string head = std::string("  ") + f.name;
        if (f.kind != ValueKind::None) head += std::string(" ") + f.valueName;
        if (f.alias) head += std::string(", ") + f.alias;
        std::string help = f.help;
        // The range checked is the range shown.
        if (f.kind == ValueKind::Whole || f.kind == ValueKind::Seconds || f.kind == ValueKind::FrameList ||
            f.kind == ValueKind::Size)
        {
            const std::string who = f.kind == ValueKind::FrameList ? std::string("each")
                                    : f.kind == ValueKind::Size    ? std::string("W and H")
                                                                   : std::string(f.valueName);
            // The range stays on the same line only if the help is a single line under 50
            // characters. "stop after N frames" is short enough, while a help text that already
            // has a line break gets its range on a line of its own.
            help += std::string(help.find('\n') == std::string::npos && help.size() < 50 ? " " : "\n") + "(" +
                    who + ": " + RangeText(f) + ")";
        }
        bool first = true;
        size_t start = 0;
        // The extra 1 guarantees a space between the columns. "  --screenshot-frames F1,F2,..."
        // has 31 characters, so it gets its own line and its help starts on the next one; clearing
        // `head` leaves that line's left column blank.
        if (head.size() + 1 > kHelpColumn) {
            out += head + "\n";
            head.clear();
        }
        while (start <= help.size()) {
            size_t cut = help.find('\n', start);
            std::string line = help.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
            std::string lead = first ? head : std::string();
            // Pads with spaces and cannot cut anything off, as a head still present here has at
            // most 23 characters.
            lead.resize(kHelpColumn, ' ');
            out += lead + line + "\n";
            first = false;
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
    }
    return out;
}

// Expects the arguments without the program name, since reading starts at index 0. On failure it
// returns nothing and sets `error`; on success `error` is left as it was.
std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* f = FindFlag(a);
        if (!f) {
            error = "unknown flag '" + a + "' (see --help)";
            return std::nullopt;
        }
        std::string value;
        if (f->kind != ValueKind::None) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // Moves the index past the value, so that the loop does not read it as a flag.
            value = args[++i];
            // "--resources --data-dir x" is a forgotten value, not a folder named "--data-dir".
            if (value.rfind("--", 0) == 0) {
                error = a + " needs a value, got the flag '" + value + "'";
                return std::nullopt;
            }
        }
        if (!Apply(*f, value, o, error)) return std::nullopt;
    }
    // Has to wait for the end of the loop, because the flags may come in any order.
    if (!CheckTogether(o, error)) return std::nullopt;
    return o;
}

namespace {

// Returns -1 for anything but a hex digit, which PercentDecode uses to recognise a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes query text: "+" becomes a space and "%2C" becomes 2 x 16 + 12 = 44, a comma. An
// incomplete or invalid escape such as "%2" at the end or "%G1" is kept as written. Decoded
// characters are not looked at again, so "%2B" stays a plus sign.
std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Rewrites a query as arguments for ParseCommandLine: "?level=3&trace=1" becomes --level, 3,
// --trace. It reports no errors itself.
std::vector<std::string> ArgsFromQuery(const std::string& query) {
    // The flags that take no value: "trace=1" (or "trace") turns one on, "trace=0" leaves it off.
    std::vector<std::string> args;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start < query.size()) {
        size_t cut = query.find('&', start);
        std::string item = query.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        // Going to the end of the text after the last item is what stops the loop.
        start = cut == std::string::npos ? query.size() : cut + 1;
        if (item.empty()) continue;
        // Splits at the first "=" and before decoding, so a value may contain "=" itself, and an
        // escaped "&" or "=" is not taken for a separator.
        const size_t eq = item.find('=');
        // Without "=" the position is npos, and substr then takes the whole item as the key.
        const std::string key = PercentDecode(item.substr(0, eq));
        const bool hasValue = eq != std::string::npos;
        const std::string value = hasValue ? PercentDecode(item.substr(eq + 1)) : std::string();
        const Flag* flag = FindFlag("--" + key);
        if (flag && flag->kind == ValueKind::None) {
            // Any other value, such as "0" or "no", drops the switch silently.
            if (!hasValue || value.empty() || value == "1" || value == "true" || value == "yes")
                args.push_back("--" + key);
            continue;
        }
        // Unknown keys and missing values are passed on as they are, so that ParseCommandLine
        // refuses them with its usual message. "level=" passes an empty value, which fails as a
        // number there.
        args.push_back("--" + key);
        if (hasValue) args.push_back(value);
    }
    return args;
}
