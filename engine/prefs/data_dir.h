#pragma once
// Where the game keeps the files it writes for the user.
#include <memory>
#include <string>

namespace engine {

/// File name of the settings store inside the data folder.
inline constexpr const char* kSettingsStoreFileName = "prefs.sqlite";

/// The user's data folder: `$XDG_DATA_HOME/lifespan` when that is an absolute
/// path, else `$HOME/.local/share/lifespan` (home from the password database
/// when `$HOME` is unset).
std::string DefaultDataDir();

/// The settings store file inside a data folder.
std::string SettingsStorePath(const std::string& dataDir);

/// File name of the lock that keeps a data folder to one program at a time.
inline constexpr const char* kDataDirLockFileName = "lifespan.lock";

/// An exclusive lock (`flock`) on a data folder, held while the object lives
/// and dropped by the system when the process ends, however it ends. Two
/// programs writing one folder would each overwrite the other's progress.
class DataDirLock {
public:
    enum class Outcome {
        Locked,  ///< this process holds the folder
        InUse,   ///< another process holds it
        Failed,  ///< no lock could be taken (see the error)
    };
    /// Creates the folder if needed and takes the lock without waiting. When
    /// the lock file cannot be created (a read-only folder) the folder itself
    /// is locked.
    static std::unique_ptr<DataDirLock> Acquire(const std::string& dataDir, Outcome& outcome,
                                                std::string& error);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
