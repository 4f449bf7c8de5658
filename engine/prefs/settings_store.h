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

/// A settings store over one SQLite database. Every setter commits its own
/// transaction before it returns, so nothing waits for `Save`. Failures are
/// logged and survived: a failed write leaves the previous value, a failed
/// read gives the default. All calls are thread-safe.
class SettingsStore {
public:
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    /// Opens (creating it and its parent folders if needed) the store file.
    /// A corrupt file, a file that is not a database, or a database of some
    /// other program is moved aside with a log line and the store starts
    /// empty. When the file cannot be used at all (no permission, locked
    /// past the busy timeout) the error is logged and an in-memory store is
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

    /// True when the key holds a value of any kind.
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Nothing to do: every write is already committed.
    void Save() {}

    /// Transactions this store has committed (a write outside a batch, a
    /// SetInts, a batch); tells callers' tests which changes went to disk together.
    [[nodiscard]] unsigned long long commits() const { return commits_; }

    /// The database file; empty for an in-memory store.
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    enum class Kind { Int, Float, String };
    struct Entry;

    SettingsStore(sqlite3* db, std::string path);

    bool Prepare();
    bool Read(const std::string& key, Kind kind, Entry& out);
    void Write(const std::string& key, Kind kind, int64_t number, const std::string* text);
    bool Exec(sqlite3_stmt* stmt, const char* what, const std::string* key);
    bool Upsert(const std::string& key, Kind kind, int64_t number, const std::string* text);
    void LogFailure(const char* what, const std::string* key, int rc);

    bool RunSql(const char* sql, const char* what);

    std::mutex mutex_;
    int batchDepth_ = 0;
    unsigned long long commits_ = 0;
    bool batchOpen_ = false;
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
