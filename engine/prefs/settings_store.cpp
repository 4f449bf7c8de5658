#include "engine/prefs/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

// Layout: one table, one row per key. `kind` says which of the three kinds
// the row holds; `value` has no declared type so SQLite keeps what is bound.
// Floats are stored as their 32-bit IEEE pattern in an integer: SQLite turns
// a NaN into NULL, and a pattern comes back bit for bit whatever it holds.
//
// The file is marked with an application id so that a database of another
// program (or of some future layout) is recognised and moved aside instead
// of being written into.
//
// Layout 2 keeps the rows in a WITHOUT ROWID table: the key is the b-tree
// key itself, so there is no separate key index that damage could break and
// let a second row for one key in. A one-row `meta` table counts changes
// (triggers add one per row written or deleted, inside the same
// transaction); comparing that count with the backup's tells a file that
// lost commits (a cut or damaged write-ahead log) from a newer one. Layout
// 1 (a rowid table, no counter) is upgraded in place on open.
//
// Durability: WAL journal with synchronous=FULL, and every setter is one
// autocommit statement, so a write is on disk before the setter returns and
// a killed process leaves either the old or the new value, never a torn file.
// The busy timeout lets a second process on the same file take turns with
// this one; past it, the write fails with a log line instead of hanging.

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kApplicationId = 0x4C665370;  // "LfSp"
constexpr int kSchemaVersion = 2;

#define LIFESPAN_PREFS_V2_TABLES                                                                           \
    "CREATE TABLE meta(id INTEGER PRIMARY KEY CHECK(id = 1), generation INTEGER NOT NULL);"                \
    "INSERT INTO meta VALUES(1, 0);"                                                                       \
    "CREATE TRIGGER prefs_inserted AFTER INSERT ON prefs BEGIN "                                           \
    "UPDATE meta SET generation = generation + 1; END;"                                                    \
    "CREATE TRIGGER prefs_updated AFTER UPDATE ON prefs BEGIN "                                            \
    "UPDATE meta SET generation = generation + 1; END;"                                                    \
    "CREATE TRIGGER prefs_deleted AFTER DELETE ON prefs BEGIN "                                            \
    "UPDATE meta SET generation = generation + 1; END;"                                                    \
    "PRAGMA user_version = 2;"

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
    LIFESPAN_PREFS_V2_TABLES "PRAGMA application_id = 1281774448;";
static_assert(kApplicationId == 1281774448, "the id in kCreateSchema must match");

/// Layout 1 to 2, in one transaction. Should a damaged layout-1 file have let
/// two rows in for one key, the later one wins, as reads took it.
constexpr const char* kUpgradeFrom1 =
    "CREATE TABLE prefs_v2(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
    "INSERT OR REPLACE INTO prefs_v2(key, kind, value) SELECT key, kind, value FROM prefs ORDER BY rowid;"
    "DROP TABLE prefs;"
    "ALTER TABLE prefs_v2 RENAME TO prefs;" LIFESPAN_PREFS_V2_TABLES;
#undef LIFESPAN_PREFS_V2_TABLES

const char* KindName(int kind) {
    switch (kind) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

/// Whether an error while reading a file means that the file is not a usable
/// store (as opposed to a passing condition: a lock, no memory, a failing disk,
/// no permission). "Unsupported file format" is a plain SQLITE_ERROR, and a
/// file shorter than its header says reads short: both are damage.
bool MeansNotAStore(int rc) {
    if (rc == SQLITE_IOERR_SHORT_READ) return true;
    switch (rc & 0xff) {
        case SQLITE_ERROR:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
    }
}

/// Errors that come from the file or its folder refusing writes.
bool MeansReadOnly(int rc) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

/// Finalizes on scope exit.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

enum class Status { Ok, NotOurs, ReadOnly, Failed };

struct Opened {
    Status status = Status::Failed;
    sqlite3* db = nullptr;
    std::string reason;
};

struct Probe {
    int rc = SQLITE_OK;
    int64_t number = 0;
    std::string text;
};

/// Runs a one-row pragma or query and returns its first column.
Probe QueryOne(sqlite3* db, const char* sql) {
    Probe p;
    Stmt st;
    p.rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (p.rc != SQLITE_OK) return p;
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        p.number = sqlite3_column_int64(st.s, 0);
        if (const unsigned char* t = sqlite3_column_text(st.s, 0)) p.text = reinterpret_cast<const char*>(t);
        p.rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        p.rc = SQLITE_OK;
    } else {
        p.rc = rc;
    }
    return p;
}

