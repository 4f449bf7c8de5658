// The settings store under damage: files flipped, cut and overwritten
// (database, write-ahead log, shared memory, header bytes), an index broken
// in a way the quick check misses, a file that cannot be written, a disk that
// fills up, and stored values that cannot be read as asked. Each case names
// what the next start must find.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/settings_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "prefs-damage-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    [[nodiscard]] const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Progress as the game keeps it.
struct Progress {
    int level = 1;
    int gen = 0;
    int timeLevel = 0;
};

Progress ReadProgress(SettingsStore& s) {
    return {s.GetInt("LevelNum", 1), s.GetInt("genNum", 0), s.GetInt("timeLevel", 0)};
}

/// Plays like the game, in a child process that then dies without closing
/// the store (as a kill would leave it): levels 1..4 each end with a pay
/// (checkpointed) and a purchase plus a press of next (backed up); level 5
/// ends with a pay and a purchase, and its next is never pressed. So the
/// backup holds level 5 with no pay of it, the database file holds level
/// 5's pay, and the write-ahead log the purchase after it.
constexpr Progress kAtBackup{5, 40, 4};
constexpr Progress kAtCheckpoint{5, 150, 4};
constexpr Progress kLatest{5, 50, 5};

void PlayAndDie(const std::string& path) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto s = SettingsStore::OpenFile(path);
        int gen = 0;
        for (int level = 1; level <= 5; ++level) {
            gen += 110;
            s->SetInt("genNum", gen);
            s->Checkpoint();
            gen -= 100;
            s->SetInts({{"genNum", gen}, {"timeLevel", level}});
            if (level == 5) break;
            s->SetInt("LevelNum", level + 1);
            if (!s->Backup()) _exit(2);
        }
        _exit(0);  // no destructor: the log stays as a kill leaves it
    }
    ASSERT_EQ(WaitExit(pid), 0);
}

bool Same(const Progress& a, const Progress& b) {
    return a.level == b.level && a.gen == b.gen && a.timeLevel == b.timeLevel;
}

std::string Describe(const Progress& p) {
    return "level " + std::to_string(p.level) + ", gen " + std::to_string(p.gen) + ", time level " +
           std::to_string(p.timeLevel);
}

void FlipByte(const std::string& path, size_t at, unsigned char mask) {
    std::string b = ReadBytes(path);
    ASSERT_LT(at, b.size()) << path;
    b[at] = static_cast<char>(static_cast<unsigned char>(b[at]) ^ mask);
    WriteBytes(path, b);
}

void SetByte(const std::string& path, size_t at, unsigned char value) {
    std::string b = ReadBytes(path);
    ASSERT_LT(at, b.size()) << path;
    b[at] = static_cast<char>(value);
    WriteBytes(path, b);
}

void Cut(const std::string& path, double keep) {
    ASSERT_TRUE(fs::exists(path)) << path;
    fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(fs::file_size(path)) * keep));
}

void Garbage(const std::string& path) {
    ASSERT_TRUE(fs::exists(path)) << path;
    std::mt19937 rng(11);
    std::string b(std::max<uintmax_t>(fs::file_size(path), 4096), '\0');
    for (char& c : b)
        c = static_cast<char>(rng());
    WriteBytes(path, b);
}

enum class Expect {
    Latest,         ///< nothing lost, nothing said
    Checkpointed,   ///< at least what the last checkpoint held (a cut log looks like a torn write)
    CheckpointedAndSaid,  ///< as above, and the damaged log is reported and kept
    BackupRestored  ///< the file went aside and the backup came back, both said
};

struct Damage {
    const char* name;
    std::function<void(const std::string& db)> apply;
    Expect expect;
    /// Damage after a clean exit (the log emptied into the file and removed);
    /// otherwise after a kill, when the log holds newer copies of the pages
    /// the last writes touched and reads never see those pages in the file.
    bool afterCleanExit = false;
};

}  // namespace

