/*
 * Checks a key-value settings store, running one set of tests on both its in-memory and its SQLite
 * file form and then testing the file form alone against damaged files, batches, locks and killed
 * writers. File tests work in a TempDir of their own and look at the result from outside the
 * store, through raw bytes, a second store or a separate SQLite connection. Diagnostics are read
 * through log::Capture objects placed around the calls of interest. Process tests fork a child and
 * use pipes to fix the order of events between the two sides. The last tests cover the PlayerPrefs
 * facade, which forwards to one shared store pointer, and the choice of data folder from the
 * environment.
 */
#include "engine/prefs/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/player_prefs.h"
#include "engine/testing/scoped_env.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string, and tmpl holds the real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    [[nodiscard]] const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

/// "<prefix><n>"; also keeps g++ 12's false -Wrestrict alarm on `"k" + std::to_string(i)` away.
std::string Numbered(const char* prefix, long long n) {
    return fmt::format("{}{}", prefix, n);
}

// Gives the raw bytes, or an empty string when the file cannot be opened.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content; the folder must already exist.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs `PRAGMA integrity_check` on the file through a connection of its own.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    // Stays as the result if the open fails. Callers compare with "ok", so any failure text makes
    // their check fail and shows up in the message.
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            result.clear();
            // A sound database gives the single row "ok"; a damaged one gives a row per problem,
            // and these are joined.
            while (sqlite3_step(st) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    // Runs after a failed open too, because SQLite normally hands back a handle even then.
    sqlite3_close(db);
    return result;
}

/// Files in the folder whose names start with the prefix.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        if (name.rfind(prefix, 0) == 0) found.push_back(e.path().string());
    }
    // Directory order is unspecified. Sorting also puts a database before its own "-wal" and
    // "-shm" files, since its name is a prefix of theirs.
    std::sort(found.begin(), found.end());
    return found;
}

/// The moved-aside database files (without their -wal and -shm companions).
std::vector<std::string> AsideFiles(const fs::path& dir) {
    std::vector<std::string> found;
    for (const std::string& f : FilesStartingWith(dir, "prefs.sqlite.corrupt-")) {
        if (!f.ends_with("-wal") && !f.ends_with("-shm")) found.push_back(f);
    }
    return found;
}

// ---------------------------------------------------------------------------
// Behaviour shared by the file store and the in-memory store.

enum class Backend { Memory, File };

// Runs each TEST_P once per backend, with a fresh folder and store each time. Tests that check
// persistence call Reopen for the file backend alone, as a new in-memory store starts empty.
class SettingsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { Reopen(); }

    /// Closes and reopens the store (the file store keeps its contents).
    void Reopen() {
        // Closes the old store before the same file is opened again; a plain assignment would open
        // the second while the first was still alive.
        store_.reset();
        store_ = GetParam() == Backend::File ? SettingsStore::OpenFile(tmp_.Path("prefs.sqlite"))
                                             : SettingsStore::InMemory();
        ASSERT_NE(store_, nullptr);
    }

    // Declared before store_, so it is destroyed after it: the database is closed before its
    // folder is removed.
    TempDir tmp_;
    std::unique_ptr<SettingsStore> store_;
};

// The lambda ends the test names in File or Memory instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& info) { return info.param == Backend::File ? "File" : "Memory"; });

enum class Kind { Int, Float, String };

// Writes one fixed value per kind: 42, 2.5 or "text". OneKindPerKeyAndWrongKindReadsGiveTheDefault
// expects exactly these values.
void Put(SettingsStore& s, Kind kind, const std::string& key) {
    switch (kind) {
        case Kind::Int:
            s.SetInt(key, 42);
            break;
        case Kind::Float:
            s.SetFloat(key, 2.5f);
            break;
        case Kind::String:
            s.SetString(key, "text");
            break;
    }
}