Opened Fail(sqlite3* db, Status status, std::string reason) {
    if (db) sqlite3_close_v2(db);
    return Opened{status, nullptr, std::move(reason)};
}

Opened FailRc(sqlite3* db, int rc, const char* step) {
    std::string reason = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    Status status = MeansNotAStore(rc) ? Status::NotOurs : MeansReadOnly(rc) ? Status::ReadOnly : Status::Failed;
    return Fail(db, status, std::move(reason));
}

/// The first informative line of a multi-line report, with a count of the rest.
std::string FirstLine(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.empty()) return text;
    if (lines.size() == 1) return lines[0];
    return lines[0] + " (and " + std::to_string(lines.size() - 1) + " more)";
}

enum class Layout { Ours, Empty, Foreign };

/// The change count of a layout-2 database; -1 when it cannot be read.
int64_t Generation(sqlite3* db) {
    Probe p = QueryOne(db, "SELECT generation FROM meta WHERE id = 1");
    return p.rc == SQLITE_OK ? p.number : -1;
}

/// Tells our layout from an empty database and from anything else; `version`
/// is the layout version of ours.
Layout Inspect(sqlite3* db, int& rc, std::string& why, int64_t* versionOut = nullptr) {
    Probe app = QueryOne(db, "PRAGMA application_id");
    Probe version = QueryOne(db, "PRAGMA user_version");
    Probe objects = QueryOne(db, "SELECT count(*) FROM sqlite_schema");
    for (const Probe* p : {&app, &version, &objects}) {
        if (p->rc != SQLITE_OK) {
            rc = p->rc;
            return Layout::Foreign;
        }
    }
    rc = SQLITE_OK;
    if (app.number == 0 && version.number == 0 && objects.number == 0) return Layout::Empty;
    if (app.number != kApplicationId) {
        why = "the database belongs to another program";
        return Layout::Foreign;
    }
    if (version.number != 1 && version.number != kSchemaVersion) {
        why = "unknown layout version " + std::to_string(version.number);
        return Layout::Foreign;
    }
    if (versionOut) *versionOut = version.number;
    Stmt st;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &st.s,
                            nullptr);
    if (rc != SQLITE_OK) return Layout::Foreign;
    std::string columns;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        columns += reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        columns += ',';
    }
    if (rc != SQLITE_DONE) return Layout::Foreign;
    rc = SQLITE_OK;
    if (columns != "key,kind,value,") {
        why = "the prefs table is missing or has other columns";
        return Layout::Foreign;
    }
    if (version.number == kSchemaVersion && Generation(db) < 0) {
        why = "the change counter is missing";
        return Layout::Foreign;
    }
    return Layout::Ours;
}

/// Runs the full integrity check; empty when sound, else the first complaint.
/// `rc` is set when the check itself could not run.
std::string IntegrityProblem(sqlite3* db, int& rc) {
    Probe check = QueryOne(db, "PRAGMA integrity_check");
    rc = check.rc;
    if (check.rc != SQLITE_OK) return sqlite3_errmsg(db);
    if (check.text == "ok") return {};
    return "integrity check: " + FirstLine(check.text);
}