TEST(StoreDamage, EveryKindOfDamageResumesFromTheLastLevelChangeOrLater) {
    // Page 1 is the schema; the rows' b-tree pages follow. A flipped bit in
    // a page header or a cell pointer is damage any check sees; one in a
    // stored number is indistinguishable from a written value, so it is not
    // in this table.
    const Damage cases[] = {
        {"database: page type of a b-tree page flipped", [](const std::string& db) { FlipByte(db, 4096, 0x40); },
         Expect::BackupRestored, true},
        {"database: cell count of a b-tree page flipped",
         [](const std::string& db) {
             FlipByte(db, 4096 + 3, 0x10);
             FlipByte(db, 2 * 4096 + 3, 0x10);
         },
         Expect::BackupRestored, true},
        {"database: cut in half", [](const std::string& db) { Cut(db, 0.5); }, Expect::BackupRestored, true},
        {"database: schema page type flipped (log in use)", [](const std::string& db) { FlipByte(db, 100, 0x40); },
         Expect::BackupRestored},
        {"database: schema cell count flipped (log in use)", [](const std::string& db) { FlipByte(db, 103, 0x10); },
         Expect::BackupRestored},
        {"database: page of rows flipped (log in use: it holds the newer copy)",
         [](const std::string& db) { FlipByte(db, 4096, 0x40); }, Expect::Latest},
        {"database: cut to its header", [](const std::string& db) { fs::resize_file(db, 100); },
         Expect::BackupRestored},
        {"database: garbage", [](const std::string& db) { Garbage(db); }, Expect::BackupRestored},
        {"header: magic text damaged", [](const std::string& db) { SetByte(db, 3, 'X'); }, Expect::BackupRestored},
        {"header: schema format 9 (byte 47)", [](const std::string& db) { SetByte(db, 47, 9); },
         Expect::BackupRestored},
        {"header: schema format 255 (byte 47)", [](const std::string& db) { SetByte(db, 47, 255); },
         Expect::BackupRestored},
        {"header: page size not a power of two", [](const std::string& db) { SetByte(db, 17, 0x01); },
         Expect::BackupRestored},
        {"header: read version 3 (byte 19)", [](const std::string& db) { SetByte(db, 19, 3); },
         Expect::BackupRestored},
        // The log holds only what came after the last checkpoint: damage to
        // it can cost those writes and nothing before them.
        {"log: header flipped", [](const std::string& db) { FlipByte(db + "-wal", 20, 0x01); },
         Expect::CheckpointedAndSaid},
        {"log: first frame flipped", [](const std::string& db) { FlipByte(db + "-wal", 32 + 24 + 100, 0x08); },
         Expect::CheckpointedAndSaid},
        {"log: frame header flipped", [](const std::string& db) { FlipByte(db + "-wal", 32 + 2, 0x01); },
         Expect::CheckpointedAndSaid},
        {"log: cut", [](const std::string& db) { Cut(db + "-wal", 0.5); }, Expect::Checkpointed},
        {"log: garbage", [](const std::string& db) { Garbage(db + "-wal"); }, Expect::CheckpointedAndSaid},
        {"log: removed", [](const std::string& db) { fs::remove(db + "-wal"); }, Expect::Checkpointed},
        // Shared memory is rebuilt from the log by the first connection.
        {"shared memory: flipped", [](const std::string& db) { FlipByte(db + "-shm", 10, 0x22); }, Expect::Latest},
        {"shared memory: cut", [](const std::string& db) { Cut(db + "-shm", 0.25); }, Expect::Latest},
        {"shared memory: garbage", [](const std::string& db) { Garbage(db + "-shm"); }, Expect::Latest},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        Folder folder;
        const std::string db = folder.Path("prefs.sqlite");
        PlayAndDie(db);
        ASSERT_TRUE(fs::exists(SettingsStore::BackupPath(db)));
        ASSERT_GT(fs::file_size(db + "-wal"), 0u) << "the log must hold the purchase for this to test it";
        if (d.afterCleanExit) {
            SettingsStore::OpenFile(db);
            ASSERT_FALSE(fs::exists(db + "-wal"));
        }
        d.apply(db);

        log::Capture cap;
        auto s = SettingsStore::OpenFile(db);
        ASSERT_EQ(s->path(), db) << "damage must never push the store into memory";
        const Progress p = ReadProgress(*s);
        SCOPED_TRACE("read " + Describe(p));
        switch (d.expect) {
            case Expect::Latest:
                EXPECT_TRUE(Same(p, kLatest));
                EXPECT_TRUE(cap.AtLeast(log::Level::Warn).empty()) << cap.AtLeast(log::Level::Warn).front();
                break;
            case Expect::Checkpointed:
                EXPECT_TRUE(Same(p, kLatest) || Same(p, kAtCheckpoint));
                break;
            case Expect::CheckpointedAndSaid: {
                EXPECT_TRUE(Same(p, kAtCheckpoint));
                EXPECT_TRUE(cap.Contains("the write-ahead log of " + db + " is damaged"));
                bool kept = false;
                for (const auto& e : fs::directory_iterator(folder.dir()))
                    kept |= e.path().filename().string().rfind("prefs.sqlite-wal.damaged-", 0) == 0;
                EXPECT_TRUE(kept) << "a copy of the damaged log is kept";
                break;
            }
            case Expect::BackupRestored:
                EXPECT_TRUE(Same(p, kAtBackup));
                EXPECT_TRUE(cap.Contains("is not a usable settings database")) << "the damage is reported";
                EXPECT_TRUE(cap.Contains("restored the backup " + SettingsStore::BackupPath(db)));
                break;
        }
        // And the store goes on working, on a sound file.
        s->SetInt("LevelNum", 6);
        s.reset();
        EXPECT_EQ(SettingsStore::OpenFile(db)->GetInt("LevelNum"), 6);
    }
}