TEST_P(SettingsStoreTest, MissingKeysGiveTheDefault) {
    SettingsStore& s = *store_;
    // Getters without a second argument fall back to 0, 0.0 and the empty string.
    EXPECT_EQ(s.GetInt("absent"), 0);
    EXPECT_EQ(s.GetInt("absent", 1), 1);
    EXPECT_EQ(s.GetInt("absent", -7), -7);
    EXPECT_EQ(s.GetFloat("absent"), 0.0f);
    EXPECT_EQ(s.GetFloat("absent", 0.75f), 0.75f);
    EXPECT_EQ(s.GetString("absent"), "");
    EXPECT_EQ(s.GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(s.HasKey("absent"));
}

TEST_P(SettingsStoreTest, EveryKindRoundTrips) {
    SettingsStore& s = *store_;
    const int ints[] = {0, 1, -1, 12345, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int v : ints) {
        s.SetInt("i", v);
        // The default 99 is not among the tested values, so a lost write cannot pass as a stored
        // one.
        EXPECT_EQ(s.GetInt("i", 99), v);
    }
    // The embedded NUL needs the explicit length of 10 (3 + 1 + 6), or the literal would end at
    // "nul". The last entry is not valid UTF-8 and must still come back byte for byte.
    const std::string strings[] = {"",
                                   "True",
                                   std::string("nul\0inside", 10),
                                   std::string(100000, 'x'),
                                   "line\nbreak",
                                   "\xff\xfe not utf-8"};
    for (const std::string& v : strings) {
        s.SetString("s", v);
        EXPECT_EQ(s.GetString("s", "default"), v);
        // An entry holding the empty string still counts as present.
        EXPECT_TRUE(s.HasKey("s"));
    }
    s.SetFloat("f", 3.25f);
    EXPECT_EQ(s.GetFloat("f"), 3.25f);
}

TEST_P(SettingsStoreTest, OneKindPerKeyAndWrongKindReadsGiveTheDefault) {
    // Goes through all nine ordered pairs, including a kind written over itself.
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            SettingsStore& s = *store_;
            s.DeleteAll();
            // Writing a key again with another kind replaces the entry.
            Put(s, first, "k");
            Put(s, second, "k");
            SCOPED_TRACE(::testing::Message() << "first " << int(first) << ", then " << int(second));
            // Exactly one getter may find the entry. After Int then String, for example, GetInt
            // gives -1, GetFloat gives -1.0 and GetString gives "text".
            EXPECT_EQ(s.GetInt("k", -1), second == Kind::Int ? 42 : -1);
            EXPECT_EQ(s.GetFloat("k", -1.0f), second == Kind::Float ? 2.5f : -1.0f);
            EXPECT_EQ(s.GetString("k", "def"), second == Kind::String ? "text" : "def");
            EXPECT_TRUE(s.HasKey("k"));
        }
    }
    // A float holding an integral value is still a float, and "42" is text.
    store_->SetFloat("n", 42.0f);
    // Reads do not convert between kinds, even where the conversion would lose nothing.
    EXPECT_EQ(store_->GetInt("n", -1), -1);
    store_->SetString("n", "42");
    EXPECT_EQ(store_->GetInt("n", -1), -1);
    EXPECT_EQ(store_->GetFloat("n", -1), -1);
}

TEST_P(SettingsStoreTest, FloatsComeBackBitForBit) {
    // The checks compare bit patterns, because a NaN is unequal to itself and -0 equals +0, so a
    // float comparison would reject the first and miss a lost sign on the second.
    const uint32_t patterns[] = {
        0x00000000,  // +0
        0x80000000,  // -0
        0x00000001,  // smallest subnormal
        0x807fffff,  // largest negative subnormal
        0x7f7fffff,  // largest finite
        0x7f800000,  // +inf
        0xff800000,  // -inf
        0x7fc00000,  // quiet NaN
        0xffc12345,  // negative NaN with a payload
        0x3eaaaaab,  // 1/3
        0x3dcccccd,  // 0.1
    };
    // Each key carries its pattern in decimal, so 0x80000000 is stored under "f2147483648".
    for (uint32_t bits : patterns)
        store_->SetFloat(Numbered("f", bits), std::bit_cast<float>(bits));
    // For the file backend the values must also survive the trip through the database, not just a
    // live store.
    if (GetParam() == Backend::File) Reopen();
    for (uint32_t bits : patterns) {
        float back = store_->GetFloat(Numbered("f", bits), 123.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(back), bits) << std::hex << bits;
    }
}

TEST_P(SettingsStoreTest, DeleteKeyAndDeleteAll) {
    SettingsStore& s = *store_;
    s.SetInt("a", 1);
    s.SetFloat("b", 2);
    s.SetString("c", "3");
    s.DeleteKey("b");
    // Deleting a key that does not exist must leave the other entries alone.
    s.DeleteKey("never-there");
    EXPECT_TRUE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetFloat("b", -1), -1);
    EXPECT_EQ(s.GetString("c"), "3");
    s.DeleteAll();
    for (const char* k : {"a", "b", "c"})
        EXPECT_FALSE(s.HasKey(k)) << k;
    s.SetInt("a", 5);  // still usable afterwards
    // Shows that the deletion and the later write both reached the file.
    if (GetParam() == Backend::File) Reopen();
    EXPECT_EQ(store_->GetInt("a"), 5);
    EXPECT_FALSE(store_->HasKey("c"));
}

TEST_P(SettingsStoreTest, OddKeysAreStoredAsPlainData) {
    // Keys that would break if they were pasted into SQL, used as a format, cut at a NUL, trimmed
    // or compared without case.
    const std::vector<std::string> keys = {
        "",     "'",        "\"",     "it's",   "x'); DROP TABLE prefs; --",
        "?1",   "%s%n",     "ключ",   "鍵🔑",    std::string("with\0nul", 8),
        "with", " spaced ", "genNum", "GENNUM", std::string(5000, 'k'),
    };
    // Each key gets its own number, so two keys that got merged show up. "with\0nul" stores 109
    // and "with" stores 110; if the first were cut at its NUL, both would read 110.
    for (size_t i = 0; i < keys.size(); ++i)
        store_->SetInt(keys[i], static_cast<int>(i) + 100);
    store_->SetString("'); DELETE FROM prefs; --", "'); DELETE FROM prefs; --");
    if (GetParam() == Backend::File) Reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
    EXPECT_EQ(store_->GetString("'); DELETE FROM prefs; --"), "'); DELETE FROM prefs; --");
    // A key must match as a whole; "wit" is only the beginning of a stored one.
    EXPECT_FALSE(store_->HasKey("wit"));
    store_->DeleteKey("'");
    EXPECT_FALSE(store_->HasKey("'"));
    EXPECT_TRUE(store_->HasKey("\""));
}

