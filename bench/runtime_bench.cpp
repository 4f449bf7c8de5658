// Runtime services against plain baselines measured in the same run.
//   BM_SendNobody          an event nobody listens to (one hash lookup)
//   BM_Send/N              an event to N plain subscribers through the bus
//   BM_PlainFunctions/N    the same N calls over a vector of std::function (the baseline)
//   BM_ThreadHelper/P      P producer threads queue 10000 callbacks in all; one frame runs them
// Heap allocations are counted with a global operator new hook: "allocs_per_send" is
// the number of allocations per send inside the timed loop (the goal is 0).
#include <benchmark/benchmark.h>

// GCC pairs the replaced operators below with malloc/free at inlined call
// sites and warns about a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "engine/testing/test_world.h"
#include "fx/thread_helper.h"
#include "game/event_dispacher.h"

namespace {
std::atomic<long long> g_allocs{0};
}

// Counting allocator: every global allocation of the process goes through here.
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Longer than the small-string buffer: a lookup that built a std::string would allocate.
constexpr std::string_view kNobody = "GE_BenchNobodyListensToThisEvent";

void ReportAllocs(benchmark::State& state, long long before) {
    const long long allocs = g_allocs.load() - before;
    state.counters["allocs_per_send"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() ? state.iterations() : 1);
}

void BM_SendNobody(benchmark::State& state) {
    auto& bus = EventDispacher::GetInstance();
    bus.send(kNobody);
    const long long before = g_allocs.load();
    for (auto _ : state)
        bus.send(kNobody);
    ReportAllocs(state, before);
}
BENCHMARK(BM_SendNobody);

void BM_Send(benchmark::State& state) {
    auto& bus = EventDispacher::GetInstance();
    const int n = static_cast<int>(state.range(0));
    const std::string name = "GE_BenchSendToSubscribers_" + std::to_string(n);
    static long long hits = 0;
    // The benchmark function runs several times; the bus keeps its lists.
    while (bus.ListenerCount(name) < static_cast<size_t>(n))
        bus.addListener(name, [] { ++hits; });
    const std::string_view key = name;
    bus.send(key);
    const long long before = g_allocs.load();
    for (auto _ : state) {
        bus.send(key);
        benchmark::DoNotOptimize(hits);
    }
    ReportAllocs(state, before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Send)->Arg(1)->Arg(10);

void BM_PlainFunctions(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static long long hits = 0;
    std::vector<std::function<void()>> fns;
    for (int i = 0; i < n; ++i)
        fns.emplace_back([] { ++hits; });
    const long long before = g_allocs.load();
    for (auto _ : state) {
        for (auto& f : fns)
            f();
        benchmark::DoNotOptimize(hits);
    }
    ReportAllocs(state, before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainFunctions)->Arg(1)->Arg(10);

void BM_ThreadHelper(benchmark::State& state) {
    engine::testing::TestWorld world;
    world.Create("ThreadHelper")->AddComponent<ThreadHelper>();
    world.Step();
    const int producers = static_cast<int>(state.range(0));
    constexpr int kTotal = 10000;
    const int each = kTotal / producers;
    long long ran = 0;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        threads.reserve(static_cast<size_t>(producers));
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&ran, each] {
                for (int i = 0; i < each; ++i)
                    ThreadHelper::RunInMainThread([&ran] { ++ran; });
            });
        for (auto& t : threads)
            t.join();
        world.Step();
    }
    if (ran != static_cast<long long>(state.iterations()) * each * producers)
        state.SkipWithError("callbacks lost or doubled");
    state.SetItemsProcessed(state.iterations() * each * producers);
}
BENCHMARK(BM_ThreadHelper)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_Send/1", "BM_PlainFunctions/1"},
                                 {"BM_Send/10", "BM_PlainFunctions/10"},
                                 {"BM_ThreadHelper/4/real_time", "BM_ThreadHelper/1/real_time"}});
}
