#include "app/resource_root.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An installed resource folder is recognised by the game scene in it.
bool IsResourceFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "Game.json", ec);
}

bool IsInside(const fs::path& path, const fs::path& dir) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path d = fs::weakly_canonical(dir, ec);
    if (d.empty()) return false;
    auto [dirEnd, pathAt] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
    return dirEnd == d.end();
}

}  // namespace

std::string OwnExecutablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string DefaultResourceRoot(const std::string& exePath) {
    if (const char* env = std::getenv("LIFESPAN_RESOURCES"); env && *env) return env;
    const fs::path checkout = LIFESPAN_RESOURCES_DIR;
    if (!exePath.empty()) {
        // A program built here plays the checkout's resources, even when an installed
        // copy exists under the prefix.
        if (IsInside(exePath, LIFESPAN_BUILD_DIR) && IsResourceFolder(checkout)) return checkout.string();
        // A moved or relocated install (a package unpacked anywhere): bin/../share/lifespan.
        const fs::path besideMe = fs::path(exePath).parent_path().parent_path() / LIFESPAN_DATA_SUBDIR;
        if (IsResourceFolder(besideMe)) return besideMe.lexically_normal().string();
    }
    if (IsResourceFolder(LIFESPAN_INSTALL_DATA_DIR)) return LIFESPAN_INSTALL_DATA_DIR;
    return checkout.string();
}
