/*
 * Turns each game report into one JSON object and appends it as a line to the analytics file.
 * Current picks the receiver: the engine's service if there is one, else a file writer shared by
 * the process. In that writer both report methods build the object, log a short line and hand the
 * text to Write. Write asks FilePath for the target at each report and opens and closes the file
 * each time, so no descriptor is kept between reports.
 */
#include "game/publisher_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"

PublisherAnalytics& PublisherAnalytics::Current() {
    if (engine::Engine* e = engine::Engine::Current())
        if (PublisherAnalytics* service = e->GetService<PublisherAnalytics>()) return *service;
    // Built on the first call that finds no service, then kept for later calls. It has no folder
    // of its own, so its reports follow the application's data path.
    static JsonlPublisherAnalytics fallback;
    return fallback;
}

namespace {
long long NowMillis() {
    using namespace std::chrono;
    // Wall-clock time: if the system clock is set back between two reports, the later one can
    // carry the smaller time_ms.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string JsonlPublisherAnalytics::FilePath() const {
    const std::string& folder = folder_.empty() ? engine::Application::dataPath() : folder_;
    // The empty result tells Write to return without opening a file or logging an error.
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / "analytics.jsonl").string();
}

namespace {

/// Cuts a torn last line (one a kill or a full disk left without its end)
/// so that the next line starts whole; returns the size kept.
off_t DropTornTail(int fd, off_t size) {
    if (size <= 0) return size;
    char last = '\n';
    if (pread(fd, &last, 1, size - 1) != 1 || last == '\n') return size;
    std::string tail;
    off_t from = size;
    while (from > 0) {
        const off_t chunk = std::min<off_t>(from, 4096);
        from -= chunk;
        tail.assign(static_cast<size_t>(chunk), '\0');
        if (pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) return size;
        size_t nl = tail.rfind('\n');
        if (nl != std::string::npos) {
            from += static_cast<off_t>(nl) + 1;
            break;
        }
    }
    return ftruncate(fd, from) == 0 ? from : size;
}

}  // namespace

void JsonlPublisherAnalytics::Write(const std::string& line) const {
    const std::string file = FilePath();
    if (file.empty()) return;
    // A line is written whole or not at all: one append, and on any failure
    // (a full disk stops it half way) the file is cut back to where it was.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::log::Error("analytics: cannot write {}: {}", file, std::strerror(errno));
        return;
    }
    struct stat st {};
    // With -1 the size is unknown, and a failed write then skips the cut back, having no length to
    // return to.
    off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    if (before > 0) before = DropTornTail(fd, before);
    const std::string whole = line + '\n';
    size_t done = 0;
    // One call may take only part of the bytes. If 50 of 120 are taken, done is 50 and the next
    // call asks for the other 70. An interrupted call is repeated; another error, or no progress,
    // leaves the loop with done short of the full size, which marks the failure below.
    while (done < whole.size()) {
        ssize_t n = ::write(fd, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < whole.size()) {
        // Saved before ftruncate and the logging, which may change errno.
        const int why = errno;
        if (before >= 0 && ::ftruncate(fd, before) != 0)
            engine::log::Error("analytics: {} could not be cut back after a failed write", file);
        engine::log::Error("analytics: cannot write {}: {}; the report is dropped", file, std::strerror(why));
    }
    ::close(fd);
}

void JsonlPublisherAnalytics::GameStarted(const std::string& level) {
    nlohmann::json j = {{"event", "game_started"}, {"level", level}, {"time_ms", NowMillis()}};
    // Logged before the write, so the line appears even when no file can be written.
    engine::log::Info("analytics: game started, level {}", level);
    Write(j.dump());
}

void JsonlPublisherAnalytics::GameFinished(bool complete, int score, const std::string& level,
                                           const Properties& properties) {
    // Each inner pair starts with a string, which makes the JSON library build an object and not
    // an array. The texts must be valid UTF-8, or dump throws.
    nlohmann::json j = {{"event", "game_finished"}, {"complete", complete},     {"score", score},
                        {"level", level},           {"properties", properties}, {"time_ms", NowMillis()}};
    engine::log::Info("analytics: game finished, level {}, complete {}, score {}", level, complete, score);
    Write(j.dump());
}
