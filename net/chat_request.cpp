/*
 * Serialises a chat message into a frame, leaving the big-endian integer encoding to
 * ClientRequest. ToBytes measures the optional blocks first, then writes them under the same
 * conditions, so the length field and the bytes agree.
 */
#include "net/chat_request.h"

#include <stdexcept>
#include <string>

#include "net/client_request.h"

std::array<uint8_t, 4> ChatRequest::WriterInt(int32_t value) {
    return ClientRequest::WriterInt(value);
}
std::array<uint8_t, 2> ChatRequest::WriteShort(int16_t value) {
    return ClientRequest::WriteShort(value);
}

std::vector<uint8_t> ChatRequest::ToBytes() {
    const bool users = userList && !userList->empty();
    const bool sound = !ChatSound.empty();
    // Counted in 64 bits so that a huge list cannot wrap before the limit check. The flag and the
    // length field itself are left out: one user id and nothing else gives 4 + 4 + 4 = 12, a frame
    // of 17 bytes.
    uint64_t after = 4;  // head code
    if (users) after += 4 + 4 * static_cast<uint64_t>(userList->size());
    if (myUUid != 0) after += 4;
    if (sound) after += 4 + static_cast<uint64_t>(ChatSound.size());
    // The 5 bytes taken off keep the whole frame's size within totelLenght; throwing here leaves
    // Len unchanged.
    if (after > static_cast<uint64_t>(INT32_MAX) - 5)
        throw std::length_error("chat request of " + std::to_string(after) +
                                " bytes exceeds the frame limit");
    Len = static_cast<int32_t>(after);

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(after) + 5);
    auto put = [&out](const auto& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    out.push_back(Flag);
    put(WriterInt(Len));
    put(WriterInt(headCode));
    if (users) {
        put(WriterInt(static_cast<int32_t>(userList->size())));
        for (int32_t id : *userList)
            put(WriterInt(id));
    }
    if (myUUid != 0) put(WriterInt(myUUid));
    if (sound) {
        put(WriterInt(static_cast<int32_t>(ChatSound.size())));
        put(ChatSound);
    }
    totelLenght = static_cast<int32_t>(out.size());
    return out;
}
