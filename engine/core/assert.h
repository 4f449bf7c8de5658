#pragma once
// Two kinds of failed expectation, kept apart:
//  - ENGINE_ASSERT(cond, msg): a programmer error (misuse of the engine's
//    API, a broken invariant). Aborts with file:line and the message in debug
//    and sanitizer builds; compiled out (the condition is not evaluated) when
//    NDEBUG is set, as in release.
//  - ENGINE_CHECK(cond, msg[, value]): bad data the program must survive (a
//    corrupt mesh, a value out of range). Logs file:line and the message the
//    first time the check fails at that place, then returns `value` (or
//    nothing) from the enclosing function. Active in every build.
// `msg` is anything a std::string can be made from.
#include <atomic>
#include <string>

namespace engine::detail {

[[noreturn]] void AssertFailed(const char* file, int line, const char* cond, const std::string& msg) noexcept;
/// Logs the failed check unless `reported` says it was already logged.
void CheckFailed(std::atomic<bool>& reported, const char* file, int line, const char* cond,
                 const std::string& msg);

}  // namespace engine::detail

#ifdef NDEBUG
#define ENGINE_ASSERT(cond, msg) static_cast<void>(sizeof(static_cast<bool>(cond)))
#define ENGINE_ASSERTS_ON 0
#else
#define ENGINE_ASSERT(cond, msg)                                              \
    do {                                                                      \
        if (!static_cast<bool>(cond)) [[unlikely]]                            \
            ::engine::detail::AssertFailed(__FILE__, __LINE__, #cond, (msg)); \
    } while (false)
#define ENGINE_ASSERTS_ON 1
#endif

#define ENGINE_CHECK(cond, msg, ...)                                                               \
    do {                                                                                           \
        if (!static_cast<bool>(cond)) [[unlikely]] {                                               \
            static std::atomic<bool> engineCheckReported_{false};                                  \
            ::engine::detail::CheckFailed(engineCheckReported_, __FILE__, __LINE__, #cond, (msg)); \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (false)
