#pragma once
// Cuts a server's byte stream into response frames. Both servers frame the
// same way: a 17-byte head (flag, length L, head code, a word, payload length
// m; integers signed 32-bit big-endian) and m payload bytes, the frame
// occupying L bytes from its flag byte on. Frames that arrive joined in one
// read are cut apart; a frame split over reads is kept from its first byte on
// and delivered by the read that completes it, with the frames behind it.
//
// The lengths come from the network: L must lie in [17, maxLength] and m in
// [0, L - 17]. Both are checked as soon as their bytes are in, before the
// frame is collected, so a hostile length never makes the decoder hold more
// than maxLength plus one read. A refused stream stays refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FrameHead {
    uint8_t flag = 0;
    int32_t length = 0;
    int32_t headCode = 0;
    /// Status (game server) or number (chat server).
    int32_t word = 0;
    int32_t payloadLength = 0;
};

class FrameDecoder {
public:
    static constexpr int32_t kHeadBytes = 17;
    /// The default cap on the length field: 16 MiB.
    static constexpr int32_t kDefaultMaxLength = 16 * 1024 * 1024;

    class Listener {
    public:
        virtual ~Listener() = default;
        /// A frame head was read (its flag and length field): the stream is alive.
        virtual void OnHeader(int32_t /*length*/) {}
        /// A complete frame with flag 1. Return false to stop cutting (the
        /// connection was closed meanwhile); the rest of the bytes is dropped.
        virtual bool OnFrame(const FrameHead& head, const uint8_t* payload) = 0;
        /// A diagnostic line (only when `trace` is set).
        virtual void OnTrace(const std::string& /*line*/) {}
    };

    explicit FrameDecoder(int32_t maxLength = kDefaultMaxLength) : maxLength_(maxLength) {}

    /// Writes the diagnostic lines of joining and splitting to the listener.
    bool trace = false;

    /// Takes the bytes of one read. Returns false when the stream is refused
    /// (error() says why); every later call then returns false at once.
    bool Feed(const uint8_t* data, size_t n, Listener& listener);

    /// 0: nothing awaited; -1: a frame has begun with fewer than 5 bytes in;
    /// otherwise the length field of the frame being collected.
    [[nodiscard]] int32_t waitLen() const { return waitLen_; }
    /// An incomplete frame is buffered.
    [[nodiscard]] bool isWait() const { return isWait_; }
    /// The buffered bytes: the incomplete frame from its first byte on.
    [[nodiscard]] const std::vector<uint8_t>& sources() const { return sources_; }
    [[nodiscard]] bool failed() const { return !error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] int32_t maxLength() const { return maxLength_; }

    /// Forgets everything (a new connection).
    void Reset();

private:
    void Parse(const uint8_t* p, size_t total, bool fromSources, Listener& listener);
    void KeepTail(const uint8_t* p, size_t pos, size_t total, bool fromSources);
    bool Refuse(std::string why);
    bool CheckPayloadLength(const uint8_t* frame, int32_t length);

    int32_t maxLength_;
    int32_t waitLen_ = 0;
    bool isWait_ = false;
    // The pending frame's payload length has been checked.
    bool payloadChecked_ = false;
    std::vector<uint8_t> sources_;
    std::string error_;
};

/// Reads 4 bytes as a signed 32-bit big-endian number.
inline int32_t ReadBigEndian32(const uint8_t* p) {
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) |
                                uint32_t{p[3]});
}
/// Reads 2 bytes as a signed 16-bit big-endian number.
inline int16_t ReadBigEndian16(const uint8_t* p) {
    return static_cast<int16_t>((uint32_t{p[0]} << 8) | uint32_t{p[1]});
}
