// AES-256-CBC and MD5 throughput through the toolkit's wrappers against raw
// EVP calls doing the same work (a fresh cipher context per call, output
// buffer included), measured in the same run; prints wrapper/raw ratios.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/crypto.h"

namespace {

// The generator is reseeded with 42 on each call, so equal sizes give equal bytes and the wrapper
// and raw benchmarks of one size work on identical input. A shorter result is a prefix of a longer
// one.
std::vector<uint8_t> Random(size_t n) {
    std::vector<uint8_t> v(n);
    std::mt19937 rng(42);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// 32 bytes is the AES-256 key length, and the 16 bytes of kIv are one AES block. The raw EVP calls
// take bare pointers and read those lengths from the cipher, so neither vector may be shorter.
const std::vector<uint8_t> kKey = Random(32);
const std::vector<uint8_t> kIv(16, 0x5A);

void BM_AesEncrypt_Wrapper(benchmark::State& state) {
    auto data = Random(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        ByteArray out = Crypto::AesCbcEncrypt(kKey, kIv, data);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the plain input, so 1024 per iteration at the smaller size, the same figure as in the
    // raw counterpart.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_AesEncrypt_RawEvp(benchmark::State& state) {
    auto data = Random(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // CBC padding adds 1 to 16 bytes, so one spare block is enough. An input of 1024 bytes is
        // already a multiple of 16 and still gains a full block, giving 1040.
        std::vector<uint8_t> out(data.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n1 = 0, n2 = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data());
        EVP_EncryptUpdate(ctx, out.data(), &n1, data.data(), static_cast<int>(data.size()));
        // The final block goes directly after the n1 bytes already written. For 1024 input bytes
        // n1 is 1024 and n2 is 16.
        EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
        EVP_CIPHER_CTX_free(ctx);
        out.resize(static_cast<size_t>(n1 + n2));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_AesDecrypt_Wrapper(benchmark::State& state) {
    // The ciphertext is made before the loop and stays out of the timing. The raw decryption
    // prepares its input with this same call, so both decrypt the same bytes.
    auto cipher = Crypto::AesCbcEncrypt(kKey, kIv, Random(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        ByteArray out = Crypto::AesCbcDecrypt(kKey, kIv, cipher);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate is per plaintext byte, not per ciphertext byte, which keeps decryption comparable
    // with encryption.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_AesDecrypt_RawEvp(benchmark::State& state) {
    auto cipher = Crypto::AesCbcEncrypt(kKey, kIv, Random(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        // EVP asks for room for the input plus one block when decrypting with padding on, although
        // the plaintext ends up shorter than the ciphertext.
        std::vector<uint8_t> out(cipher.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n1 = 0, n2 = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data());
        EVP_DecryptUpdate(ctx, out.data(), &n1, cipher.data(), static_cast<int>(cipher.size()));
        // With padding on, the update call holds back the last block, and this call checks and
        // strips its padding. That is why the length is known only here and the buffer is trimmed
        // to n1 + n2 afterwards.
        EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2);
        EVP_CIPHER_CTX_free(ctx);
        out.resize(static_cast<size_t>(n1 + n2));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Md5_Wrapper(benchmark::State& state) {
    auto data = Random(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto d = Crypto::Md5(data);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Md5_RawEvp(benchmark::State& state) {
    auto data = Random(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        unsigned char d[16];
        unsigned int n = 0;
        EVP_Digest(data.data(), data.size(), d, &n, EVP_md5(), nullptr);
        // The digest is otherwise unread, so this keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr int64_t kKiB = 1024, kMiB = 1024 * 1024;
// The argument becomes part of the run's name, such as "BM_AesEncrypt_Wrapper/1024". main looks
// results up by these names, so a size or function changed here must be changed there too.
BENCHMARK(BM_AesEncrypt_Wrapper)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_AesEncrypt_RawEvp)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_AesDecrypt_Wrapper)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_AesDecrypt_RawEvp)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_Md5_Wrapper)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_Md5_RawEvp)->Arg(kKiB)->Arg(kMiB);

// Collects the time per iteration of each run so that ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the full run name with its size. No benchmark here sets a unit, so times are in the
    // default nanoseconds.
    std::map<std::string, double> timeNs;
    // Aggregate rows such as mean or median are left out, and a repeated name keeps the time of
    // its last run. The base call still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) timeNs[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthroughput ratio wrapper / raw EVP (1.0 = equal, goal >= 0.9):\n");
    for (const char* op : {"AesEncrypt", "AesDecrypt", "Md5"}) {
        for (const char* size : {"1024", "1048576"}) {
            std::string w = std::string("BM_") + op + "_Wrapper/" + size;
            std::string r = std::string("BM_") + op + "_RawEvp/" + size;
            // A pair is skipped when a command line filter left out either half. Checking with
            // count first also keeps operator[] from inserting a zero time.
            if (!reporter.timeNs.count(w) || !reporter.timeNs.count(r)) continue;
            // Throughput is the inverse of time, so raw time goes on top: 90 ns raw against 100 ns
            // wrapped prints 0.900, meaning the wrapper reaches 90% of the raw speed.
            std::printf("  %-10s %8s bytes: %.3f\n", op, size, reporter.timeNs[r] / reporter.timeNs[w]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