/// Opens the file and checks that it is a sound database of ours, creating
/// the layout in an empty one and upgrading an older one.
Opened TryOpen(const std::string& path, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return FailRc(db, rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite opens a file it may not write read-only without a word.
    if (sqlite3_db_readonly(db, "main") == 1) return Fail(db, Status::ReadOnly, "the file is read-only");
    // While the file is on trial, closing must not delete a WAL beside it:
    // that WAL goes aside with a bad file.
    int persistWal = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

    // Look before changing anything: a file that is not ours must be moved
    // aside exactly as it was, so the journal mode is set only afterwards.
    // The full check, not the quick one: damage to an index passes the quick
    // check and then makes lookups miss rows that are there.
    std::string problem = IntegrityProblem(db, rc);
    if (rc != SQLITE_OK) return FailRc(db, rc, "integrity check");
    if (!problem.empty()) return Fail(db, Status::NotOurs, problem);

    std::string why;
    int64_t version = 0;
    Layout layout = Inspect(db, rc, why, &version);
    if (rc != SQLITE_OK) return FailRc(db, rc, "reading the layout");
    if (layout == Layout::Foreign) return Fail(db, Status::NotOurs, why);

    Probe mode = QueryOne(db, "PRAGMA journal_mode = WAL");
    if (mode.rc != SQLITE_OK) return FailRc(db, mode.rc, "journal mode");
    if (mode.text != "wal")
        return Fail(db, Status::Failed, "cannot use a WAL journal (got '" + mode.text + "')");
    Probe sync = QueryOne(db, "PRAGMA synchronous = FULL");
    if (sync.rc != SQLITE_OK) return FailRc(db, sync.rc, "synchronous");

    if (layout == Layout::Empty || version != kSchemaVersion) {
        // Another process may be creating or upgrading the layout at the same
        // moment: take the write lock first and look again under it.
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FailRc(db, rc, "creating the layout");
        layout = Inspect(db, rc, why, &version);
        if (rc == SQLITE_OK && layout == Layout::Empty)
            rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
        else if (rc == SQLITE_OK && layout == Layout::Ours && version == 1)
            rc = sqlite3_exec(db, kUpgradeFrom1, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FailRc(db, rc, "creating the layout");  // closing rolls it back
        if (layout == Layout::Foreign) return Fail(db, Status::NotOurs, why);
    }
    persistWal = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return Opened{Status::Ok, db, {}};
}

/// "file:" URI of a path, for the flags only a URI can carry.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

/// Reads a file that cannot be written into a fresh in-memory database, after
/// the same checks as a writable one. Without write access to the folder a
/// WAL file cannot be opened the usual way; it is then read as it lies on disk.
Opened ReadIntoMemory(const std::string& path) {
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string problem;
    if (rc == SQLITE_OK) problem = IntegrityProblem(src, rc);
    if (rc != SQLITE_OK && MeansReadOnly(rc)) {
        sqlite3_close_v2(src);
        src = nullptr;
        rc = sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &src,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) problem = IntegrityProblem(src, rc);
    }
    if (rc != SQLITE_OK) return FailRc(src, rc, "reading");
    if (!problem.empty()) return Fail(src, Status::Failed, problem);
    std::string why;
    if (Inspect(src, rc, why) != Layout::Ours) return Fail(src, Status::Failed, why.empty() ? "empty" : why);
    sqlite3* mem = nullptr;
    rc = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
    sqlite3_backup* copy = rc == SQLITE_OK ? sqlite3_backup_init(mem, "main", src, "main") : nullptr;
    if (copy) {
        rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
    }
    if (!copy || rc != SQLITE_DONE) {
        std::string reason = std::string("copying into memory: ") + sqlite3_errmsg(mem ? mem : src);
        sqlite3_close_v2(mem);
        return Fail(src, Status::Failed, reason);
    }
    sqlite3_close_v2(src);
    return Opened{Status::Ok, mem, {}};
}

/// Makes what was written to a file reach the disk (and, for a folder, the
/// names in it).
bool SyncPath(const std::string& path, bool folder) {
    int fd = ::open(path.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// Looks for damage in a write-ahead log before SQLite reads it. SQLite takes
/// a log up to its first frame that fails the checksum and drops the rest
/// without a word; that is right for a frame torn by a kill, which can only be
/// the last one written. A failing frame followed by one that checks against
/// it was damaged after it was written, and a log whose header fails while
/// frames follow it was damaged as a whole: both are reported. Empty when no
/// damage is seen (a cut log looks like a torn write and is not reported).
std::string WalDamage(const std::string& walPath) {
    std::string wal;
    {
        std::ifstream in(walPath, std::ios::binary);
        if (!in) return {};
        std::ostringstream ss;
        ss << in.rdbuf();
        wal = ss.str();
    }
    if (wal.size() <= 32) return {};
    auto be32 = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(wal.data() + at);
        return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    };
    const uint32_t magic = be32(0);
    const uint32_t pageSize = be32(8);
    const bool bigEndian = (magic & 1) != 0;
    auto word = [&](size_t at) {
        if (bigEndian) return be32(at);
        const auto* b = reinterpret_cast<const unsigned char*>(wal.data() + at);
        return (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | uint32_t{b[0]};
    };
    auto sum = [&](size_t at, size_t bytes, uint32_t& s1, uint32_t& s2) {
        for (size_t i = at; i + 8 <= at + bytes; i += 8) {
            s1 += word(i) + s2;
            s2 += word(i + 4) + s1;
        }
    };
    uint32_t s1 = 0, s2 = 0;
    sum(0, 24, s1, s2);
    const bool pageSizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    if ((magic & 0xFFFFFFFE) != 0x377f0682 || !pageSizeOk || s1 != be32(24) || s2 != be32(28))
        return "its header is damaged; the " + std::to_string(wal.size()) + " bytes after it are dropped";
    const size_t frame = 24 + size_t{pageSize};
    const size_t frames = (wal.size() - 32) / frame;
    for (size_t k = 0; k < frames; ++k) {
        const size_t at = 32 + k * frame;
        const bool salts = be32(at + 8) == be32(16) && be32(at + 12) == be32(20);
        uint32_t c1 = s1, c2 = s2;
        sum(at, 8, c1, c2);
        sum(at + 24, pageSize, c1, c2);
        if (salts && c1 == be32(at + 16) && c2 == be32(at + 20)) {
            s1 = c1;
            s2 = c2;
            continue;
        }
        if (!salts || k + 1 >= frames) return {};  // the end of this log, or a torn last frame
        // Does the next frame check against this one, as written or as it should be?
        const size_t next = at + frame;
        if (be32(next + 8) != be32(16) || be32(next + 12) != be32(20)) return {};
        for (auto [n1, n2] : {std::pair{be32(at + 16), be32(at + 20)}, std::pair{c1, c2}}) {
            sum(next, 8, n1, n2);
            sum(next + 24, pageSize, n1, n2);
            if (n1 == be32(next + 16) && n2 == be32(next + 20))
                return "frame " + std::to_string(k + 1) + " of " + std::to_string(frames) +
                       " is damaged; the changes from it on are dropped";
        }
        return {};
    }
    return {};
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Renames the file (and its WAL and shared-memory files, which belong with
/// it) to an unused "<path>.corrupt-<time>" name; returns that name or empty.
std::string MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        log::Error("settings store: could not move {} aside to {}: {}", path, aside, ec.message());
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            // A stale WAL left beside a fresh database would be replayed into
            // it; remove it rather than let it mix with new data.
            log::Error("settings store: could not move {} aside: {}; removing it", from, ec.message());
            fs::remove(from, ec);
        }
    }
    return aside;
}

}  // namespace

struct SettingsStore::Entry {
    int64_t number = 0;
    std::string text;
    std::string storedKind;  ///< set when the key holds another kind
};

SettingsStore::SettingsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SettingsStore::~SettingsStore() {
    if (batchOpen_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* s : {select_, upsert_, delete_, deleteAll_})
        sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path) {
    return OpenFile(path, kDefaultBusyTimeoutMs);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path, int busyTimeoutMs) {
    if (path.empty()) {
        log::Error("settings store: no file path given; using an in-memory store, nothing will be saved");
        return InMemory();
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) fs::create_directories(parent, ec);
    if (ec) log::Error("settings store: could not create the folder {}: {}", parent.string(), ec.message());

    // Before SQLite reads the log (and drops a damaged part of it for good):
    // a copy of a damaged log is kept beside it, and the loss is reported.
    if (std::string damage = WalDamage(path + "-wal"); !damage.empty()) {
        const std::string kept = path + "-wal.damaged-" + Timestamp();
        fs::copy_file(path + "-wal", kept, fs::copy_options::overwrite_existing, ec);
        log::Error("settings store: the write-ahead log of {} is damaged ({}); {}; the store goes on from its last "
                   "sound state",
                   path, damage, ec ? "it could not be copied aside: " + ec.message() : "a copy is kept as " + kept);
    }
    Opened opened = TryOpen(path, busyTimeoutMs);
    if (opened.status == Status::NotOurs) {
        std::string aside = MoveAside(path);
        if (!aside.empty()) {
            log::Error(
                "settings store: {} is not a usable settings database ({}); moved it to {} and starting "
                "with an empty store",
                path, opened.reason, aside);
            opened = TryOpen(path, busyTimeoutMs);
        }
    }
    if (opened.status == Status::ReadOnly && fs::is_regular_file(path, ec)) {
        const std::string why = opened.reason;
        opened = ReadIntoMemory(path);
        if (opened.status == Status::Ok) {
            log::Error("settings store: {} cannot be written ({}); playing with the progress it holds, "
                       "nothing will be saved",
                       path, why);
            std::unique_ptr<SettingsStore> store(new SettingsStore(opened.db, ""));
            store->readOnly_ = true;
            if (store->Prepare()) return store;
            log::Error("settings store: cannot use the copy of {}; using an empty in-memory store", path);
            return InMemory();
        }
        opened.reason = why + "; reading it: " + opened.reason;
    }
    if (opened.status != Status::Ok) {
        log::Error("settings store: cannot use {} ({}); using an in-memory store, nothing will be saved",
                   path, opened.reason);
        return InMemory();
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(opened.db, path));
    store->RestoreIfOlder();
    if (!store->Prepare()) {
        log::Error("settings store: cannot use {}; using an in-memory store, nothing will be saved", path);
        return InMemory();
    }
    return store;
}

void SettingsStore::RestoreIfOlder() {
    const std::string backup = BackupPath(path_);
    std::error_code ec;
    if (!fs::is_regular_file(backup, ec)) return;
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(backup.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string problem;
    if (rc == SQLITE_OK) problem = IntegrityProblem(src, rc);
    int64_t version = 0;
    if (rc == SQLITE_OK && problem.empty() && Inspect(src, rc, problem, &version) != Layout::Ours) {
        if (problem.empty()) problem = "empty";
    }
    if (rc == SQLITE_OK && problem.empty() && version != kSchemaVersion) problem = "an older layout";
    if (rc != SQLITE_OK && problem.empty()) problem = sqlite3_errmsg(src);
    if (!problem.empty()) {
        // The next backup replaces it; the store itself is what it is.
        log::Warn("settings store: the backup {} is not usable ({}); it is ignored", backup, problem);
        sqlite3_close_v2(src);
        return;
    }
    const int64_t mine = Generation(db_);
    const int64_t theirs = Generation(src);
    if (mine >= theirs) {
        sqlite3_close_v2(src);
        return;
    }
    sqlite3_backup* copy = sqlite3_backup_init(db_, "main", src, "main");
    rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db_);
    if (copy) sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE) {
        log::Error(
            "settings store: {} holds older progress than its backup ({} changes against {}); restored the "
            "backup {}",
            path_, mine, theirs, backup);
        CheckpointLocked();
    } else {
        log::Error("settings store: {} holds older progress than its backup {}, which could not be restored: {}",
                   path_, backup, sqlite3_errmsg(db_));
    }
    sqlite3_close_v2(src);
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    std::unique_ptr<SettingsStore> store(new SettingsStore(db, ""));
    if (rc != SQLITE_OK || !store->Prepare()) {
        // Only out of memory gets here; the store then answers every read
        // with its default and logs each write.
        log::Error("settings store: cannot create an in-memory store: {}",
                   db ? sqlite3_errmsg(db) : "no memory");
    }
    return store;
}