TEST(StoreDamage, ALevelChangeSurvivesTheLossOfTheLogThroughTheBackup) {
    // A backup is not followed by a checkpoint: the level change lives in
    // the log and in the copy. Losing the log brings the copy back.
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto s = SettingsStore::OpenFile(db);
        s->SetInt("genNum", 300);
        s->Checkpoint();
        s->SetInts({{"genNum", 150}, {"timeLevel", 1}});
        s->SetInt("LevelNum", 2);
        _exit(s->Backup() ? 0 : 2);
    }
    ASSERT_EQ(WaitExit(pid), 0);
    ASSERT_GT(fs::file_size(db + "-wal"), 0u);
    fs::remove(db + "-wal");
    log::Capture cap;
    auto s = SettingsStore::OpenFile(db);
    EXPECT_EQ(s->GetInt("LevelNum", 1), 2);
    EXPECT_EQ(s->GetInt("genNum"), 150);
    EXPECT_EQ(s->GetInt("timeLevel"), 1);
    EXPECT_TRUE(cap.Contains("holds older progress than its backup"));
}

TEST(StoreDamage, ADamagedBackupIsIgnoredWithALineAndReplacedByTheNextOne) {
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    PlayAndDie(db);
    Garbage(SettingsStore::BackupPath(db));
    log::Capture cap;
    auto s = SettingsStore::OpenFile(db);
    EXPECT_TRUE(Same(ReadProgress(*s), kLatest)) << "the store itself is sound";
    EXPECT_TRUE(cap.Contains("the backup " + SettingsStore::BackupPath(db) + " is not usable"));
    EXPECT_TRUE(s->Backup());
    s.reset();
    // The new backup is a self-contained file that the next start accepts.
    EXPECT_FALSE(fs::exists(SettingsStore::BackupPath(db) + "-wal"));
    log::Capture again;
    SettingsStore::OpenFile(db);
    EXPECT_FALSE(again.Contains("settings store"));
}

