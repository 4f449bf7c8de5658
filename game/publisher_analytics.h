#pragma once
// The publisher's analytics hook: two reports per level. The game reports
// through `PublisherAnalytics::Current()`, which is the engine's service when
// one is installed (tests install a recorder) and otherwise a file writer.
#include <map>
#include <memory>
#include <string>
#include <vector>

class PublisherAnalytics {
public:
    using Properties = std::map<std::string, std::string>;
    virtual ~PublisherAnalytics() = default;

    /// A level was created; `level` is its number as text.
    virtual void GameStarted(const std::string& level) = 0;
    /// A level was left from the result screen.
    virtual void GameFinished(bool complete, int score, const std::string& level,
                              const Properties& properties) = 0;

    /// The hook of the current engine: its service, or the process's file writer.
    static PublisherAnalytics& Current();
};

/// Writes one JSON line per report to "analytics.jsonl" in the data folder
/// (none written when the application has no data folder) and a log line.
class JsonlPublisherAnalytics : public PublisherAnalytics {
public:
    /// Empty folder: `engine::Application::dataPath()` at the time of each report.
    explicit JsonlPublisherAnalytics(std::string folder = {}) : folder_(std::move(folder)) {}

    void GameStarted(const std::string& level) override;
    void GameFinished(bool complete, int score, const std::string& level,
                      const Properties& properties) override;

    /// The file the reports go to; empty without a data folder.
    [[nodiscard]] std::string FilePath() const;

private:
    void Write(const std::string& line) const;
    std::string folder_;
};

/// Keeps every report in memory, for tests.
class RecordingPublisherAnalytics : public PublisherAnalytics {
public:
    struct Report {
        bool started = false;  ///< game started, else game finished
        std::string level;
        bool complete = false;
        int score = 0;
        Properties properties;
    };
    std::vector<Report> reports;

    void GameStarted(const std::string& level) override {
        Report r;
        r.started = true;
        r.level = level;
        reports.push_back(std::move(r));
    }
    void GameFinished(bool complete, int score, const std::string& level,
                      const Properties& properties) override {
        reports.push_back(Report{false, level, complete, score, properties});
    }
};
