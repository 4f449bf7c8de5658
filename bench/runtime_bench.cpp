// Runtime services against plain baselines measured in the same run.
//   BM_SendNobody          an event nobody listens to (one hash lookup)
//   BM_Send/N              an event to N plain subscribers through the bus
//   BM_SendShortName/N     the same with a short name (as the game's own names are)
//   BM_PlainFunctions/N    the same N calls over a vector of std::function (the baseline)
//   BM_HashLookup          one listener found by a short name in a hash map of names to
//                          std::function, then called (the 1-listener baseline)
//   BM_ThreadHelper/P      P producer threads queue 10000 callbacks in all; one frame runs them
// Heap allocations are counted with a global operator new hook: "allocs_per_send" is
// the number of allocations per send inside the timed loop (the goal is 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench_alloc.h"
#include "bench_ratio.h"
#include "engine/testing/test_world.h"
#include "fx/thread_helper.h"
#include "game/event_dispacher.h"

using bench::g_allocs;

namespace {

// Longer than the small-string buffer: a lookup that built a std::string would allocate.
constexpr std::string_view kNobody = "GE_BenchNobodyListensToThisEvent";

void ReportAllocs(benchmark::State& state, long long before) {
    const long long allocs = g_allocs - before;
    state.counters["allocs_per_send"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() ? state.iterations() : 1);
}

void BM_SendNobody(benchmark::State& state) {
    auto& bus = EventDispacher::GetInstance();
    bus.send(kNobody);
    const long long before = g_allocs;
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
    const long long before = g_allocs;
    for (auto _ : state) {
        bus.send(key);
        benchmark::DoNotOptimize(hits);
    }
    ReportAllocs(state, before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Send)->Arg(1)->Arg(10);

// Short names, like the game's own ("GE_ShowNextUI"): no longer than the small-string buffer.
void BM_SendShortName(benchmark::State& state) {
    auto& bus = EventDispacher::GetInstance();
    const int n = static_cast<int>(state.range(0));
    const std::string name = "GE_BenchShort" + std::to_string(n);
    static long long hits = 0;
    while (bus.ListenerCount(name) < static_cast<size_t>(n))
        bus.addListener(name, [] { ++hits; });
    const std::string_view key = name;
    bus.send(key);
    const long long before = g_allocs;
    for (auto _ : state) {
        bus.send(key);
        benchmark::DoNotOptimize(hits);
    }
    ReportAllocs(state, before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SendShortName)->Arg(1)->Arg(10);

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

void BM_HashLookup(benchmark::State& state) {
    static long long hits = 0;
    // As many names as the game has, so that the map is not one bucket.
    std::unordered_map<std::string, std::function<void()>, NameHash, std::equal_to<>> map;
    for (int i = 0; i < 17; ++i)
        map.emplace("GE_Other" + std::to_string(i), [] {});
    map.emplace("GE_ShowNextUI", [] { ++hits; });
    std::string_view key = "GE_ShowNextUI";
    benchmark::DoNotOptimize(key);
    const long long before = g_allocs;
    for (auto _ : state) {
        auto it = map.find(key);
        if (it != map.end()) it->second();
        benchmark::DoNotOptimize(hits);
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_HashLookup);

void BM_PlainFunctions(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static long long hits = 0;
    std::vector<std::function<void()>> fns;
    for (int i = 0; i < n; ++i)
        fns.emplace_back([] { ++hits; });
    const long long before = g_allocs;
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
                                 {"BM_Send/1", "BM_HashLookup"},
                                 {"BM_SendShortName/1", "BM_HashLookup"},
                                 {"BM_SendShortName/10", "BM_PlainFunctions/10"},
                                 {"BM_Send/10", "BM_PlainFunctions/10"},
                                 {"BM_ThreadHelper/4/real_time", "BM_ThreadHelper/1/real_time"}});
}