TEST_P(SettingsStoreTest, SaveIsHarmlessAndPathTellsTheBackend) {
    store_->SetInt("a", 1);
    store_->Save();
    EXPECT_EQ(store_->GetInt("a"), 1);
    if (GetParam() == Backend::File) {
        EXPECT_EQ(store_->path(), tmp_.Path("prefs.sqlite"));
    } else {
        // An empty path is how a caller can tell that the store lives in memory.
        EXPECT_EQ(store_->path(), "");
    }
}

TEST_P(SettingsStoreTest, ThreadsMayShareAStore) {
    constexpr int kThreads = 4, kWrites = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                // Gives keys such as "t2-17". No two threads share a key, so each can expect to
                // read back its own last write while the others are writing.
                std::string key = Numbered(Numbered("t", t).append("-").c_str(), i);
                store_->SetInt(key, i);
                if (store_->GetInt(key, -1) != i) ADD_FAILURE() << key;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // Looks again after all threads have ended, to catch entries lost to another thread's write.
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(store_->GetInt(Numbered(Numbered("t", t).append("-").c_str(), i), -1), i);
    }
}

// Each InMemory call makes a separate store, with no hidden shared database behind them.
TEST(SettingsStoreMemory, StoresAreIndependent) {
    auto a = SettingsStore::InMemory();
    auto b = SettingsStore::InMemory();
    a->SetInt("k", 1);
    EXPECT_FALSE(b->HasKey("k"));
}

// ---------------------------------------------------------------------------
// The file store.

