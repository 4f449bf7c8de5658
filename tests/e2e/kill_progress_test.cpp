// Progress survives a crash: the real program, playing by itself, is killed
// with SIGKILL at random moments, over and over on the same data folder.
// After every kill the store must be sound and must hold exactly what the
// runs it recorded earned: the gen points plus what the stored upgrade
// levels cost equal the pay of every run whose death was stored, and the
// level number is the one the presses of "next" led to. The printed run
// lines may lag the store by the one run the kill cut between its pay and
// its line, never by more.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/data_dir.h"

namespace fs = std::filesystem;

namespace {

std::string LifespanBinary() {
    if (const char* env = std::getenv("LIFESPAN_BINARY"); env && *env) return env;
#ifdef LIFESPAN_BINARY
    return LIFESPAN_BINARY;
#else
    return {};
#endif
}

/// The upgrade cost table of the shipped game scene (entry i: the cost of level i + 1).
std::vector<int> CostTable() {
    std::ifstream in(std::string(LIFESPAN_RESOURCES_DIR) + "/scenes/Game.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::smatch m;
    std::vector<int> table;
    if (!std::regex_search(text, m, std::regex(R"re("LevelNeedExp"\s*:\s*\[([^\]]*)\])re"))) return table;
    std::string list = m[1];
    std::regex number(R"(-?\d+)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), number); it != std::sregex_iterator(); ++it)
        table.push_back(std::stoi(it->str()));
    return table;
}

/// What upgrade levels 1..level of one kind cost together (levels past the table cost its last entry).
int CostUpTo(const std::vector<int>& table, int level) {
    int sum = 0;
    for (int k = 1; k <= level; ++k)
        sum += table[std::min(static_cast<size_t>(k - 1), table.size() - 1)];
    return sum;
}

/// The progress a player owns, as the store keeps it.
struct Progress {
    int gen = 0;
    int timeLevel = 0;
    int speedLevel = 0;
    int jumpLevel = 0;
    int level = 1;
};

int Wealth(const std::vector<int>& table, const Progress& p) {
    return p.gen + CostUpTo(table, p.timeLevel) + CostUpTo(table, p.speedLevel) +
           CostUpTo(table, p.jumpLevel);
}

std::string Describe(const Progress& p) {
    std::ostringstream o;
    o << "gen=" << p.gen << " levels=" << p.timeLevel << "/" << p.speedLevel << "/" << p.jumpLevel
      << " LevelNum=" << p.level;
    return o.str();
}

struct StoreState {
    Progress progress;
    std::string integrity = "ok";
    std::string error;
};

/// Reads the store file as another program would (SQLite replays its WAL);
/// a store not yet created reads as a fresh start.
StoreState ReadStore(const std::string& path) {
    StoreState out;
    if (!fs::exists(path)) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out.error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    out.integrity.clear();
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!out.integrity.empty()) out.integrity += "; ";
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.integrity += t ? reinterpret_cast<const char*>(t) : "";
        }
    } else {
        out.integrity = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    st = nullptr;
    // A file killed before its layout was written has no table yet: a fresh start.
    bool haveTable = false;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        haveTable = sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    st = nullptr;
    if (haveTable &&
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        std::map<std::string, int> ints;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (kind == "int") ints[key] = sqlite3_column_int(st, 2);
        }
        auto get = [&](const char* k, int def) {
            auto it = ints.find(k);
            return it == ints.end() ? def : it->second;
        };
        out.progress = {get("genNum", 0), get("timeLevel", 0), get("speedLevel", 0), get("jumpLevel", 0),
                        get("LevelNum", 1)};
    } else if (haveTable) {
        out.error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

struct RunLine {
    int level = 0;
    int earned = 0;
    Progress after;  ///< gen_total and the levels printed (before the purchases after the line)
    std::string text;
};

std::vector<RunLine> ParseRunLines(const std::string& out, std::string& malformed) {
    std::vector<RunLine> lines;
    std::regex re(
        R"(^run=\d+ level=(\d+) strength=\S+ age_months=-?\d+ gen_earned=(-?\d+) gen_total=(-?\d+) time_level=(\d+) speed_level=(\d+) jump_level=(\d+)$)");
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("run=", 0) != 0) continue;
        std::smatch m;
        if (!std::regex_match(line, m, re)) {
            // Only the last line can be cut by the kill; it then has no newline.
            malformed = line;
            continue;
        }
        RunLine r;
        r.level = std::stoi(m[1]);
        r.earned = std::stoi(m[2]);
        r.after = {std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), r.level};
        r.text = line;
        lines.push_back(r);
    }
    return lines;
}

