#pragma once
// The engine log: thread-safe, over spdlog, with console, optional file and
// a capture sink for tests. Lines are plain text; callers format with fmt.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Trace, Debug, Info, Warn, Error };

/// Writes one line at the given level to every sink.
void Write(Level level, std::string_view message);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... args) {
    Write(Level::Debug, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
    Write(Level::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Warn(fmt::format_string<A...> f, A&&... args) {
    Write(Level::Warn, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... args) {
    Write(Level::Error, fmt::format(f, std::forward<A>(args)...));
}

/// Lowest level written to the console (default Info; tests may lower it).
void SetConsoleLevel(Level level);
/// Also writes every line to this file (appending); an empty path turns it off.
bool SetFile(const std::string& path);

struct Line {
    Level level;
    std::string text;
};

/// Collects every line written while it lives (thread-safe); used by tests
/// to assert on diagnostics. Captures may nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    [[nodiscard]] std::vector<Line> Lines() const;
    /// True when some captured line contains the text.
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] size_t Count(std::string_view text) const;
    /// Texts of the captured lines at `level` or above (e.g. every warning and error).
    [[nodiscard]] std::vector<std::string> AtLeast(Level level) const;
    void Clear();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine::log
