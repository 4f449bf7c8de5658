// Fuzzes the response frame decoder with the read boundaries chosen by the
// input too. Layout: byte 0 gives the number of cut lengths k (0-15), the
// next k bytes the lengths (1-256, used in turn), the rest is the stream.
// Whatever the bytes: no crash or out-of-bounds read, the buffered bytes stay
// within the length cap plus one read, and the frames delivered (and whether
// the stream is refused) do not depend on where the reads were cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/frame_decoder.h"

namespace {

constexpr int32_t kCap = 4096;

struct Frame {
    int32_t code, word;
    std::string payload;
    bool operator==(const Frame&) const = default;
};

struct Collect : FrameDecoder::Listener {
    std::vector<Frame> frames;
    bool OnFrame(const FrameHead& h, const uint8_t* p) override {
        if (h.payloadLength < 0 || h.payloadLength > h.length - FrameDecoder::kHeadBytes) __builtin_trap();
        frames.push_back({h.headCode, h.word, std::string(reinterpret_cast<const char*>(p), h.payloadLength)});
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t k = data[0] % 16;
    if (size < 1 + k) return 0;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < k; ++i)
        cuts.push_back(size_t{data[1 + i]} + 1);
    const uint8_t* stream = data + 1 + k;
    const size_t n = size - 1 - k;

    FrameDecoder whole(kCap);
    Collect all;
    const bool wholeOk = whole.Feed(stream, n, all);

    FrameDecoder chunked(kCap);
    Collect parts;
    bool chunkedOk = true;
    size_t pos = 0;
    for (size_t i = 0; pos < n; ++i) {
        const size_t len = cuts.empty() ? n : std::min(cuts[i % cuts.size()], n - pos);
        chunkedOk = chunked.Feed(stream + pos, len, parts) && chunkedOk;
        pos += len;
        if (chunked.sources().size() > static_cast<size_t>(kCap) + 256) __builtin_trap();
    }
    if (wholeOk != chunkedOk || all.frames != parts.frames) __builtin_trap();
    if (chunked.isWait() != whole.isWait() || chunked.waitLen() != whole.waitLen()) __builtin_trap();
    return 0;
}