/// Starts the program with stdout into a pipe; stderr goes to `errPath`.
pid_t Launch(const std::vector<std::string>& args, const std::string& errPath, int& readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    readFd = fds[0];
    return pid;
}

std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

/// Reads the program's output until a whole run line has come (or the time is up).
std::string ReadUntilFirstRunLine(int fd, std::chrono::milliseconds limit) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    auto complete = [&] {
        size_t at = out.rfind("run=", 0) == 0 ? 0 : out.find("\nrun=");
        return at != std::string::npos && out.find('\n', at + 1) != std::string::npos;
    };
    char buf[4096];
    while (!complete()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

class KillProgress : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = LifespanBinary();
        if (binary_.empty() || !fs::exists(binary_))
            GTEST_SKIP() << "no lifespan binary (set LIFESPAN_BINARY)";
        std::string tmpl = (fs::temp_directory_path() / "lifespan-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        table_ = CostTable();
        ASSERT_FALSE(table_.empty()) << "no LevelNeedExp cost table in scenes/Game.json";
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_, ec);
        if (HasFailure()) std::printf("data folder kept at %s\n", dir_.c_str());
    }

    std::string binary_;
    std::string dir_;
    std::vector<int> table_;
};

TEST_F(KillProgress, StoredWealthAndLevelMatchTheRecordedRunsAfterEveryKill) {
    const std::string data = dir_ + "/data";
    const std::string store = engine::SettingsStorePath(data);
    const std::string errLog = dir_ + "/stderr.log";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "schedule seed " << seed);
    std::mt19937 rng(seed);
    // Kill moments: every fourth round counts from the program's start (often
    // during start-up: store opening, scene loads); the others from its first
    // run line, so that a slow machine still kills in the middle of the runs.
    std::uniform_int_distribution<int> earlyMs(0, 250);
    std::uniform_int_distribution<int> lateMs(0, 600);

    long long printedPay = 0;  // the pay of every run line seen
    long long cutPay = 0;      // the pay of runs stored but cut before their line
    int killsWithLines = 0, killsInsideARun = 0, invocations = 0, totalLines = 0;
    Progress stored = ReadStore(store).progress;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // At least 20 kills, however slow the build (a sanitizer build runs several
    // times slower); more while the time allows.
    for (int round = 0; round < 60 && (round < 20 || std::chrono::steady_clock::now() < deadline); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", start " << Describe(stored));
        // Every seventh round plays two runs to the end: a clean exit must keep the same books.
        const bool toTheEnd = round % 7 == 6;
        std::vector<std::string> args = {binary_,      "--headless",
                                         "--autoplay", toTheEnd ? "2" : "1000",
                                         "--seed",     std::to_string(round + 1),
                                         "--data-dir", data};
        int fd = -1;
        pid_t pid = Launch(args, errLog, fd);
        ASSERT_GT(pid, 0);
        ++invocations;
        int status = 0;
        std::string out;
        if (!toTheEnd) {
            if (round % 4 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(earlyMs(rng)));
            } else {
                out = ReadUntilFirstRunLine(fd, std::chrono::seconds(10));
                std::this_thread::sleep_for(std::chrono::milliseconds(lateMs(rng)));
            }
            kill(pid, SIGKILL);
        }
        out += ReadAll(fd);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (toTheEnd) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        } else {
            // A kill that came after a normal exit would test nothing; it cannot with 1000 runs.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << out;
        }

        std::string malformed;
        std::vector<RunLine> lines = ParseRunLines(out, malformed);
        if (!malformed.empty()) {
            EXPECT_EQ(out.rfind(malformed), out.size() - malformed.size()) << "a cut line before the end";
        }
        totalLines += static_cast<int>(lines.size());
        killsWithLines += !lines.empty();

        // The books of the run lines: each continues from the one before
        // (purchases between runs move points into levels, not out).
        Progress before = stored;
        int wealth = Wealth(table_, before);
        for (size_t i = 0; i < lines.size(); ++i) {
            const RunLine& r = lines[i];
            SCOPED_TRACE(r.text);
            EXPECT_EQ(r.level, before.level) << "each run plays the level the store or the last next gave";
            EXPECT_GT(r.earned, 0);
            if (i == 0) {
                // Nothing is bought before the first death of an invocation.
                EXPECT_EQ(r.after.gen, before.gen + r.earned) << "the run started from the stored points";
                EXPECT_EQ(r.after.timeLevel, before.timeLevel);
                EXPECT_EQ(r.after.speedLevel, before.speedLevel);
                EXPECT_EQ(r.after.jumpLevel, before.jumpLevel);
            }
            EXPECT_EQ(Wealth(table_, r.after), wealth + r.earned) << "pay in, nothing lost";
            wealth = Wealth(table_, r.after);
            printedPay += r.earned;
            before = r.after;
            before.level = r.level + 1;  // next is pressed after every line
        }
        const int lastLevel = lines.empty() ? stored.level : lines.back().level;

        StoreState now = ReadStore(store);
        ASSERT_TRUE(now.error.empty()) << now.error;
        ASSERT_EQ(now.integrity, "ok") << "the store after the kill";
        const int storedWealth = Wealth(table_, now.progress);
        SCOPED_TRACE(testing::Message() << "stored after the kill: " << Describe(now.progress) << " (wealth "
                                        << storedWealth << "), last printed wealth " << wealth);
        if (storedWealth == wealth) {
            // No death since the last line: the next press after it is stored or not yet made.
            if (lines.empty()) {
                EXPECT_EQ(now.progress.level, stored.level);
            } else {
                EXPECT_TRUE(now.progress.level == lastLevel || now.progress.level == lastLevel + 1)
                    << "LevelNum " << now.progress.level << " after a line of level " << lastLevel;
            }
        } else {
            // One death paid and stored whose line the kill cut off; its next was not pressed.
            ASSERT_GT(storedWealth, wealth) << "stored wealth below the recorded pay: points were lost";
            const int pay = storedWealth - wealth;
            EXPECT_LE(pay, 20000) << "more than one run's pay";
            EXPECT_EQ(now.progress.level, lines.empty() ? stored.level : lastLevel + 1)
                << "a second unrecorded run would need a press of next after an unprinted line";
            cutPay += pay;
            ++killsInsideARun;
        }
        EXPECT_EQ(storedWealth, printedPay + cutPay) << "the stored wealth is the pay of the stored runs";
        stored = now.progress;
        if (HasFailure()) break;
    }
    std::printf(
        "kill_progress: %d invocations, %d with run lines, %d run lines, %d kills between a pay and "
        "its line; final %s\n",
        invocations, killsWithLines, totalLines, killsInsideARun, Describe(stored).c_str());
    RecordProperty("invocations", invocations);
    RecordProperty("run_lines", totalLines);
    EXPECT_GE(killsWithLines, invocations / 3) << "most kills should come after some runs were played";
    EXPECT_GT(stored.level, 5) << "the game must have made progress across the kills";
}

}  // namespace
