#include "engine/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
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

}  // namespace engine
