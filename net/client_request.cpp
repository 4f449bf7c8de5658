#include "net/client_request.h"

#include <cstring>

std::array<uint8_t, 4> ClientRequest::WriterInt(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
            static_cast<uint8_t>(u)};
}

std::array<uint8_t, 2> ClientRequest::WriteShort(int16_t value) {
    auto u = static_cast<uint16_t>(value);
    return {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
}

std::vector<uint8_t> ClientRequest::WriterString(const std::string& value) {
    return std::vector<uint8_t>(value.begin(), value.end());
}

std::vector<uint8_t> ClientRequest::ToBytes() {
    // A longer content would wrap the 16-bit length negative and the frame
    // would lose its content: refuse it before touching any field.
    if (messageContent.size() > kMaxContentBytes)
        throw RequestTooLongError("request content of " + std::to_string(messageContent.size()) +
                                  " UTF-8 bytes exceeds the frame limit of 32767 (head code " +
                                  std::to_string(headCode) + ")");
    const auto n = static_cast<int16_t>(messageContent.size());
    messageContentLength = n;
    Len = n <= 0 ? 4 : 6 + n;

    // One allocation of the exact size, then the fields written in place.
    std::vector<uint8_t> out(static_cast<size_t>(Len) + 5);
    uint8_t* p = out.data();
    auto put = [&p](const auto& bytes) {
        std::memcpy(p, bytes.data(), bytes.size());
        p += bytes.size();
    };
    *p++ = Flag;
    put(WriterInt(Len));
    put(WriterInt(headCode));
    if (n >= 1) {
        put(WriteShort(n));
        put(messageContent);
    }
    totelLenght = static_cast<int32_t>(out.size());
    return out;
}
