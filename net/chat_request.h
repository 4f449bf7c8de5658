#pragma once
// A message to the chat server: flag, length, head code, then the optional
// blocks (user ids, sender id, voice data); every integer big-endian 32-bit.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/apis.h"

class ChatRequest {
public:
    ChatRequest() = default;
    virtual ~ChatRequest() = default;

    uint8_t Flag = 1;
    int32_t Len = 0;
    int32_t headCode = 0;
    /// Voice data; empty means absent.
    std::vector<uint8_t> ChatSound;
    int32_t totelLenght = 0;
    /// User ids; null means absent. Shared with whoever built the request.
    std::shared_ptr<std::vector<int32_t>> userList;
    /// The sender's id; 0 means not sent.
    int32_t myUUid = 0;

    static std::array<uint8_t, 4> WriterInt(int32_t value);
    static std::array<uint8_t, 2> WriteShort(int16_t value);

    /// The chat frame. Throws std::length_error when it would exceed the 32-bit length.
    [[nodiscard]] std::vector<uint8_t> ToBytes();
};

class LoginChatRequest : public ChatRequest {
public:
    explicit LoginChatRequest(int32_t userId) {
        headCode = APIS::LoginChat_Request;
        userList = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{userId});
    }
};

class MicInputRequest : public ChatRequest {
public:
    MicInputRequest(std::shared_ptr<std::vector<int32_t>> users, std::vector<uint8_t> sound) {
        headCode = APIS::MicInput_Request;
        userList = std::move(users);
        ChatSound = std::move(sound);
    }
};
