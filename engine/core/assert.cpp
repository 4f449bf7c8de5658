#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine::detail {

void AssertFailed(const char* file, int line, const char* cond, const std::string& msg) noexcept {
    // Straight to stderr: the log may be what is broken, and the process ends here.
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, msg.c_str(), cond);
    std::fflush(stderr);
    std::abort();
}

void CheckFailed(std::atomic<bool>& reported, const char* file, int line, const char* cond,
                 const std::string& msg) {
    if (reported.exchange(true, std::memory_order_relaxed)) return;
    log::Error("{}:{}: {} (check failed: {})", file, line, msg, cond);
}

}  // namespace engine::detail
