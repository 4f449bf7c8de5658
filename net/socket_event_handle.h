#pragma once
// The main-thread side of the network clients: responses queued from any
// thread are dispatched by head code, one callback per server message, on
// every physics step; a lost-connection notice raises `disConnetNotice`.
#include <deque>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "net/client_response.h"

using ServerCallBackEvent = std::function<void(const ClientResponse& response)>;
using ServerDisconnectCallBackEvent = std::function<void()>;

class SocketEventHandle : public engine::Behaviour {
public:
    SocketEventHandle() = default;
    SocketEventHandle(const SocketEventHandle& other);
    ~SocketEventHandle() override;

    /// The dispatcher in use: the first one created (main thread only).
    static engine::Ref<SocketEventHandle> getInstance();

    /// Queues a response for the next physics step (any thread); dropped
    /// when there is no dispatcher.
    static void addResponse(ClientResponse response);
    /// Marks the connection as lost; `disConnetNotice` is raised on the next
    /// physics step (any thread).
    static void noticeDisConect();
    /// Raises the callback of the response's head code (main thread).
    void dispatchHandle(const ClientResponse& response);

    /// Responses waiting (read under the lock).
    [[nodiscard]] size_t PendingCount() const;
    [[nodiscard]] bool isDisconnet() const;

    ServerDisconnectCallBackEvent disConnetNotice;

    ServerCallBackEvent LoginCallBack;
    ServerCallBackEvent JoinRoomCallBack;
    ServerCallBackEvent CreateRoomCallBack;
    ServerCallBackEvent StartGameNotice;
    ServerCallBackEvent outRoomCallback;
    ServerCallBackEvent offlineNotice;
    ServerCallBackEvent micInputNotice;
    ServerCallBackEvent messageBoxNotice;
    ServerCallBackEvent dissoliveRoomResponse;
    ServerCallBackEvent RoomBackResponse;
    ServerCallBackEvent returnGameResponse;
    ServerCallBackEvent onlineNotice;
    ServerCallBackEvent zhanjiResponse;
    ServerCallBackEvent zhanjiDetailResponse;
    ServerCallBackEvent gameBackPlayResponse;
    ServerCallBackEvent hostUpdateDrawResponse;
    ServerCallBackEvent btnActionShow;
    ServerCallBackEvent putOutCardCallBack;
    ServerCallBackEvent pickCardCallBack;
    ServerCallBackEvent PengCardCallBack;
    ServerCallBackEvent GangCardCallBack;
    ServerCallBackEvent HupaiCallBack;
    ServerCallBackEvent otherPickCardCallBack;
    ServerCallBackEvent gameFollowBanderNotice;
    ServerCallBackEvent FinalGameOverCallBack;
    ServerCallBackEvent otherUserJointRoomCallBack;
    ServerCallBackEvent gangCardNotice;
    ServerCallBackEvent contactInfoResponse;
    ServerCallBackEvent gameBroadcastNotice;
    ServerCallBackEvent otherTeleLogin;
    ServerCallBackEvent gameReadyNotice;
    ServerCallBackEvent cardChangeNotice;
    ServerCallBackEvent giftResponse;
    ServerCallBackEvent serviceErrorNotice;
    /// Declared with the others; no head code is routed to it.
    ServerCallBackEvent backLoginNotice;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Detach();
    /// The callback a head code is routed to; none for unrouted codes.
    ServerCallBackEvent* Route(int headCode);

    // Shared with the socket threads, guarded by the dispatcher's one lock.
    std::deque<ClientResponse> callBackResponseList;
    bool isDisconnet_ = false;
};
