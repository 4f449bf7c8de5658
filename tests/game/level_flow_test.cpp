/*
 * Drives level start, restart, level-up and goal progress through a small scene built from
 * templates, then checks the analytics writer against real files. A scene test builds the scene,
 * sends an event or calls the flow object, and steps the world, because the first level appears,
 * and a replaced one goes, only when a frame runs. Results are read from static references, event
 * counters and a recording analytics service. The writer tests need no world: they use a temporary
 * folder, and one forks a child with a file size limit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/resource_helper.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/player_prefs.h"
#include "game/game_event_str.h"
#include "game/level_info_config.h"
#include "game/publisher_analytics.h"
#include "game/random_level_creator.h"
#include "game_fixture.h"

namespace {

using engine::PlayerPrefs;

// The constructor sets analytics, but scene and flow stay null until MakeScene runs, so a test
// that uses flow must call it first.
class LevelFlowTest : public gametest::GameWorld {
protected:
    LevelFlowTest() {
        auto recorder = std::make_shared<RecordingPublisherAnalytics>();
        analytics = recorder.get();
        // Registered before a scene exists, so the report of the first level start already lands
        // in the recorder. The engine's share keeps the object behind the raw analytics pointer
        // alive after the constructor ends.
        world().engine().SetService<PublisherAnalytics>(recorder);
        for (const char* n : {"L1", "L2", "L3"})
            WriteTemplate(std::string("levels/") + n, std::string(R"({"name": ")") + n + "\"}");
        WriteResource("config/levels.json", R"({"kind": "LevelPrefabConfig",
            "LevelsHandMade": ["levels/L1", "levels/L2", "levels/L3"]})");
        WriteTemplate("persistent", R"({"name": "persistent", "children": [
            {"name": "flow", "components": [{"type": "LevelInfoConfig", "levelPrefabs": "config/levels"}]},
            {"name": "creator", "components": [{"type": "RandomLevelCreator", "levelPrefabs": "config/levels"}]}]})");
    }
    /// Builds the persistent part of the game scene from its template.
    void MakeScene() {
        scene = ResourceLoad("persistent");
        ASSERT_NE(scene, nullptr);
        // The component publishes itself in a static reference, which is filled once the template
        // has been instantiated.
        flow = LevelInfoConfig::instance.get();
        ASSERT_NE(flow, nullptr);
    }
    static engine::SceneObject* ResourceLoad(const std::string& path) {
        return ResourceHelper::LoadRes(path);
    }
    std::string LevelName() const {
        engine::SceneObject* l = RandomLevelCreator::createdLevel.get();
        return l ? l->name : "";
    }
    void Restart() { GameEvent::send(GameEventStr::ReStartGame); }

    RecordingPublisherAnalytics* analytics = nullptr;
    engine::SceneObject* scene = nullptr;
    LevelInfoConfig* flow = nullptr;
};

TEST_F(LevelFlowTest, FirstStartCreatesLevelOneOnTheFirstFrameAndReportsIt) {
    // The counter has to exist before the scene, or an event sent during creation would be missed.
    auto shown = Count(GameEventStr::flushLevelModelShow);
    MakeScene();
    EXPECT_EQ(flow->info.LevelNum, 1);
    EXPECT_TRUE(flow->IsLevelPlayStoped);
    EXPECT_EQ(RandomLevelCreator::createdLevel.get(), nullptr);  // not before the first frame
    world().Step();
    EXPECT_EQ(LevelName(), "L1");
    EXPECT_EQ(LevelInfoConfig::levelRoot.get(), RandomLevelCreator::createdLevel->transform());
    EXPECT_EQ(shown->count, 1);
    ASSERT_EQ(analytics->reports.size(), 1u);
    EXPECT_TRUE(analytics->reports[0].started);
    EXPECT_EQ(analytics->reports[0].level, "1");
}

TEST_F(LevelFlowTest, NextClicksAdvanceStoreAndRebuildTheLevel) {
    MakeScene();
    world().Step();
    auto cleared = Count(GameEventStr::ClearOldLevelData);
    auto levelUps = Count(GameEventStr::flushLevelUP);
    // This reference does not keep the object alive: it turns false once the level is destroyed,
    // which is how the end-of-frame removal is observed below.
    engine::Ref<engine::SceneObject> first = RandomLevelCreator::createdLevel;

    flow->info.LevelUP();
    Restart();
    // The new level exists at once; the old one goes at the end of the frame.
    EXPECT_EQ(LevelName(), "L2");
    EXPECT_TRUE(first);
    world().Step();
    EXPECT_FALSE(first);

    flow->info.LevelUP();
    Restart();
    world().Step();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 3);
    EXPECT_EQ(LevelName(), "L3");
    // Two restarts, two clears: the counters were made after the first frame, so the initial start
    // is not included.
    EXPECT_EQ(cleared->count, 2);
    EXPECT_EQ(levelUps->count, 2);

    // A retry replays the same number and reports it again.
    Restart();
    world().Step();
    EXPECT_EQ(LevelName(), "L3");
    // The reports so far carry levels 1, 2, 3 and, after the retry, 3 again, at indices 0 to 3.
    ASSERT_EQ(analytics->reports.size(), 4u);
    EXPECT_EQ(analytics->reports[2].level, "3");
    EXPECT_EQ(analytics->reports[3].level, "3");
    // Level four cycles back to the first template.
    flow->info.LevelUP();
    Restart();
    EXPECT_EQ(LevelName(), "L1");
}

TEST_F(LevelFlowTest, TheStoredLevelNumberIsReadOnCreation) {
    // Must come before MakeScene, since the number is read when the component is created. With
    // three templates, level 5 maps to index (5 - 1) % 3 = 1, which is L2.
    PlayerPrefs::SetInt("LevelNum", 5);
    MakeScene();
    world().Step();
    EXPECT_EQ(flow->info.LevelNum, 5);
    EXPECT_EQ(LevelName(), "L2");
    EXPECT_EQ(analytics->reports.back().level, "5");
}

TEST_F(LevelFlowTest, WithoutLevelsNothingIsCreatedAndTheRootStays) {
    WriteResource("config/none.json", R"({"kind": "LevelPrefabConfig"})");
    WriteTemplate("persistent2", R"({"name": "p", "children": [
        {"name": "flow", "components": [{"type": "LevelInfoConfig"}]},
        {"name": "creator", "components": [{"type": "RandomLevelCreator", "levelPrefabs": "config/none"}]}]})");
    // A root set by hand stands in for an earlier level, so the test can tell "left alone" from
    // "cleared".
    auto* keep = world().Create("old root");
    LevelInfoConfig::levelRoot = engine::Ref<engine::Transform>(keep->transform());
    engine::log::Capture capture;
    ASSERT_NE(ResourceLoad("persistent2"), nullptr);
    world().Step();
    EXPECT_EQ(RandomLevelCreator::createdLevel.get(), nullptr);
    EXPECT_EQ(LevelInfoConfig::levelRoot.get(), keep->transform());
    EXPECT_TRUE(capture.Contains("no level template"));
    Restart();  // survives a restart too
    EXPECT_EQ(RandomLevelCreator::createdLevel.get(), nullptr);
}

TEST_F(LevelFlowTest, StopEventAndDelayedStart) {
    MakeScene();
    // A new flow starts out stopped, so the flag is cleared first; otherwise the stop event would
    // have nothing visible to change.
    flow->IsLevelPlayStoped = false;
    EXPECT_FALSE(LevelInfoConfig::IsLevelStoped());
    GameEvent::send(GameEventStr::StopGamePlaying);
    EXPECT_TRUE(LevelInfoConfig::IsLevelStoped());
    flow->StartGamePlayWithDelay(2.0f);
    // The checks sit 0.1 seconds either side of the 2 second delay, at 1.9 and 2.1, so frame
    // rounding cannot decide the result.
    world().StepSeconds(1.9f);
    EXPECT_TRUE(flow->IsLevelPlayStoped);
    world().StepSeconds(0.2f);
    EXPECT_FALSE(flow->IsLevelPlayStoped);
}

TEST_F(LevelFlowTest, NoFlowMeansNotStopped) {
    // No scene is built here, so the static query has no flow object to ask and must answer
    // without one.
    EXPECT_FALSE(LevelInfoConfig::IsLevelStoped());
}

class LevelProgressTest : public LevelFlowTest {};

TEST_F(LevelProgressTest, RatesFollowTheGoalCount) {
    MakeScene();
    LevelInfo& info = flow->info;
    EXPECT_EQ(info.GetProgressRate(0), 0.0f);
    EXPECT_EQ(info.LevelProgressRate.size(), 3u);
    info.LevelProgressRate = {0.5f, 0.25f, 1.0f};
    info.LevelProgressCount = 5;
    // Asking for index 4 with a goal count of 5 pads the three stored rates with two zeros; the
    // existing values keep their places.
    EXPECT_EQ(info.GetProgressRate(4), 0.0f);
    EXPECT_EQ(info.LevelProgressRate, (std::vector<float>{0.5f, 0.25f, 1.0f, 0.0f, 0.0f}));
    info.LevelProgressCount = 2;
    EXPECT_EQ(info.GetProgressRate(2), 0.0f);  // beyond the goals: 0, list untouched
    // Index 1 is within the count of 2, and after this query the list is cut to two entries,
    // dropping the 1.0 at the end.
    EXPECT_EQ(info.GetProgressRate(1), 0.25f);
    EXPECT_EQ(info.LevelProgressRate, (std::vector<float>{0.5f, 0.25f}));
    info.ResetProgressToZero();
    EXPECT_EQ(info.LevelProgressRate, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(LevelProgressTest, CompletingTheLastGoalShowsTheNextScreenLater) {
    MakeScene();
    auto next = Count(GameEventStr::ShowNextUI);
    auto progress = Count(GameEventStr::FlushLevelProgressUI);
    LevelInfo& info = flow->info;
    info.LevelProgressRate = {1.0f, 1.0f, 0.5f};
    info.SetProgressRate(2, 1.0f);
    EXPECT_EQ(info.LevelProgressRate[2], 1.0f);
    EXPECT_EQ(progress->count, 1);
    // The progress event is sent at once, but the next screen comes between 1.4 and 1.6 seconds
    // later.
    world().StepSeconds(1.4f);
    EXPECT_EQ(next->count, 0);
    world().StepSeconds(0.2f);
    EXPECT_EQ(next->count, 1);
}

TEST_F(LevelProgressTest, OutOfRangeIndicesChangeNothingAndSendNothing) {
    MakeScene();
    auto next = Count(GameEventStr::ShowNextUI);
    auto progress = Count(GameEventStr::FlushLevelProgressUI);
    LevelInfo& info = flow->info;
    // All goals start complete, so a bad index that still reached the completion check would send
    // ShowNextUI and be noticed.
    info.LevelProgressRate = {1.0f, 1.0f, 1.0f};
    info.SetProgressRate(3, 1.0f);
    info.SetProgressRate(-1, 1.0f);
    world().StepSeconds(2.0f);
    EXPECT_EQ(progress->count, 0);
    EXPECT_EQ(next->count, 0);
    EXPECT_EQ(info.LevelProgressRate, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    // An incomplete level is checked and not won.
    info.SetProgressRate(0, 0.5f);
    world().StepSeconds(2.0f);
    EXPECT_EQ(next->count, 0);
}

TEST(PublisherAnalyticsFile, WritesOneJsonLinePerReportInTheDataFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder;
    // remove_all clears anything left under the same name.
    fs::path dir = fs::temp_directory_path() / ("lifespan-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    JsonlPublisherAnalytics hook(dir.string());
    engine::log::Capture capture;
    hook.GameStarted("4");
    hook.GameFinished(true, 182, "4", {{"age", "41"}});
    // The hook is still alive while the file is read, so a report must have reached the file by
    // then, not when the hook is destroyed.
    std::ifstream in(dir / "analytics.jsonl");
    std::string a, b, c;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_FALSE(std::getline(in, c));
    EXPECT_NE(a.find(R"("event":"game_started")"), std::string::npos);
    EXPECT_NE(a.find(R"("level":"4")"), std::string::npos);
    EXPECT_NE(b.find(R"("event":"game_finished")"), std::string::npos);
    EXPECT_NE(b.find(R"("complete":true)"), std::string::npos);
    EXPECT_NE(b.find(R"("score":182)"), std::string::npos);
    EXPECT_NE(b.find(R"("properties":{"age":"41"})"), std::string::npos);
    EXPECT_EQ(capture.Count("analytics:"), 2u);
    fs::remove_all(dir);

    // Into a folder that cannot be written: a log line, no crash.
    JsonlPublisherAnalytics broken((dir / "missing" / "deeper").string());
    // Starts after the constructor of the broken hook, so the message has to come from GameStarted
    // itself.
    engine::log::Capture capture2;
    broken.GameStarted("1");
    EXPECT_TRUE(capture2.Contains("cannot write"));
}

TEST(PublisherAnalyticsFile, LinesAreWholeOrNotThereOnAFullDiskAndATornLineIsCut) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lifespan-analytics-full-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    {
        // A line torn by an earlier kill is cut before the next one is written.
        std::ofstream out(file, std::ios::binary);
        out << R"({"event":"game_started","level":"1"})" << "\n" << R"({"event":"game_fini)";
    }
    JsonlPublisherAnalytics hook(dir.string());
    hook.GameStarted("2");
    // The size limit is set in a child process because it holds for a whole process; the parent
    // must still be able to write afterwards.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The file may grow by less than a report: the disk is full for it.
        signal(SIGXFSZ, SIG_IGN);
        // Thirty bytes are too few for the report: its event and complete fields alone take 23 +
        // 15 = 38.
        rlimit limit{static_cast<rlim_t>(fs::file_size(file) + 30), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        engine::log::Capture capture;
        hook.GameFinished(true, 5, "2", {{"age", "12"}});
        // The captured log lives in the child's memory, so the result travels back as the exit
        // code. _exit also skips destructors and exit handlers, so the child does not run the rest
        // of the test program.
        _exit(capture.Contains("the report is dropped") ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code, so this check comes before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: setrlimit, 11: the failure was not logged";
    hook.GameFinished(false, 7, "2", {});
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The three lines are the whole one written by hand, the start of level 2 and the final report
    // with score 7. The torn line and the child's dropped report leave none.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(R"("level":"1")"), std::string::npos);
    EXPECT_NE(lines[1].find(R"("event":"game_started","level":"2")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("score":7)"), std::string::npos) << "the dropped report left nothing behind";
    for (const std::string& line : lines)
        EXPECT_EQ(line.back(), '}') << line;
    fs::remove_all(dir);
}

}  // namespace
