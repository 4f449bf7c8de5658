#include "game/publisher_analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"

PublisherAnalytics& PublisherAnalytics::Current() {
    if (engine::Engine* e = engine::Engine::Current())
        if (PublisherAnalytics* service = e->GetService<PublisherAnalytics>()) return *service;
    static JsonlPublisherAnalytics fallback;
    return fallback;
}

namespace {
long long NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string JsonlPublisherAnalytics::FilePath() const {
    const std::string& folder = folder_.empty() ? engine::Application::dataPath() : folder_;
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / "analytics.jsonl").string();
}

void JsonlPublisherAnalytics::Write(const std::string& line) const {
    const std::string file = FilePath();
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
    if (!out) engine::log::Error("analytics: cannot write {}", file);
}

void JsonlPublisherAnalytics::GameStarted(const std::string& level) {
    nlohmann::json j = {{"event", "game_started"}, {"level", level}, {"time_ms", NowMillis()}};
    engine::log::Info("analytics: game started, level {}", level);
    Write(j.dump());
}

void JsonlPublisherAnalytics::GameFinished(bool complete, int score, const std::string& level,
                                           const Properties& properties) {
    nlohmann::json j = {{"event", "game_finished"}, {"complete", complete},     {"score", score},
                        {"level", level},           {"properties", properties}, {"time_ms", NowMillis()}};
    engine::log::Info("analytics: game finished, level {}, complete {}, score {}", level, complete, score);
    Write(j.dump());
}
