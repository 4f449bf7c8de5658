#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace {

bool ParseLong(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

/// "F1,F2,..." of whole numbers >= 0.
bool ParseFrameList(const std::string& v, std::vector<int>& out) {
    size_t start = 0;
    while (start <= v.size()) {
        size_t cut = v.find(',', start);
        std::string item = v.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        long long f = 0;
        if (!ParseLong(item, f) || f < 0 || f > 0x7FFFFFFFLL) return false;
        out.push_back(static_cast<int>(f));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return true;
}

}  // namespace

std::string HelpText() {
    return R"(lifespan - a runner launched onto the road of a life

Usage: lifespan [flags]

  (no flags)            the game in a window (needs a display): the splash, the title
                        screen (tap to start), then the game
  --headless            no window, no sound device; frames run as fast as possible
  --autoplay N          play N runs with the built-in player and print one line per run
                        (in the window when there is a display, unless --headless)
  --frames N            stop after N frames
  --frame-time S        seconds per frame when headless (default 1/60); in a window,
                        fixed frames of S drawn as fast as they can be (reproducible runs)
  --seed S              seed of the shared random source (reproducible runs)
  --data-dir DIR        folder of the settings store and other player files
  --resources DIR       resource folder (default: the one built in)
  --scene NAME          start in scenes/NAME.json (default: the splash; runs with
                        --autoplay, --taps, --trace or --level start in the game scene)
  --level N             start straight in the game at level N
  --taps F1,F2,...      tap at these frames of the game scene
  --trace               print the run: one line per physics step after a launch,
                        one per tap, pick-up, wall, model, death and game event
                        (with --frame-time 0.02 a step is a frame)
  --screenshot FILE     write the last frame as PNG (with --frames N)
  --screenshot-frames F1,F2,...
                        with --screenshot NAME.png: write those frames as NAME-F1.png, ...
  --frame-stats         time every frame of a windowed run; print mean, p99 and max at the end
  --window WxH          open the window at W x H points instead of 720 x 1280 (still shrunk to fit)
  --log-file FILE       also write the log to FILE
  --check-resources     load every file under the resource folder and report
  --help                this text
)";
}

std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-resources") {
            o.checkResources = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseLong(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number >= 0, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            if (!ParseFloat(v, o.frameTime) || o.frameTime <= 0.0f || o.frameTime > 1.0f) {
                error = "--frame-time needs seconds in (0, 1], got '" + v + "'";
                return std::nullopt;
            }
            o.frameTimeSet = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            long long s = 0;
            if (!ParseLong(v, s) || s < 0 || s > 0xFFFFFFFFLL) {
                error = "--seed needs a whole number 0-4294967295, got '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(s);
            o.seedSet = true;
        } else if (a == "--autoplay") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            if (!ParseLong(v, n) || n < 1 || n > 100000) {
                error = "--autoplay needs a number of runs >= 1, got '" + v + "'";
                return std::nullopt;
            }
            o.autoplay = static_cast<int>(n);
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            if (!ParseLong(v, n) || n < 1 || n > 1000000) {
                error = "--level needs a level number >= 1, got '" + v + "'";
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--taps") {
            if (!value(v)) return std::nullopt;
            if (!ParseFrameList(v, o.taps)) {
                error = "--taps needs frame numbers separated by commas, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot-frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseFrameList(v, o.screenshotFrames)) {
                error = "--screenshot-frames needs frame numbers separated by commas, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384) {
                error = "--window needs a size like 720x1280, got '" + v + "'";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--resources") {
            if (!value(o.resources)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--log-file") {
            if (!value(o.logFile)) return std::nullopt;
        } else {
            error = "unknown flag '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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

std::vector<std::string> ArgsFromQuery(const std::string& query) {
    // The flags that take no value: "trace=1" (or "trace") turns one on, "trace=0" leaves it off.
    static const char* const kSwitches[] = {"help", "headless", "check-resources", "trace", "frame-stats"};
    std::vector<std::string> args;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start < query.size()) {
        size_t cut = query.find('&', start);
        std::string item = query.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        start = cut == std::string::npos ? query.size() : cut + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string key = PercentDecode(item.substr(0, eq));
        const bool hasValue = eq != std::string::npos;
        const std::string value = hasValue ? PercentDecode(item.substr(eq + 1)) : std::string();
        bool isSwitch = false;
        for (const char* k : kSwitches)
            isSwitch = isSwitch || key == k;
        if (isSwitch) {
            if (!hasValue || value.empty() || value == "1" || value == "true" || value == "yes")
                args.push_back("--" + key);
            continue;
        }
        args.push_back("--" + key);
        if (hasValue) args.push_back(value);
    }
    return args;
}