TEST(SettingsStoreFile, CreatesParentFoldersAndKeepsValuesAcrossReopen) {
    TempDir tmp;
    // None of the folders a, b and c exists yet, so OpenFile has to create them.
    std::string path = tmp.Path("a/b/c/prefs.sqlite");
    {
        log::Capture cap;
        auto s = SettingsStore::OpenFile(path);
        EXPECT_EQ(s->path(), path);
        s->SetInt("genNum", 120);
        s->SetInt("LevelNum", 3);
        s->SetFloat("volume", 0.8f);
        s->SetString("IsMuteSoundEffctBool", "True");
        EXPECT_FALSE(cap.Contains("settings store")) << "no diagnostics on a clean open";
    }
    ASSERT_TRUE(fs::exists(path));
    // The first store was closed at the end of the block above, so these values come from the
    // file.
    auto s = SettingsStore::OpenFile(path);
    EXPECT_EQ(s->GetInt("genNum"), 120);
    EXPECT_EQ(s->GetInt("LevelNum", 1), 3);
    EXPECT_EQ(s->GetFloat("volume"), 0.8f);
    EXPECT_EQ(s->GetString("IsMuteSoundEffctBool"), "True");
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(SettingsStoreFile, WritesAreVisibleToAnotherConnectionAtOnce) {
    // Every setter commits: a second store on the same file sees the value
    // before the first one is closed or saved.
    TempDir tmp;
    std::string path = tmp.Path("prefs.sqlite");
    auto writer = SettingsStore::OpenFile(path);
    auto reader = SettingsStore::OpenFile(path);
    writer->SetInt("k", 7);
    EXPECT_EQ(reader->GetInt("k"), 7);
    writer->SetString("k", "seven");
    // The reader must notice the change of kind too: the key now holds text, so the integer read
    // gives the default.
    EXPECT_EQ(reader->GetInt("k", -1), -1);
    EXPECT_EQ(reader->GetString("k"), "seven");
}

TEST(SettingsStoreFile, UsesWalWithFullSync) {
    TempDir tmp;
    std::string path = tmp.Path("prefs.sqlite");
    auto s = SettingsStore::OpenFile(path);
    s->SetInt("k", 1);
    sqlite3* db = nullptr;
    // WAL mode is recorded in the database file, so a separate connection can ask for it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The store s must still be open here, because SQLite normally deletes the WAL file when the
    // last connection closes.
    EXPECT_TRUE(fs::exists(path + "-wal"));
}

/// A database of ours with many rows, so that it spans several pages.
void MakeBigStore(const std::string& path) {
    // 400 values of 200 bytes make about 80,000 bytes, or some 20 pages of 4096 bytes. The store
    // closes on return, before callers cut or edit the file.
    auto s = SettingsStore::OpenFile(path);
    for (int i = 0; i < 400; ++i)
        s->SetString(Numbered("key", i), std::string(200, char('a' + i % 26)));
}

// A named way to put an unusable file at the given path. The makers capture nothing, so they fit a
// plain function pointer.
struct BadFile {
    const char* name;
    void (*make)(const std::string& path);
};

const BadFile kBadFiles[] = {
    {"random bytes",
     [](const std::string& path) {
         // The fixed seed gives the same bytes in every run.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(rng());
         WriteFile(path, bytes);
     }},
    {"text file", [](const std::string& path) { WriteFile(path, "genNum=12\nLevelNum=3\n"); }},
    {"truncated database",
     [](const std::string& path) {
         MakeBigStore(path);
         // The first page still looks right, but pages it refers to are gone.
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"database header only",
     [](const std::string& path) {
         MakeBigStore(path);
         // An SQLite header is 100 bytes long, so this leaves the header and not one row.
         fs::resize_file(path, 100);
     }},
    {"damaged pages",
     [](const std::string& path) {
         MakeBigStore(path);
         std::string bytes = ReadFile(path);
         // Starts 8 bytes into the second page, at 4104, then goes on at 8200 and so forth,
         // overwriting 64 bytes each time. The first page stays intact, so the damage lies beyond
         // what a look at the header would show. The file keeps its length.
         for (size_t i = 4096 + 8; i < bytes.size(); i += 4096)
             bytes.replace(i, 64, 64, '\xa5');
         WriteFile(path, bytes);
     }},
    {"another program's database",
     [](const std::string& path) {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         // A perfectly valid SQLite file with foreign tables, so being able to open it is not
         // enough to accept it.
         sqlite3_exec(db, "CREATE TABLE users(id INTEGER, name TEXT); INSERT INTO users VALUES(1, 'ann');",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"newer layout of ours",
     [](const std::string& path) {
         MakeBigStore(path);
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         // The rows stay intact; the version number alone must make the store refuse the file.
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
};

TEST(SettingsStoreFile, BadFilesAreMovedAsideAndTheStoreStartsEmpty) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A fresh folder per case keeps one case's moved files out of the next one's count.
        TempDir tmp;
        std::string path = tmp.Path("prefs.sqlite");
        bad.make(path);
        // Must be read before OpenFile, which moves the file away and starts a new one under the
        // same path.
        const std::string original = ReadFile(path);
        // Makes sure the maker really wrote something. An empty file would be accepted as an empty
        // database and test nothing.
        ASSERT_FALSE(original.empty());

        log::Capture cap;
        auto s = SettingsStore::OpenFile(path);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->path(), path) << "a bad file must not push the store into memory";

        std::vector<std::string> aside = AsideFiles(tmp.dir());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), original) << "the bad file is kept byte for byte";
        EXPECT_TRUE(cap.Contains(path + " is not a usable settings database")) << "names the file";
        EXPECT_TRUE(cap.Contains("moved it to " + aside[0])) << "names where it went";

        // The makers based on MakeBigStore wrote key1, and the text file mentions genNum; neither
        // may turn up in the new store.
        EXPECT_FALSE(s->HasKey("key1"));
        EXPECT_FALSE(s->HasKey("genNum"));
        s->SetInt("genNum", 5);
        // Closes the replacement so that the next open judges it from disk. It must be accepted,
        // keep its value and leave the count of moved files at one.
        s.reset();
        auto again = SettingsStore::OpenFile(path);
        EXPECT_EQ(again->GetInt("genNum"), 5);
        EXPECT_EQ(IntegrityCheck(path), "ok");
        EXPECT_EQ(AsideFiles(tmp.dir()).size(), 1u) << "a good file stays put";
    }
}

TEST(SettingsStoreFile, StaleWalAndSharedMemoryGoAsideWithTheirFile) {
    TempDir tmp;
    std::string path = tmp.Path("prefs.sqlite");
    // Plain text that fills the start of the file where SQLite expects its header.
    WriteFile(path, "not a database at all, but long enough to have a header............................");
    WriteFile(path + "-wal", "stale wal");
    WriteFile(path + "-shm", "stale shm");
    log::Capture cap;
    auto s = SettingsStore::OpenFile(path);
    auto aside = FilesStartingWith(tmp.dir(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(aside.size(), 3u);  // the file, its WAL and its shared memory
    // aside[0] is the database itself, thanks to the sorting in FilesStartingWith. The companions
    // must carry the same new name plus their suffix, so that the three still belong together.
    EXPECT_EQ(ReadFile(aside[0] + "-wal"), "stale wal");
    EXPECT_TRUE(fs::exists(aside[0] + "-shm"));  // SQLite rewrites this scratch file; only its place matters
    s->SetInt("k", 1);
    EXPECT_EQ(s->GetInt("k"), 1);
}

TEST(SettingsStoreFile, SecondBadFileGetsItsOwnName) {
    TempDir tmp;
    std::string path = tmp.Path("prefs.sqlite");
    // The second pass writes its text over the good database that the first pass left at the same
    // path.
    for (const char* text : {"first bad file", "second bad file"}) {
        WriteFile(path, text);
        log::Capture cap;
        // The temporary store is closed at the end of this statement, before the files beside it
        // are removed.
        SettingsStore::OpenFile(path)->SetInt("k", 1);
        std::error_code ec;
        // Clears any companions of the first pass, so the second bad file stands alone. The
        // error_code overload accepts that they may already be gone.
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
    }
    auto aside = AsideFiles(tmp.dir());
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
    // The order of the two names says nothing about which file came first, so the contents are
    // compared as a sorted set.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST(SettingsStoreFile, EmptyFileIsAnEmptyDatabaseNotACorruptOne) {
    TempDir tmp;
    std::string path = tmp.Path("prefs.sqlite");
    // SQLite treats a file of zero bytes as a new database, so nothing may be moved or logged.
    WriteFile(path, "");
    log::Capture cap;
    auto s = SettingsStore::OpenFile(path);
    s->SetInt("k", 3);
    EXPECT_EQ(s->GetInt("k"), 3);
    EXPECT_TRUE(FilesStartingWith(tmp.dir(), "prefs.sqlite.corrupt-").empty());
    EXPECT_FALSE(cap.Contains("settings store"));
}

TEST(SettingsStoreFile, UnusablePathFallsBackToMemoryAndTouchesNothing) {
    TempDir tmp;
    // The "file" is a folder, and a parent that is a plain file.
    fs::create_directories(tmp.Path("folder"));
    // As a plain file it cannot serve as the parent folder of plain/prefs.sqlite.
    WriteFile(tmp.Path("plain"), "keep me");
    for (const std::string& path : {tmp.Path("folder"), tmp.Path("plain/prefs.sqlite"), std::string()}) {
        SCOPED_TRACE(path);
        log::Capture cap;
        auto s = SettingsStore::OpenFile(path);
        ASSERT_NE(s, nullptr);
        // The empty path shows that the store fell back to memory; it must still take writes and
        // give them back.
        EXPECT_EQ(s->path(), "");
        EXPECT_TRUE(cap.Contains("in-memory store")) << "the fallback is reported";
        s->SetInt("k", 4);
        EXPECT_EQ(s->GetInt("k"), 4);
    }
    EXPECT_TRUE(fs::is_directory(tmp.Path("folder")));
    EXPECT_EQ(ReadFile(tmp.Path("plain")), "keep me");
    // A folder standing in the way must not be renamed the way a bad file is.
    EXPECT_TRUE(FilesStartingWith(tmp.dir(), "folder.corrupt").empty());
}

// ---------------------------------------------------------------------------
// Several processes.

/// A pipe whose ends close with the object.
struct Pipe {
    // -1 marks an end as closed. The close methods set it, so calling them again, or running the
    // destructor after them, does nothing.
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe(fds) != 0) std::abort();
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (fds[0] >= 0) close(fds[0]);
        fds[0] = -1;
    }
    void CloseWrite() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
    // An int is far below the size up to which pipe writes are atomic, so a killed sender leaves
    // either a whole value or none.
    [[nodiscard]] bool Send(int v) const { return write(fds[1], &v, sizeof v) == sizeof v; }
    /// Next value, or none at end of file.
    [[nodiscard]] std::optional<int> Receive() const {
        int v = 0;
        ssize_t n = read(fds[0], &v, sizeof v);
        // End of file needs every copy of the write end closed, in both processes. An error or a
        // short read counts as the end as well.
        if (n != sizeof v) return std::nullopt;
        return v;
    }
};

// Folds both ways of ending into one number: the exit code, or 128 plus the signal, so SIGKILL (9)
// gives 137. A failed wait gives -1.
int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SettingsStoreProcesses, AcknowledgedWritesSurviveAKill) {
    // A child writes k<i> = i and reports each i once the setter returned;
    // the parent kills it at a random moment (sometimes while the file is
    // still being created). Reopening must find every reported write.
    TempDir tmp;
    // The seed goes into the failure message, so the same series of delays can be run again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 30000);
    int totalAcked = 0, roundsWithWrites = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        // Each round has a folder of its own that does not exist yet, so the child's work includes
        // creating folder and database.
        const std::string path = tmp.Path(Numbered("r", round) + "/prefs.sqlite");
        Pipe acks;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must not leave this block. It ends by SIGKILL or _exit, neither of which runs
        // destructors, so it cannot delete the parent's TempDir or carry on with the remaining
        // tests.
        if (pid == 0) {
            acks.CloseRead();
            auto s = SettingsStore::OpenFile(path);
            for (int i = 0;; ++i) {
                s->SetInt(Numbered("k", i), i);
                // Sent after SetInt has returned, so every number in the pipe stands for a write
                // the store has finished.
                if (!acks.Send(i)) _exit(1);
            }
        }
        // While the parent held its own copy of the write end, the draining loop below would never
        // see end of file.
        acks.CloseWrite();
        // The highest acknowledged number. -1 means none, so last + 1 is the count of acknowledged
        // writes.
        int last = -1;
        // Most rounds wait for the first acknowledged write before the random
        // delay, so that a loaded machine still kills writers mid-stream; every
        // fourth round kills at any moment, often while the file is created.
        if (round % 4 != 0) {
            if (auto first = acks.Receive()) {
                EXPECT_EQ(*first, 0);
                last = *first;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(rng)));
        kill(pid, SIGKILL);
        EXPECT_EQ(WaitExit(pid), 128 + SIGKILL);
        // Acknowledgements sent before the kill are still in the pipe. They must follow on without
        // a gap: after 4 comes 5.
        while (auto v = acks.Receive()) {
            EXPECT_EQ(*v, last + 1);
            last = *v;
        }
        totalAcked += last + 1;
        roundsWithWrites += last >= 0;

        log::Capture cap;
        auto s = SettingsStore::OpenFile(path);
        EXPECT_EQ(s->path(), path);
        EXPECT_FALSE(cap.Contains("settings store")) << "a killed writer leaves a sound file";
        for (int i = 0; i <= last; ++i)
            ASSERT_EQ(s->GetInt(Numbered("k", i), -1), i) << "k" << i;
        // The write in flight at the kill is either wholly there or absent.
        int next = s->GetInt(Numbered("k", last + 1), -1);
        // The child may have died between committing a write and reporting it. With last at 6, k7
        // reads either 7 or the default -1.
        EXPECT_TRUE(next == -1 || next == last + 1);
        s.reset();
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }
    RecordProperty("acknowledged_writes", totalAcked);
    // Rounds 0, 4 and so on up to 28 are the eight that do not wait for a write. The other 22 of
    // the 30 do, which gives this bound.
    EXPECT_GE(roundsWithWrites, 22)
        << "the child must get some writes in before the kill for this to test anything";
}

