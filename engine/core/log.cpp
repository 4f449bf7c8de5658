/*
 * Sends each message to an spdlog logger and to the Capture objects alive at that moment. A single
 * registry holds the logger, its sinks and weak references to the capture states, guarded by one
 * mutex. Write copies what it needs under that lock and emits after releasing it, so a slow sink
 * does not block the registry. Changing the log file builds a new logger around the same console
 * sink and swaps it in.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <system_error>

namespace engine::log {

// Held by shared pointer apart from the Capture, so a Write that has already picked it up can
// finish after the Capture is gone.
struct Capture::State {
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

namespace {

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Trace:
            return spdlog::level::trace;
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct Registry {
    std::mutex mutex;
    // Weak, so the registry does not keep the lines of a finished capture alive.
    std::vector<std::weak_ptr<Capture::State>> captures;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::sinks::sink> file;
    bool flushEveryLine = false;  ///< no periodic flusher could be started

    Registry() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        // The limit sits on the console sink while the logger passes everything, so a log file
        // also receives trace and debug lines.
        console->set_level(spdlog::level::info);
        Install(std::make_shared<spdlog::logger>("engine", console));
        // A crash or a kill must not take the last second of the log with it:
        // warnings flush at once, everything else within a second.
        try {
            spdlog::flush_every(std::chrono::seconds(1));
        } catch (const std::system_error&) {
            // No thread for the periodic flusher (a platform without threads): flush every line.
            flushEveryLine = true;
            // The logger was installed before the flusher failed, so it is changed directly; later
            // ones read flushEveryLine in Install.
            logger->flush_on(spdlog::level::trace);
        }
    }

    /// Makes `l` the engine logger, registered with spdlog so that its periodic flusher reaches it.
    void Install(std::shared_ptr<spdlog::logger> l) {
        l->set_level(spdlog::level::trace);
        l->set_pattern("[%H:%M:%S.%e] [%l] %v");
        l->flush_on(flushEveryLine ? spdlog::level::trace : spdlog::level::warn);
        // spdlog throws when a name is registered twice, so the previous logger has to be dropped
        // first.
        spdlog::drop("engine");
        spdlog::register_logger(l);
        logger = std::move(l);
    }
};

Registry& Reg() {
    static Registry* registry = new Registry();  // never destroyed: logging may run during static teardown
    return *registry;
}

}  // namespace

void Write(Level level, std::string_view message) {
    Registry& reg = Reg();
    std::vector<std::shared_ptr<Capture::State>> live;
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(reg.mutex);
        logger = reg.logger;
        for (auto& weak : reg.captures) {
            if (auto s = weak.lock()) live.push_back(std::move(s));
        }
    }
    // The message goes in as an argument, not as the format, so braces in it are printed as they
    // are.
    logger->log(ToSpd(level), "{}", message);
    for (auto& s : live) {
        // Each capture has its own mutex, because its owner may read the lines while other threads
        // write.
        std::lock_guard lock(s->mutex);
        s->lines.push_back(Line{level, std::string(message)});
    }
}

void SetConsoleLevel(Level level) {
    std::lock_guard lock(Reg().mutex);
    Reg().console->set_level(ToSpd(level));
}

// An empty path removes the file sink and leaves only the console. On failure the current logger
// stays as it was.
bool SetFile(const std::string& path) {
    Registry& reg = Reg();
    std::shared_ptr<spdlog::sinks::sink> file;
    if (!path.empty()) {
        try {
            // The false means append: an existing file keeps its content.
            file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        } catch (const spdlog::spdlog_ex& e) {
            // Must run before the lock below is taken, since Write locks the same non-recursive
            // mutex.
            Write(Level::Error, fmt::format("log: cannot open log file '{}': {}", path, e.what()));
            return false;
        }
    }
    std::lock_guard lock(reg.mutex);
    std::vector<spdlog::sink_ptr> sinks{reg.console};
    if (file) sinks.push_back(file);
    reg.Install(std::make_shared<spdlog::logger>("engine", sinks.begin(), sinks.end()));
    reg.file = file;
    return true;
}

Capture::Capture() : state_(std::make_shared<State>()) {
    std::lock_guard lock(Reg().mutex);
    Reg().captures.push_back(state_);
}

Capture::~Capture() {
    std::lock_guard lock(Reg().mutex);
    auto& caps = Reg().captures;
    caps.erase(std::remove_if(caps.begin(), caps.end(),
                              [&](const std::weak_ptr<State>& w) {
                                  auto s = w.lock();
                                  // Removes this capture's entry and any that have expired.
                                  return !s || s == state_;
                              }),
               caps.end());
}

std::vector<Line> Capture::Lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool Capture::Contains(std::string_view text) const {
    // The lock is taken inside Count; taking it here as well would deadlock.
    return Count(text) > 0;
}

size_t Capture::Count(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    // Counts lines, not occurrences: a line holding the text twice adds one.
    return static_cast<size_t>(std::count_if(state_->lines.begin(), state_->lines.end(), [&](const Line& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

std::vector<std::string> Capture::AtLeast(Level level) const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    // Compares enumerator values, so Level has to stay ordered by rising severity.
    for (const Line& l : state_->lines)
        if (static_cast<int>(l.level) >= static_cast<int>(level)) out.push_back(l.text);
    return out;
}

void Capture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine::log