bool SettingsStore::Prepare() {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&select_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            LogFailure("preparing statements for", nullptr, rc);
            return false;
        }
    }
    return true;
}

void SettingsStore::LogFailure(const char* what, const std::string* key, int rc) {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const std::string& where = path_.empty() ? std::string("the in-memory store") : path_;
    if (key) {
        log::Error("settings store: {} key '{}' in {} failed: {}", what, *key, where, message);
    } else {
        log::Error("settings store: {} {} failed: {}", what, where, message);
    }
}

SettingsStore::Found SettingsStore::Read(const std::string& key, Kind kind, Entry& out) {
    std::lock_guard lock(mutex_);
    if (!select_) return Found::Missing;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    Found found = Found::Missing;
    if (rc == SQLITE_ROW) {
        const char* stored = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        int type = sqlite3_column_type(select_, 1);
        bool sameKind = stored && std::strcmp(stored, KindName(static_cast<int>(kind))) == 0;
        if (sameKind && kind == Kind::String && type == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
            out.text.assign(text, static_cast<size_t>(sqlite3_column_bytes(select_, 1)));
            found = Found::Yes;
        } else if (sameKind && kind != Kind::String && type == SQLITE_INTEGER) {
            out.number = sqlite3_column_int64(select_, 1);
            found = Found::Yes;
        } else {
            found = Found::OtherKind;
            out.storedKind = stored ? stored : "null";
            if (sameKind) out.storedKind += " of the wrong form";
        }
    } else if (rc != SQLITE_DONE) {
        LogFailure("reading", &key, rc);
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

void SettingsStore::NoteUnreadable(const std::string& key, const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(noted_.begin(), noted_.end(), key) != noted_.end()) return;
        noted_.push_back(key);
    }
    log::Warn("settings store: key '{}' {}; it reads as the default", key, why);
}

