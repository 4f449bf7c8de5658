#pragma once
// Counting allocator for a bench program: every global allocation of the
// process goes through here. Include from exactly one file of a program
// (each bench is one file). Counts calls, and live bytes as malloc sizes
// them (what the heap really spends, with its rounding) while `g_trackBytes`
// is set. The counts are per thread (what the measuring thread itself
// allocated) so that counting costs no atomic operation.
#include <malloc.h>

#include <cstdlib>
#include <new>

// GCC pairs the replaced operators below with malloc/free at inlined call
// sites and warns about a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace bench {
inline thread_local long long g_allocs = 0;
inline thread_local long long g_liveBytes = 0;
inline thread_local bool g_trackBytes = false;

inline void* CountedAlloc(std::size_t n) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) {
        ++g_allocs;
        if (g_trackBytes) g_liveBytes += static_cast<long long>(malloc_usable_size(p));
    }
    return p;
}
inline void CountedFree(void* p) noexcept {
    if (!p) return;
    if (g_trackBytes) g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace bench

void* operator new(std::size_t n) {
    if (void* p = bench::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = bench::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return bench::CountedAlloc(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return bench::CountedAlloc(n);
}
void operator delete(void* p) noexcept {
    bench::CountedFree(p);
}
void operator delete[](void* p) noexcept {
    bench::CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench::CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench::CountedFree(p);
}