TEST(StoreDamage, ALostStoreComesBackFromTheBackupAndANewerStoreIsKept) {
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    PlayAndDie(db);
    {
        // The file is newer than its backup: nothing is restored.
        log::Capture cap;
        EXPECT_TRUE(Same(ReadProgress(*SettingsStore::OpenFile(db)), kLatest));
        EXPECT_FALSE(cap.Contains("restored"));
    }
    // Deleting all keys is a change too: a reset is not undone by the backup.
    SettingsStore::OpenFile(db)->DeleteAll();
    EXPECT_TRUE(Same(ReadProgress(*SettingsStore::OpenFile(db)), Progress{}));
    fs::remove(SettingsStore::BackupPath(db));
    PlayAndDie(folder.Path("other.sqlite"));
    fs::copy_file(SettingsStore::BackupPath(folder.Path("other.sqlite")), SettingsStore::BackupPath(db));
    // A store file that is gone (an empty one is made) reads older than any backup.
    fs::remove(db);
    log::Capture cap;
    auto s = SettingsStore::OpenFile(db);
    EXPECT_TRUE(Same(ReadProgress(*s), kAtBackup));
    EXPECT_TRUE(cap.Contains("holds older progress than its backup"));
}

TEST(StoreDamage, ABrokenKeyIndexThatPassesTheQuickCheckIsCaught) {
    // A store of the first layout (a rowid table with a separate key index),
    // with the index page edited so that one key no longer matches its row:
    // the quick check passes, lookups would miss "LevelNum" and writes would
    // add a second row for it.
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                               "PRAGMA application_id = 1281774448; PRAGMA user_version = 1;"
                               "INSERT INTO prefs VALUES('LevelNum', 'int', 31), ('genNum', 'int', 900);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    {
        // The index is page 3 (page 2 is the table); "LevelNum" in it becomes "LevelNuM".
        std::string bytes = ReadBytes(db);
        size_t at = bytes.find("LevelNum", 2 * 4096);
        ASSERT_NE(at, std::string::npos);
        ASSERT_LT(at, 3 * 4096u);
        bytes[at + 7] = 'M';
        WriteBytes(db, bytes);
    }
    auto check = [&](const char* pragma) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, pragma, -1, &st, nullptr);
        std::string r = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        sqlite3_close(h);
        return r;
    };
    ASSERT_EQ(check("PRAGMA quick_check"), "ok") << "the case this guards against";
    ASSERT_NE(check("PRAGMA integrity_check"), "ok");
    log::Capture cap;
    auto s = SettingsStore::OpenFile(db);
    EXPECT_TRUE(cap.Contains("is not a usable settings database (integrity check:"));
    EXPECT_EQ(s->path(), db);
}

TEST(StoreDamage, AFirstLayoutStoreIsUpgradedWithItsValues) {
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                               "PRAGMA application_id = 1281774448; PRAGMA user_version = 1;"
                               "INSERT INTO prefs VALUES('LevelNum', 'int', 31), ('name', 'string', 'ann');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    log::Capture cap;
    auto s = SettingsStore::OpenFile(db);
    EXPECT_FALSE(cap.Contains("settings store"));
    EXPECT_EQ(s->GetInt("LevelNum"), 31);
    EXPECT_EQ(s->GetString("name"), "ann");
    s->SetInt("LevelNum", 32);
    EXPECT_TRUE(s->Backup());
    s.reset();
    EXPECT_EQ(SettingsStore::OpenFile(db)->GetInt("LevelNum"), 32);
}