bool SettingsStore::Exec(sqlite3_stmt* stmt, const char* what, const std::string* key) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) LogFailure(what, key, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool SettingsStore::Upsert(const std::string& key, Kind kind, int64_t number, const std::string* text) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, KindName(static_cast<int>(kind)), -1, SQLITE_STATIC);
    if (text) {
        sqlite3_bind_text(upsert_, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(upsert_, 3, number);
    }
    return Exec(upsert_, "writing", &key);
}

void SettingsStore::Write(const std::string& key, Kind kind, int64_t number, const std::string* text) {
    std::lock_guard lock(mutex_);
    if (!upsert_) {
        log::Error("settings store: writing key '{}' failed: the store is not open", key);
        return;
    }
    if (!BatchAlive()) return;
    if (Upsert(key, kind, number, text) && !batchOpen_) ++commits_;
    BatchAlive();
}

bool SettingsStore::BatchAlive() {
    if (!batchOpen_) return true;
    if (!batchLost_ && sqlite3_get_autocommit(db_)) batchLost_ = true;
    return !batchLost_;
}

bool SettingsStore::RunSql(const char* sql, const char* what) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) LogFailure(what, nullptr, rc);
    return rc == SQLITE_OK;
}

void SettingsStore::SetInts(const std::vector<std::pair<std::string, int>>& values) {
    std::lock_guard lock(mutex_);
    if (!upsert_) {
        log::Error("settings store: writing {} keys failed: the store is not open", values.size());
        return;
    }
    // Inside a batch a savepoint keeps these writes whole within it; alone,
    // BEGIN IMMEDIATE takes the write lock at once (waiting up to the busy
    // timeout), so the writes cannot fail half way for want of it.
    const bool nested = batchOpen_;
    if (!BatchAlive()) return;
    if (!RunSql(nested ? "SAVEPOINT set_ints" : "BEGIN IMMEDIATE", "starting a grouped write in")) return;
    bool ok = true;
    for (const auto& [key, value] : values) {
        if (!Upsert(key, Kind::Int, value, nullptr)) {
            ok = false;
            break;
        }
    }
    if (ok && RunSql(nested ? "RELEASE set_ints" : "COMMIT", "committing a grouped write in")) {
        if (!nested) ++commits_;
        return;
    }
    // Nothing of a failed group stays; the previous values are kept. SQLite
    // has already rolled back the whole transaction after some failures (a
    // full disk); only a transaction still open is rolled back here.
    if (nested && !sqlite3_get_autocommit(db_)) {
        RunSql("ROLLBACK TO set_ints", "rolling back a grouped write in");
        RunSql("RELEASE set_ints", "closing a grouped write in");
    } else {
        RollbackIfOpen("rolling back a grouped write in");
    }
    log::Error("settings store: a group of {} writes was rolled back; the previous values are kept",
               values.size());
}

