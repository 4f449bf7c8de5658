#pragma once
// The persistent key-value settings store: integers, floats and strings by
// key, one kind per key, in an SQLite file (or in memory for tests).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One value of a store, as `SettingsStore::Entries` lists it.
struct StoredValue {
    enum class Kind { Int, Float, String };
    std::string key;
    Kind kind = Kind::Int;
    long long number = 0;  ///< Int
    float real = 0.0f;     ///< Float
    std::string text;      ///< String
};

/// A settings store over one SQLite database. Every setter commits its own
/// transaction before it returns, so nothing waits for `Save`. Failures are
/// logged and survived: a failed write leaves the previous value, a failed
/// read gives the default. All calls are thread-safe.
class SettingsStore {
public:
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    /// Opens (creating it and its parent folders if needed) the store file.
    /// Opening runs a full integrity check. A corrupt file, a file that is
    /// not a database, one SQLite cannot read (an unsupported format), or a
    /// database of some other program is moved aside with a log line and the
    /// store starts empty. Then, when a sound backup (see `Backup`) holds a
    /// later state than the file, the backup is restored, with a log line.
    /// A file that can be read but not written is read into memory: the
    /// stored values are there, nothing will be saved (said in the log).
    /// When the file cannot be used at all (locked past the busy timeout, an
    /// unreadable path) the error is logged and an empty in-memory store is
    /// returned so that the caller runs with defaults. Never returns null.
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path);
    /// As above, waiting at most `busyTimeoutMs` for another process's lock.
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path, int busyTimeoutMs);
    /// A fresh, empty store that lives in memory only.
    static std::unique_ptr<SettingsStore> InMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Reads give `def` when the key is missing or holds another kind.
    int GetInt(const std::string& key, int def = 0);
    float GetFloat(const std::string& key, float def = 0);
    std::string GetString(const std::string& key, const std::string& def = "");

    /// Writes replace whatever the key held before, of any kind.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    /// Writes several integers in one transaction: after a crash the store
    /// holds all of them or none (values that belong together, such as points
    /// and what they were spent on). On a failure nothing is written.
    void SetInts(const std::vector<std::pair<std::string, int>>& values);

    /// Between BeginBatch and the matching EndBatch (they nest) the writes of
    /// this store go into one transaction, committed (and synced) once at the
    /// end: for a caller that makes several changes in one go. A crash before
    /// the end keeps none of them. When the batch cannot start (the file is
    /// locked past the busy timeout) the writes commit one by one as usual.
    void BeginBatch();
    void EndBatch();

    /// Every value in key order (what a replay starts from and ends with).
    /// Values that cannot be read as their kind are left out, as reads give
    /// the default for them.
    std::vector<StoredValue> Entries();

    /// True when the key holds a value of any kind.
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Nothing to do: every write is already committed.
    void Save() {}

    /// Moves what the write-ahead log holds into the database file and empties
    /// the log, so that damage to the log can cost no more than what was
    /// written after this call. Costs a sync of the database file; callers
    /// ask for it at the end of a unit of progress (a run), not per write.
    /// Inside a batch it is done when the batch has committed. False on a
    /// failure (logged; nothing is lost, the log just stays longer).
    bool Checkpoint();
    /// Copies the store (SQLite's online backup) to "<path>.backup", checks
    /// the copy and only then puts it in place of the previous one (a sync of
    /// the copy and of its folder). Opening restores this copy when the file
    /// reads older, so changes up to this call survive the loss of the log.
    /// Inside a batch it is done when the batch has committed. No-op (true)
    /// for a store that is not saved. False on a failure (logged).
    bool Backup();
    /// The backup file of a store file.
    [[nodiscard]] static std::string BackupPath(const std::string& storePath) { return storePath + ".backup"; }

    /// True when the values came from a file that cannot be written: they are
    /// read and changed in memory, and nothing will be saved.
    [[nodiscard]] bool readOnly() const { return readOnly_; }

    /// Transactions this store has committed (a write outside a batch, a
    /// SetInts, a batch); tells callers' tests which changes went to disk together.
    [[nodiscard]] unsigned long long commits() const { return commits_; }

    /// The database file; empty for an in-memory store (also for a read-only
    /// file read into memory).
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    enum class Kind { Int, Float, String };
    struct Entry;

    SettingsStore(sqlite3* db, std::string path);

    bool Prepare();
    enum class Found { Yes, Missing, OtherKind };
    Found Read(const std::string& key, Kind kind, Entry& out);
    /// Logs once per key that its stored value cannot be read as asked.
    void NoteUnreadable(const std::string& key, const std::string& why);
    bool CheckpointLocked();
    bool BackupLocked();
    void RestoreIfOlder();
    void RollbackIfOpen(const char* what);
    /// Inside a batch: false (and the batch marked lost) once its transaction is gone.
    bool BatchAlive();
    void Write(const std::string& key, Kind kind, int64_t number, const std::string* text);
    bool Exec(sqlite3_stmt* stmt, const char* what, const std::string* key);
    bool Upsert(const std::string& key, Kind kind, int64_t number, const std::string* text);
    void LogFailure(const char* what, const std::string* key, int rc);

    bool RunSql(const char* sql, const char* what);

    std::mutex mutex_;
    int batchDepth_ = 0;
    unsigned long long commits_ = 0;
    bool batchOpen_ = false;
    bool checkpointAfterBatch_ = false;
    /// SQLite rolled the batch's transaction back after a failed write (a full
    /// disk): the rest of the batch is dropped, not committed write by write.
    bool batchLost_ = false;
    bool backupAfterBatch_ = false;
    bool readOnly_ = false;
    std::vector<std::string> noted_;  ///< keys whose unreadable value was logged
    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

/// Scope of a SettingsStore batch (no-op for a null store).
class SettingsBatch {
public:
    explicit SettingsBatch(SettingsStore* store) : store_(store) {
        if (store_) store_->BeginBatch();
    }
    ~SettingsBatch() {
        if (store_) store_->EndBatch();
    }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsStore* store_;
};

}  // namespace engine