TEST(StoreDamage, AReadOnlyStoreIsReadAndNothingIsSaved) {
    Folder folder;
    const std::string db = folder.Path("data/prefs.sqlite");
    PlayAndDie(db);
    {
        auto s = SettingsStore::OpenFile(db);  // closes cleanly: the log is emptied into the file
        s->SetInt("LevelNum", 31);
    }
    const std::string before = ReadBytes(db);
    // The folder and the file lose their write permission. The superuser
    // ignores permissions, so a child gives up its rights first.
    fs::permissions(folder.dir(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder.Path("data"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        log::Capture cap;
        auto s = SettingsStore::OpenFile(db);
        if (!s->readOnly()) _exit(11);
        if (s->GetInt("LevelNum", 1) != 31 || s->GetInt("genNum") != kLatest.gen) _exit(12);
        if (!cap.Contains("cannot be written") || !cap.Contains("nothing will be saved")) _exit(13);
        s->SetInt("LevelNum", 32);  // played on in memory
        if (s->GetInt("LevelNum") != 32) _exit(14);
        if (cap.Contains("failed")) _exit(15);
        _exit(0);
    }
    const int code = WaitExit(pid);
    if (code == 10) GTEST_SKIP() << "cannot give up the superuser's rights here";
    EXPECT_EQ(code, 0) << "11: not read-only, 12: values not read, 13: not said, 14/15: writes in memory fail";
    EXPECT_EQ(ReadBytes(db), before) << "nothing was written";
}

TEST(StoreDamage, AFullDiskKeepsThePreviousValuesWithoutASpuriousRollbackLine) {
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    {
        auto s = SettingsStore::OpenFile(db);
        s->SetInts({{"genNum", 10}, {"timeLevel", 1}});
        s->Checkpoint();
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Files may not grow past what they hold now plus a little: writes
        // beyond fail as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        auto s = SettingsStore::OpenFile(db);
        rlimit limit{static_cast<rlim_t>(fs::file_size(db) + 8192), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        log::Capture cap;
        const std::string big(64 * 1024, 'x');
        {
            SettingsBatch batch(s.get());
            s->SetInt("genNum", 99);
            for (int i = 0; i < 8; ++i)
                s->SetString("filler" + std::to_string(i), big);
        }
        if (!cap.Contains("a batch was rolled back")) _exit(11);
        // Now no file may grow at all: even a small grouped write fails.
        limit.rlim_cur = 1;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        s->SetInts({{"genNum", 98}, {"timeLevel", 7}});
        if (!cap.Contains("a group of 2 writes was rolled back")) _exit(11);
        if (cap.Contains("no transaction is active")) _exit(12);
        if (s->GetInt("genNum") != 10 || s->GetInt("timeLevel") != 1) _exit(13);
        _exit(0);
    }
    const int code = WaitExit(pid);
    ASSERT_NE(code, 10) << "setrlimit";
    EXPECT_EQ(code, 0) << "11: no failure seen, 12: the spurious line, 13: values changed";
    auto s = SettingsStore::OpenFile(db);
    EXPECT_EQ(s->GetInt("genNum"), 10);
    EXPECT_EQ(s->GetInt("timeLevel"), 1);
    EXPECT_FALSE(s->HasKey("filler0"));
}

TEST(StoreDamage, UnreadableStoredValuesAreLoggedOncePerKey) {
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    SettingsStore::OpenFile(db)->SetString("genNum", "lots");
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "INSERT INTO prefs VALUES('LevelNum', 'int', 99999999999)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    log::Capture cap;
    auto s = SettingsStore::OpenFile(db);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->GetInt("LevelNum", 1), 1);
        EXPECT_EQ(s->GetInt("genNum", 0), 0);
        EXPECT_EQ(s->GetFloat("genNum", 0.5f), 0.5f);
    }
    EXPECT_EQ(cap.Count("key 'LevelNum' holds 99999999999, outside the range of an int"), 1u);
    EXPECT_EQ(cap.Count("key 'genNum' holds a string"), 1u) << "once per key, whatever kind is asked";
    EXPECT_EQ(s->GetString("genNum"), "lots");
}

TEST(StoreDamage, CheckpointsEmptyTheLogAndWaitForTheEndOfABatch) {
    Folder folder;
    const std::string db = folder.Path("prefs.sqlite");
    auto s = SettingsStore::OpenFile(db);
    s->SetInt("genNum", 1);
    ASSERT_GT(fs::file_size(db + "-wal"), 0u);
    EXPECT_TRUE(s->Checkpoint());
    EXPECT_EQ(fs::file_size(db + "-wal"), 0u);
    {
        SettingsBatch batch(s.get());
        s->SetInt("genNum", 2);
        EXPECT_TRUE(s->Checkpoint());
        EXPECT_TRUE(s->Backup());
        EXPECT_FALSE(fs::exists(SettingsStore::BackupPath(db))) << "nothing of an open batch is copied";
    }
    EXPECT_EQ(fs::file_size(db + "-wal"), 0u) << "done once the batch committed";
    auto copy = SettingsStore::OpenFile(SettingsStore::BackupPath(db));
    EXPECT_EQ(copy->GetInt("genNum"), 2) << "the backup holds the batch";
    // A store that is not saved has nothing to do.
    EXPECT_TRUE(SettingsStore::InMemory()->Checkpoint());
    EXPECT_TRUE(SettingsStore::InMemory()->Backup());
}

TEST(StoreDamage, AKillDuringACheckpointOrABackupLosesNothingAcknowledged) {
    // A child writes k<i> = i, reports i, then checkpoints and backs up after
    // every write; killed at random moments, most of them inside those steps.
    Folder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 20000);
    int rounds = 0, restored = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const std::string db = folder.Path("r" + std::to_string(round) + "/prefs.sqlite");
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(acks[0]);
            auto s = SettingsStore::OpenFile(db);
            for (int i = 0;; ++i) {
                s->SetInt("k" + std::to_string(i), i);
                if (write(acks[1], &i, sizeof i) != sizeof i) _exit(1);
                s->Checkpoint();
                s->Backup();
            }
        }
        close(acks[1]);
        int last = -1, v = 0;
        if (read(acks[0], &v, sizeof v) == sizeof v) last = v;
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(rng)));
        kill(pid, SIGKILL);
        WaitExit(pid);
        while (read(acks[0], &v, sizeof v) == sizeof v)
            last = v;
        close(acks[0]);
        rounds += last >= 0;
        log::Capture cap;
        auto s = SettingsStore::OpenFile(db);
        restored += cap.Contains("restored");
        EXPECT_FALSE(cap.Contains("not a usable")) << "a kill leaves a sound file";
        for (int i = 0; i <= last; ++i)
            ASSERT_EQ(s->GetInt("k" + std::to_string(i), -1), i) << "k" << i;
    }
    EXPECT_GE(rounds, 12);
    EXPECT_EQ(restored, 0) << "a killed store never reads older than its backup";
}

TEST(DataDirLock, OneHolderAtATimeAndTheLockDiesWithItsProcess) {
    Folder folder;
    const std::string dir = folder.Path("data");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        DataDirLock::Outcome outcome{};
        std::string why;
        auto lock = DataDirLock::Acquire(dir, outcome, why);
        char c = outcome == DataDirLock::Outcome::Locked ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();  // held until killed
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, 'y');
    DataDirLock::Outcome outcome{};
    std::string why;
    EXPECT_EQ(DataDirLock::Acquire(dir, outcome, why), nullptr);
    EXPECT_EQ(outcome, DataDirLock::Outcome::InUse);
    EXPECT_NE(why.find(kDataDirLockFileName), std::string::npos) << why;
    kill(pid, SIGKILL);
    WaitExit(pid);
    auto mine = DataDirLock::Acquire(dir, outcome, why);
    EXPECT_NE(mine, nullptr) << why;
    EXPECT_EQ(outcome, DataDirLock::Outcome::Locked);
}