void SettingsStore::BeginBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_++ > 0 || !db_ || !upsert_) return;
    batchOpen_ = RunSql("BEGIN IMMEDIATE", "starting a batch in");
    if (!batchOpen_) log::Error("settings store: the batch could not start; its writes commit one by one");
}

void SettingsStore::EndBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchOpen_) return;
    BatchAlive();
    batchOpen_ = false;
    const bool backup = std::exchange(backupAfterBatch_, false);
    const bool checkpoint = std::exchange(checkpointAfterBatch_, false);
    if (!std::exchange(batchLost_, false) && RunSql("COMMIT", "committing a batch in")) {
        ++commits_;
        if (backup) BackupLocked();
        if (checkpoint) CheckpointLocked();
        return;
    }
    RollbackIfOpen("rolling back a batch in");
    log::Error("settings store: a batch was rolled back; the previous values are kept");
}

void SettingsStore::RollbackIfOpen(const char* what) {
    if (!sqlite3_get_autocommit(db_)) RunSql("ROLLBACK", what);
}

bool SettingsStore::Checkpoint() {
    std::lock_guard lock(mutex_);
    return CheckpointLocked();
}

bool SettingsStore::CheckpointLocked() {
    if (path_.empty() || !db_) return true;
    if (batchOpen_) {
        checkpointAfterBatch_ = true;
        return true;
    }
    // TRUNCATE: the log is emptied and cut to nothing once its content is in
    // the synced database file; a kill at any moment leaves the log valid.
    int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        LogFailure("checkpointing", nullptr, rc);
        return false;
    }
    return true;
}

