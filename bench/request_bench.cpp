// Serialising a request frame with 1 KiB of content: time per call and heap
// allocations per call (counted by a replaced global operator new), against
// a plain copy of the same bytes into a fresh vector.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "net/request_catalogue.h"

namespace {
std::atomic<long long> gAllocs{0};
}

// The replaced operators pair malloc with free themselves; GCC sees them
// inlined into library code and misreads that as a new/free mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void BM_RequestToBytes_1KiB(benchmark::State& state) {
    JoinRoomRequest r(std::string(1024, 'j'));
    long long before = gAllocs.load();
    for (auto _ : state) {
        std::vector<uint8_t> f = r.ToBytes();
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(gAllocs.load() - before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * 1035);
}

void BM_Baseline_CopyContent_1KiB(benchmark::State& state) {
    std::string content(1024, 'j');
    long long before = gAllocs.load();
    for (auto _ : state) {
        std::vector<uint8_t> f(content.begin(), content.end());
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(gAllocs.load() - before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * 1024);
}

void BM_HeartbeatToBytes(benchmark::State& state) {
    HeadRequest r;
    long long before = gAllocs.load();
    for (auto _ : state) {
        std::vector<uint8_t> f = r.ToBytes();
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(gAllocs.load() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_RequestToBytes_1KiB);
BENCHMARK(BM_Baseline_CopyContent_1KiB);
BENCHMARK(BM_HeartbeatToBytes);

}  // namespace

BENCHMARK_MAIN();
