#pragma once
// One message received from a server, as the dispatcher hands it on.
#include <cstdint>
#include <string>
#include <vector>

struct ClientResponse {
    /// Status word of a game-server frame (chat frames leave it 0).
    int32_t status = 0;
    /// The frame's text; for chat frames the decimal text of the frame's number.
    std::string message;
    /// Message code (the constants of APIS).
    int32_t headCode = 0;
    /// Raw payload: the voice data of chat frames.
    std::vector<uint8_t> bytes;
};