bool SettingsStore::Backup() {
    std::lock_guard lock(mutex_);
    return BackupLocked();
}

bool SettingsStore::BackupLocked() {
    if (path_.empty() || !db_) return true;
    if (batchOpen_) {
        backupAfterBatch_ = true;
        return true;
    }
    // Written beside the old backup, checked, synced, then renamed over it:
    // a kill at any step leaves the previous backup whole.
    const std::string target = BackupPath(path_);
    const std::string fresh = target + "-new";
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::remove(fresh + "-journal", ec);
    auto fail = [&](sqlite3* dst, const std::string& why) {
        log::Error("settings store: the backup of {} failed ({}); the previous backup is kept", path_, why);
        sqlite3_close_v2(dst);
        fs::remove(fresh, ec);
        fs::remove(fresh + "-journal", ec);
        return false;
    };
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(fresh.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(dst, dst ? sqlite3_errmsg(dst) : sqlite3_errstr(rc));
    // The copy is synced once, below, before it is put in place; a copy cut
    // short is never renamed. Syncs of its own would only cost time.
    sqlite3_exec(dst, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* copy = sqlite3_backup_init(dst, "main", db_, "main");
    if (!copy) return fail(dst, sqlite3_errmsg(dst));
    rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) return fail(dst, sqlite3_errmsg(dst));
    // One self-contained file: the copy would otherwise carry the WAL mode over.
    Probe mode = QueryOne(dst, "PRAGMA journal_mode = DELETE");
    if (mode.rc != SQLITE_OK || mode.text != "delete") return fail(dst, "cannot leave WAL mode: " + mode.text);
    int checkRc = SQLITE_OK;
    std::string problem = IntegrityProblem(dst, checkRc);
    if (checkRc != SQLITE_OK || !problem.empty()) return fail(dst, "the copy does not check: " + problem);
    const int64_t copied = Generation(dst);
    const int64_t source = Generation(db_);
    if (copied != source)
        return fail(dst, "the copy holds change " + std::to_string(copied) + ", the store " +
                             std::to_string(source));
    sqlite3_close_v2(dst);
    if (!SyncPath(fresh, false)) return fail(nullptr, "cannot sync the copy");
    fs::rename(fresh, target, ec);
    if (ec) return fail(nullptr, "cannot put it in place: " + ec.message());
    std::string folder = fs::path(target).parent_path().string();
    SyncPath(folder.empty() ? std::string(".") : folder, true);
    // No checkpoint here: should the log be lost from now on, the file reads
    // older than this copy, and the copy comes back.
    return true;
}

int SettingsStore::GetInt(const std::string& key, int def) {
    Entry e;
    Found found = Read(key, Kind::Int, e);
    if (found == Found::OtherKind) NoteUnreadable(key, "holds a " + e.storedKind + ", not an int");
    if (found != Found::Yes) return def;
    if (e.number < std::numeric_limits<int>::min() || e.number > std::numeric_limits<int>::max()) {
        NoteUnreadable(key, "holds " + std::to_string(e.number) + ", outside the range of an int");
        return def;
    }
    return static_cast<int>(e.number);
}

float SettingsStore::GetFloat(const std::string& key, float def) {
    Entry e;
    Found found = Read(key, Kind::Float, e);
    if (found == Found::OtherKind) NoteUnreadable(key, "holds a " + e.storedKind + ", not a float");
    if (found != Found::Yes) return def;
    if (e.number < 0 || e.number > std::numeric_limits<uint32_t>::max()) {
        NoteUnreadable(key, "holds " + std::to_string(e.number) + ", which is not a stored float");
        return def;
    }
    return std::bit_cast<float>(static_cast<uint32_t>(e.number));
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) {
    Entry e;
    Found found = Read(key, Kind::String, e);
    if (found == Found::OtherKind) NoteUnreadable(key, "holds a " + e.storedKind + ", not a string");
    if (found != Found::Yes) return def;
    return std::move(e.text);
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, value, nullptr);
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float, std::bit_cast<uint32_t>(value), nullptr);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, 0, &value);
}

