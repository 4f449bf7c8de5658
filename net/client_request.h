#pragma once
// A message from the client to the game server. `ToBytes` writes the request
// frame: flag, length, head code, then (for non-empty content) the content's
// byte count and its UTF-8 bytes; every integer big-endian.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

/// Content whose UTF-8 form does not fit the frame's signed 16-bit length field.
class RequestTooLongError : public std::length_error {
public:
    using std::length_error::length_error;
};

class ClientRequest {
public:
    /// Largest content, in UTF-8 bytes, that the 16-bit length field can carry.
    static constexpr size_t kMaxContentBytes = 32767;

    ClientRequest() = default;
    virtual ~ClientRequest() = default;

    uint8_t Flag = 1;
    int32_t Len = 0;
    int32_t headCode = 0;
    int16_t messageContentLength = 0;
    std::string messageContent;
    int32_t totelLenght = 0;

    /// Hook for requests that fill their fields late; does nothing.
    virtual void setData() {}

    static std::array<uint8_t, 4> WriterInt(int32_t value);
    static std::array<uint8_t, 2> WriteShort(int16_t value);
    /// The UTF-8 bytes of the text, no length prefix, no terminator.
    static std::vector<uint8_t> WriterString(const std::string& value);

    /// The request frame. Throws RequestTooLongError (and writes nothing) when
    /// the content is longer than kMaxContentBytes.
    [[nodiscard]] std::vector<uint8_t> ToBytes();

protected:
    ClientRequest(int32_t code, std::string content) : headCode(code), messageContent(std::move(content)) {}
};