TEST(SettingsStoreProcesses, ABatchSurvivesAKillWhole) {
    // A child keeps rewriting three keys that must agree (a = i, b = -i,
    // c = 2i) in one batch each; whenever the kill lands, reopening finds one
    // whole batch, never a mix of two.
    TempDir tmp;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 40000);
    int roundsWithBatches = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const std::string path = tmp.Path(Numbered("r", round) + "/prefs.sqlite");
        Pipe acks;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            acks.CloseRead();
            auto s = SettingsStore::OpenFile(path);
            // Counting starts at 1, so that 0, the default of the reads below, means no batch was
            // written.
            for (int i = 1;; ++i) {
                s->SetInts({{"a", i}, {"b", -i}, {"c", 2 * i}});
                if (!acks.Send(i)) _exit(1);
            }
        }
        acks.CloseWrite();
        int last = 0;
        // Every round waits for one finished batch, so the random delay begins with the child
        // already writing. If the pipe ends first, last stays 0.
        if (auto first = acks.Receive()) last = *first;
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(rng)));
        kill(pid, SIGKILL);
        EXPECT_EQ(WaitExit(pid), 128 + SIGKILL);
        while (auto v = acks.Receive())
            last = *v;
        roundsWithBatches += last > 0;

        auto s = SettingsStore::OpenFile(path);
        const int a = s->GetInt("a", 0);
        // Batch 7, for example, must read as 7, -7 and 14. A mix of batches 7 and 8 would break
        // one of the two equations.
        EXPECT_EQ(s->GetInt("b", 0), -a);
        EXPECT_EQ(s->GetInt("c", 0), 2 * a);
        // Every acknowledged batch is there; the one in flight is whole or absent.
        EXPECT_TRUE(a == last || a == last + 1) << "a=" << a << " last acknowledged " << last;
        s.reset();
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }
    // Of 20 rounds, at least 15 must have had an acknowledged batch for the result to mean
    // something.
    EXPECT_GE(roundsWithBatches, 15);
}