std::vector<StoredValue> SettingsStore::Entries() {
    std::lock_guard lock(mutex_);
    std::vector<StoredValue> out;
    if (!db_) return out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        LogFailure("listing", nullptr, rc);
        sqlite3_finalize(st);
        return out;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (!key || !kind) continue;
        StoredValue v;
        v.key.assign(key, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const int type = sqlite3_column_type(st, 2);
        const int64_t n = sqlite3_column_int64(st, 2);
        if (std::strcmp(kind, "int") == 0 && type == SQLITE_INTEGER) {
            v.kind = StoredValue::Kind::Int;
            v.number = n;
        } else if (std::strcmp(kind, "float") == 0 && type == SQLITE_INTEGER && n >= 0 &&
                   n <= std::numeric_limits<uint32_t>::max()) {
            v.kind = StoredValue::Kind::Float;
            v.real = std::bit_cast<float>(static_cast<uint32_t>(n));
        } else if (std::strcmp(kind, "string") == 0 && type == SQLITE_TEXT) {
            v.kind = StoredValue::Kind::String;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            v.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        } else {
            continue;
        }
        out.push_back(std::move(v));
    }
    if (rc != SQLITE_DONE) LogFailure("listing", nullptr, rc);
    sqlite3_finalize(st);
    return out;
}

bool SettingsStore::HasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!select_) return false;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("reading", &key, rc);
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return rc == SQLITE_ROW;
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!delete_ || !BatchAlive()) return;
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (Exec(delete_, "deleting", &key) && !batchOpen_) ++commits_;
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!deleteAll_ || !BatchAlive()) return;
    if (Exec(deleteAll_, "deleting every key in", nullptr) && !batchOpen_) ++commits_;
}

}  // namespace engine
