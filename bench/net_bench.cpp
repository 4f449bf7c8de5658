// Reading response frames over loopback: the game-server client (worker-thread
// reads, reassembly, one receive callback per frame) against the raw stream
// rate in the same run (plain blocking reads of the same bytes into a 2 MiB
// buffer), for 64-byte and 64 KiB frames. The ratio lines give the client's
// rate as a fraction of the raw rate ("ratio raw / client": the goal is at
// least 0.5). Then the cost of collecting one frame of 1 KiB ... 16 MiB
// arriving in 4 KiB reads, per byte, which stays flat when reassembly is
// linear in the bytes received.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/core/log.h"
#include "net/apis.h"
#include "net/custom_socket.h"
#include "net/frame_decoder.h"
#include "tests/net/loopback_server.h"

namespace {

using nettest::Bytes;

// About 64 MiB of frames of the given total size.
const Bytes& Stream(size_t frameSize) {
    static std::map<size_t, Bytes> cache;
    Bytes& s = cache[frameSize];
    if (s.empty()) {
        const Bytes frame = nettest::Frame(2, std::string(frameSize - 17, 'm'));
        const size_t count = (64u << 20) / frameSize;
        s.reserve(count * frameSize);
        for (size_t i = 0; i < count; ++i)
            s.insert(s.end(), frame.begin(), frame.end());
    }
    return s;
}

// A server that sends the stream once per connection and closes.
std::unique_ptr<nettest::LoopbackServer> Sender(const Bytes& stream) {
    return std::make_unique<nettest::LoopbackServer>(
        [&stream](int fd, int) {
            nettest::SendAll(fd, stream);
            ::shutdown(fd, SHUT_WR);
            nettest::WaitPeerClose(fd, 10000);
        },
        1 << 20, 30000);
}

int ConnectRaw(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void BM_RawStream(benchmark::State& state) {
    const Bytes& stream = Stream(static_cast<size_t>(state.range(0)));
    auto server = Sender(stream);
    std::vector<uint8_t> buffer(2097152);
    for (auto _ : state) {
        int fd = ConnectRaw(server->port());
        size_t total = 0;
        for (;;) {
            ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            total += static_cast<size_t>(n);
        }
        ::close(fd);
        if (total != stream.size()) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_ClientDecode(benchmark::State& state) {
    const size_t frameSize = static_cast<size_t>(state.range(0));
    const Bytes& stream = Stream(frameSize);
    const long long frames = static_cast<long long>(stream.size() / frameSize);
    auto server = Sender(stream);
    APIS::socketUrl = "127.0.0.1";
    APIS::socketPort = server->port();
    APIS::maxFrameLength = 16 << 20;
    // The per-frame diagnostic lines are for watching a session, not for bulk.
    APIS::socketTraceFrames = false;
    CustomSocket client;
    // Counted on the worker in a plain variable and published once at the
    // end: an atomic shared with the waiting thread would bounce its cache
    // line on every frame and measure that instead.
    long long seen = 0;
    std::atomic<bool> all{false};
    client.ResiveSocketCallBack.Add([&](int, const std::string& m) {
        benchmark::DoNotOptimize(m.data());
        if (++seen == frames) all.store(true, std::memory_order_release);
    });
    for (auto _ : state) {
        seen = 0;
        all = false;
        client.Connect();
        while (!all.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        while (client.HasClient())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// Takes each message out as the client does (one copy of the payload).
struct Count : FrameDecoder::Listener {
    long long frames = 0;
    std::string message;
    bool OnFrame(const FrameHead& h, const uint8_t* p) override {
        message.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(h.payloadLength));
        benchmark::DoNotOptimize(message.data());
        ++frames;
        return true;
    }
};

void BM_CollectOneFrame(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const Bytes frame = nettest::Frame(2, std::string(size - 17, 'c'));
    for (auto _ : state) {
        FrameDecoder decoder(16 << 20);
        Count count;
        for (size_t pos = 0; pos < frame.size(); pos += 4096)
            decoder.Feed(frame.data() + pos, std::min<size_t>(4096, frame.size() - pos), count);
        if (count.frames != 1) state.SkipWithError("frame not delivered");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_RawStream)->Arg(64)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClientDecode)->Arg(64)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollectOneFrame)->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Unit(benchmark::kMicrosecond);

// Adds the per-byte cost of every collected frame size against the 1 KiB one.
class NetReporter : public bench::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                perByte_[r.benchmark_name()] = r.GetAdjustedRealTime();
        RatioReporter::ReportRuns(runs);
    }
    void PrintLinearity() const {
        auto base = perByte_.find("BM_CollectOneFrame/1024");
        if (base == perByte_.end()) return;
        for (long size = 4 << 10; size <= (16 << 20); size *= 4) {
            auto it = perByte_.find("BM_CollectOneFrame/" + std::to_string(size));
            if (it == perByte_.end()) continue;
            std::printf("per-byte cost BM_CollectOneFrame/%ld / BM_CollectOneFrame/1024 = %.2f\n", size,
                        (it->second / static_cast<double>(size)) / (base->second / 1024.0));
        }
    }

private:
    std::map<std::string, double> perByte_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetConsoleLevel(engine::log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    NetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The raw time over the client's: the client's rate as a fraction of the raw rate.
    reporter.PrintRatios({
        {"BM_RawStream/64/real_time", "BM_ClientDecode/64/real_time"},
        {"BM_RawStream/65536/real_time", "BM_ClientDecode/65536/real_time"},
    });
    reporter.PrintLinearity();
    benchmark::Shutdown();
    return 0;
}