TEST(SettingsStoreFile, ABatchCommitsOnceAtItsOutermostEnd) {
    TempDir tmp;
    const std::string path = tmp.Path("prefs.sqlite");
    auto s = SettingsStore::OpenFile(path);
    // A second connection to the same file, which sees committed data and so shows when the batch
    // really ends.
    auto other = SettingsStore::OpenFile(path);
    s->SetInt("n", 1);
    // Taken after the first write, so the difference below counts the batch alone.
    const auto commits = s->commits();
    {
        SettingsBatch outer(s.get());
        s->SetInt("n", 2);
        {
            // A nested batch joins the outer one. SetInts, a batch in its own right, is called
            // inside it and must not commit early either.
            SettingsBatch inner(s.get());
            s->SetInts({{"a", 5}, {"b", 6}});
            s->SetString("t", "x");
        }
        // The writer reads its own batch; nobody else sees it before the end.
        EXPECT_EQ(s->GetInt("n"), 2);
        EXPECT_EQ(s->GetInt("a"), 5);
        EXPECT_EQ(other->GetInt("n"), 1) << "the inner end must not commit";
        EXPECT_FALSE(other->HasKey("a"));
        EXPECT_FALSE(other->HasKey("t"));
    }
    // Four writes, one of them a group of two keys, add just one commit.
    EXPECT_EQ(s->commits(), commits + 1) << "one commit for the whole batch";
    EXPECT_EQ(other->GetInt("n"), 2);
    EXPECT_EQ(other->GetInt("a"), 5);
    EXPECT_EQ(other->GetInt("b"), 6);
    EXPECT_EQ(other->GetString("t"), "x");
    // Out of the batch every write commits at once again.
    s->SetInt("n", 3);
    // Shows that the end of the outer batch put the store back to committing each write.
    EXPECT_EQ(other->GetInt("n"), 3);
    SettingsBatch none(nullptr);  // a null store is allowed
    s.reset();
    other.reset();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(SettingsStoreProcesses, TwoProcessesWritingTheSameFileTakeTurns) {
    TempDir tmp;
    const std::string path = tmp.Path("prefs.sqlite");
    auto s = SettingsStore::OpenFile(path);
    constexpr int kWrites = 150;
    // ready tells the parent that the child has its store open; go then starts the child's loop,
    // so the two loops overlap instead of running one after the other.
    Pipe ready, go;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        log::Capture childCap;
        // The child opens a store of its own, because an SQLite connection must not be carried
        // across a fork; s belongs to the parent.
        auto mine = SettingsStore::OpenFile(path);
        // Exit code 2 means the handshake failed, which sets it apart from code 1 for a logged
        // store message.
        if (!ready.Send(1) || !go.Receive()) _exit(2);
        for (int i = 0; i < kWrites; ++i)
            mine->SetInt(Numbered("child", i), i);
        // A test failure recorded in the child would not reach the parent, so the result travels
        // as the exit code.
        _exit(childCap.Contains("settings store") ? 1 : 0);
    }
    log::Capture cap;
    ASSERT_TRUE(ready.Receive());
    ASSERT_TRUE(go.Send(1));
    for (int i = 0; i < kWrites; ++i)
        s->SetInt(Numbered("parent", i), i);
    EXPECT_EQ(WaitExit(pid), 0) << "the child logged a failed write";
    EXPECT_FALSE(cap.Contains("settings store"));
    // Each side wrote its own keys, so all 300 entries must be there, whichever process had the
    // lock first.
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(s->GetInt(Numbered("parent", i), -1), i);
        EXPECT_EQ(s->GetInt(Numbered("child", i), -1), i);
    }
    s.reset();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

