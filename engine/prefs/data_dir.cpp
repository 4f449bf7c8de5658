/*
 * Chooses the user's data folder and guards it with a non-blocking flock. DefaultDataDir builds
 * the path from the environment or the password database, and Acquire creates the folder, opens
 * something in it to lock and wraps the locked descriptor in a DataDirLock. It returns null unless
 * the lock was taken, with the cause in outcome and error.
 */
#include "engine/prefs/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

std::string HomeDir() {
    // An empty HOME counts as unset; if the password database gives no folder either, the current
    // one is used.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Backs the strings that pw points to, so it must outlive the copy of pw_dir into the result.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return ".";
}

}  // namespace

std::string DefaultDataDir() {
    // Relative values of XDG_DATA_HOME are to be ignored by the XDG rules.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return (std::filesystem::path(xdg) / "lifespan").string();
    }
    return (std::filesystem::path(HomeDir()) / ".local" / "share" / "lifespan").string();
}

std::string SettingsStorePath(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / kSettingsStoreFileName).string();
}

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const std::string& dataDir, Outcome& outcome,
                                                  std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) fs::create_directories(dataDir, ec);
    if (ec) {
        outcome = Outcome::Failed;
        error = "cannot create the folder " + dataDir + ": " + ec.message();
        return nullptr;
    }
    const std::string file = (fs::path(dataDir) / kDataDirLockFileName).string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access, so a folder opened read-only can carry the lock instead.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        outcome = Outcome::Failed;
        error = "cannot open " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int why = errno;
        ::close(fd);
        outcome = why == EWOULDBLOCK ? Outcome::InUse : Outcome::Failed;
        error = why == EWOULDBLOCK ? "another program holds " + file : "cannot lock " + file + ": " + std::strerror(why);
        return nullptr;
    }
    outcome = Outcome::Locked;
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

// Closing the descriptor releases the lock; the lock file stays on disk, and its presence alone
// does not mean the folder is in use.
DataDirLock::~DataDirLock() {
    ::close(fd_);
}

}  // namespace engine
