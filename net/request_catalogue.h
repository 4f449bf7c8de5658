/*
 * Thin subclasses of ClientRequest: they add no fields and override nothing, so a request differs
 * from its siblings only in what its constructor hands to the base. Text given by the caller is
 * taken by value and moved on as it is, with no check or formatting here, so the caller must
 * already have it in the form the server expects. Requests without a text parameter send a fixed
 * string or leave the base in its default state.
 */
#pragma once
// Every request the client sends to the game server: each constructor fixes
// the head code and the text content.
#include <string>

#include "net/apis.h"
#include "net/client_request.h"

/// The heartbeat: empty content under `head`.
class HeadRequest : public ClientRequest {
public:
    HeadRequest() : ClientRequest(APIS::head, "") {}
};

class LoginRequest : public ClientRequest {
public:
    // Leaves the base default-constructed; LOGIN_REQUEST is set only by the constructor that takes
    // the text.
    LoginRequest() = default;
    explicit LoginRequest(std::string data) : ClientRequest(APIS::LOGIN_REQUEST, std::move(data)) {}
};

class CreateRoomRequest : public ClientRequest {
public:
    explicit CreateRoomRequest(std::string sendMsg)
        : ClientRequest(APIS::CREATEROOM_REQUEST, std::move(sendMsg)) {}
};

class JoinRoomRequest : public ClientRequest {
public:
    explicit JoinRoomRequest(std::string sendMsg)
        : ClientRequest(APIS::JOIN_ROOM_REQUEST, std::move(sendMsg)) {}
};

class OutRoomRequest : public ClientRequest {
public:
    explicit OutRoomRequest(std::string sendMsg)
        : ClientRequest(APIS::OUT_ROOM_REQUEST, std::move(sendMsg)) {}
};

class DissoliveRoomRequest : public ClientRequest {
public:
    explicit DissoliveRoomRequest(std::string msg)
        : ClientRequest(APIS::DISSOLIVE_ROOM_REQUEST, std::move(msg)) {}
};

class GameReadyRequest : public ClientRequest {
public:
    // The content is the fixed text "ss", so the caller has nothing to supply.
    GameReadyRequest() : ClientRequest(APIS::PrepareGame_MSG_REQUEST, "ss") {}
};

class CurrentStatusRequest : public ClientRequest {
public:
    CurrentStatusRequest() : ClientRequest(APIS::REQUEST_CURRENT_DATA, "dd") {}
};

class HupaiRequest : public ClientRequest {
public:
    explicit HupaiRequest(std::string sendMsg) : ClientRequest(APIS::HUPAI_REQUEST, std::move(sendMsg)) {}
};

class GaveUpRequest : public ClientRequest {
public:
    GaveUpRequest() : ClientRequest(APIS::GAVEUP_REQUEST, "gaveup") {}
};

class GetContactInfoRequest : public ClientRequest {
public:
    GetContactInfoRequest() : ClientRequest(APIS::CONTACT_INFO_REQUEST, "") {}
};

class GetGiftRequest : public ClientRequest {
public:
    explicit GetGiftRequest(std::string msg) : ClientRequest(APIS::GET_PRIZE, std::move(msg)) {}
};

/// Content: codeIndex, "|", uuid, both in decimal.
class MessageBoxRequest : public ClientRequest {
public:
    // The order is fixed and there is no padding: codeIndex 3 with uuid 1001 gives "3|1001".
    MessageBoxRequest(int codeIndex, int uuid)
        : ClientRequest(APIS::MessageBox_Request, std::to_string(codeIndex) + "|" + std::to_string(uuid)) {}
};

class ZhanjiRequest : public ClientRequest {
public:
    explicit ZhanjiRequest(std::string Msg) : ClientRequest(APIS::ZHANJI_REPOTER_REQUEST, std::move(Msg)) {}
};

class GameBackPlayRequest : public ClientRequest {
public:
    explicit GameBackPlayRequest(std::string id)
        : ClientRequest(APIS::GAME_BACK_PLAY_REQUEST, std::move(id)) {}
};

/// Head code 0 and no content; the two numbers are not sent.
class GangCardRequest : public ClientRequest {
public:
    GangCardRequest(int /*cardPoint*/, int /*gangType*/) {}
};

// Like GangCardRequest, it rests on the base's default constructor and carries no card data.
class PengCardRequest : public ClientRequest {
public:
    PengCardRequest() = default;
};

class PutOutCardRequest : public ClientRequest {
public:
    PutOutCardRequest() = default;
};