/// A child that holds the write lock on the file until told to let go.
class LockHolder {
public:
    // Returns in the parent only. The child runs the rest of the constructor and leaves through
    // _exit, with a different code for each step that can fail.
    explicit LockHolder(const std::string& path) {
        pid_ = fork();
        if (pid_ != 0) {
            locked_.CloseWrite();
            release_.CloseRead();
            return;
        }
        // The child drops its own write end of release_ just below; otherwise its wait would not
        // end when the parent closes the other copy.
        locked_.CloseRead();
        release_.CloseWrite();
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The insert
        // needs the prefs table, so a store must have been opened on the file before. The
        // uncommitted row later shows whether the child's transaction went through.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('holder', 'int', 1);", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            _exit(3);
        }
        // Sent once the lock is held, which is what lets WaitLocked promise it.
        if (!locked_.Send(1)) _exit(4);
        (void)release_.Receive();
        _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 5);
    }
    /// Waits until the child holds the lock.
    bool WaitLocked() { return locked_.Receive().has_value(); }
    /// Lets the child commit and exit; returns its exit code.
    int Release() {
        // Closing the pipe is the signal: the child's Receive returns at end of file, and no value
        // has to be sent.
        release_.CloseWrite();
        return WaitExit(pid_);
    }

private:
    // Members are set up before the constructor body runs, so both pipes exist when it forks and
    // the two processes share them.
    Pipe locked_, release_;
    pid_t pid_ = -1;
};

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort a measured wait.
long MillisSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST(SettingsStoreProcesses, WriteWaitsForAShortLock) {
    TempDir tmp;
    const std::string path = tmp.Path("prefs.sqlite");
    auto s = SettingsStore::OpenFile(path);  // default timeout of 2 s
    LockHolder holder(path);
    ASSERT_TRUE(holder.WaitLocked());
    // The write must end after the other process began to let go. (Timing the write alone flaked on a
    // loaded machine: this thread could be held up past the releaser's sleep before the write began.)
    std::atomic<Clock::rep> releaseBegan{0};
    // The release needs a thread of its own, since this one is blocked inside SetInt until the
    // lock is free.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Stamped before Release is called, so the lock is still held at this moment. A write that
        // ended earlier cannot have waited for it.
        releaseBegan = Clock::now().time_since_epoch().count();
        EXPECT_EQ(holder.Release(), 0);
    });
    log::Capture cap;
    s->SetInt("k", 1);
    const Clock::rep writeEnded = Clock::now().time_since_epoch().count();
    // The join comes before releaseBegan is checked, so the stamp has been stored by then whatever
    // the write did.
    releaser.join();
    EXPECT_NE(releaseBegan.load(), 0);
    EXPECT_GE(writeEnded, releaseBegan.load()) << "the write had to wait for the other process";
    EXPECT_FALSE(cap.Contains("settings store"));
    EXPECT_EQ(s->GetInt("k"), 1);
    // The holder's row was committed as well, so the waiting write was added to it and did not
    // replace it.
    EXPECT_EQ(s->GetInt("holder"), 1);
    s.reset();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(SettingsStoreProcesses, WriteGivesUpAfterTheBusyTimeoutWithALogLine) {
    TempDir tmp;
    const std::string path = tmp.Path("prefs.sqlite");
    // A busy timeout of 200 ms instead of the default 2 s.
    auto s = SettingsStore::OpenFile(path, 200);
    s->SetInt("before", 1);
    LockHolder holder(path);
    ASSERT_TRUE(holder.WaitLocked());
    {
        log::Capture cap;
        auto start = Clock::now();
        s->SetInt("during", 2);
        long waited = MillisSince(start);
        // The lower bound leaves some slack under the 200 ms timeout. The upper one lies below the
        // default of 2 s, so a store that ignored its argument would fail here.
        EXPECT_GE(waited, 150);
        EXPECT_LT(waited, 1500) << "no hang beyond the busy timeout";
        EXPECT_TRUE(cap.Contains("writing key 'during'")) << "the failed write is reported";
        // Reads are not blocked by the other writer, and see the last commit.
        EXPECT_EQ(s->GetInt("during", -1), -1);
        EXPECT_EQ(s->GetInt("before"), 1);
    }
    EXPECT_EQ(holder.Release(), 0);
    // A fresh capture, so the message logged for 'during' does not count against the write below.
    log::Capture cap;
    s->SetInt("after", 3);
    EXPECT_FALSE(cap.Contains("settings store"));
    // A write that timed out must not leave the store stuck; the next one works as soon as the
    // lock is gone.
    EXPECT_EQ(s->GetInt("after"), 3);
    EXPECT_EQ(s->GetInt("holder"), 1);
    s.reset();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(SettingsStoreProcesses, ABatchThatCannotGetTheLockWritesNothing) {
    TempDir tmp;
    const std::string path = tmp.Path("prefs.sqlite");
    auto s = SettingsStore::OpenFile(path, 200);
    // Puts both keys at 1, the state the refused batch has to leave behind.
    s->SetInts({{"x", 1}, {"y", 1}});
    EXPECT_EQ(s->GetInt("x"), 1);
    EXPECT_EQ(s->GetInt("y"), 1);
    LockHolder holder(path);
    ASSERT_TRUE(holder.WaitLocked());
    {
        log::Capture cap;
        // The lock is held throughout, so this batch times out. Neither 2 may show, not even to
        // the store that tried to write it.
        s->SetInts({{"x", 2}, {"y", 2}});
        EXPECT_TRUE(cap.Contains("settings store")) << "the refused batch is reported";
        EXPECT_EQ(s->GetInt("x"), 1);
        EXPECT_EQ(s->GetInt("y"), 1);
    }
    EXPECT_EQ(holder.Release(), 0);
    log::Capture cap;
    // The failed batch must have been closed properly, or this one would be taken for a part of it
    // and not be committed.
    s->SetInts({{"x", 3}, {"y", 3}});
    EXPECT_FALSE(cap.Contains("settings store"));
    EXPECT_EQ(s->GetInt("x"), 3);
    EXPECT_EQ(s->GetInt("y"), 3);
    s.reset();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(SettingsStoreProcesses, OpenWhileAnotherProcessWritesIsNotCorruption) {
    TempDir tmp;
    const std::string path = tmp.Path("prefs.sqlite");
    // Creates the table that LockHolder inserts into and closes again at the end of the statement.
    SettingsStore::OpenFile(path)->SetInt("k", 9);
    LockHolder holder(path);
    ASSERT_TRUE(holder.WaitLocked());
    log::Capture cap;
    auto s = SettingsStore::OpenFile(path, 200);
    // A locked database must be told apart from a damaged one: the store keeps the file, reads the
    // last committed value and logs nothing.
    EXPECT_EQ(s->path(), path);
    EXPECT_EQ(s->GetInt("k"), 9);
    EXPECT_FALSE(cap.Contains("settings store"));
    EXPECT_EQ(holder.Release(), 0);
    EXPECT_TRUE(FilesStartingWith(tmp.dir(), "prefs.sqlite.corrupt-").empty());
}

// ---------------------------------------------------------------------------
// The facade and the data folder.

TEST(PlayerPrefs, CallsGoToTheSetStore) {
    auto store = SettingsStore::InMemory();
    // The facade gets a bare pointer, while the unique_ptr here keeps ownership.
    PlayerPrefs::SetStore(store.get());
    EXPECT_EQ(PlayerPrefs::Store(), store.get());
    PlayerPrefs::SetInt("genNum", 12);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "x");
    EXPECT_EQ(store->GetInt("genNum"), 12);
    EXPECT_EQ(store->GetFloat("f"), 1.5f);
    EXPECT_EQ(store->GetString("s"), "x");
    // Written behind the facade's back, so the reads below prove that it asks the store each time
    // and keeps no copy.
    store->SetInt("LevelNum", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum", 1), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
    EXPECT_TRUE(PlayerPrefs::HasKey("s"));
    PlayerPrefs::DeleteKey("s");
    EXPECT_FALSE(store->HasKey("s"));
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(store->HasKey("genNum"));

    auto other = SettingsStore::InMemory();
    // After the switch, writes must go to the new store and leave the old one as it was.
    PlayerPrefs::SetStore(other.get());
    PlayerPrefs::SetInt("genNum", 1);
    EXPECT_FALSE(store->HasKey("genNum"));
    // Both stores die when the test ends, so the facade must let go of its pointer first.
    PlayerPrefs::SetStore(nullptr);
}

TEST(PlayerPrefs, WithoutAStoreUsesATemporaryOneAndWarnsOnce) {
    PlayerPrefs::SetStore(nullptr);
    log::Capture cap;
    SettingsStore* fallback = PlayerPrefs::Store();
    ASSERT_NE(fallback, nullptr);
    PlayerPrefs::SetInt("k", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
    // The same temporary store has to be returned each time, or the value just set would be lost
    // between calls.
    EXPECT_EQ(PlayerPrefs::Store(), fallback);
    EXPECT_EQ(fallback->path(), "");
    // At most one, not exactly one, so the test also holds when the warning was given earlier in
    // the same process.
    EXPECT_LE(cap.Count("no settings store set"), 1u);
    // Empties the temporary store, so that a later test that falls back to it does not find k.
    PlayerPrefs::DeleteAll();
}

using engine::testing::ScopedEnv;

TEST(DataDir, FollowsXdgDataHomeThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DefaultDataDir(), "/data/xdg/lifespan");
    }
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not compile. An unset, empty or relative XDG_DATA_HOME must each lead to the folder under
    // HOME.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", unusable);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/lifespan")
            << (unusable ? unusable : "(unset)");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        std::string dir = DefaultDataDir();
        // With neither variable set, the front part depends on the machine, so just the ending is
        // compared.
        EXPECT_TRUE(dir.ends_with("/.local/share/lifespan")) << dir;
    }
    EXPECT_EQ(SettingsStorePath("/data/xdg/lifespan"), "/data/xdg/lifespan/prefs.sqlite");
}

}  // namespace
