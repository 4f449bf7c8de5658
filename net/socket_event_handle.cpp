/*
 * Carries server responses from the socket threads to game callbacks on the main thread. Socket
 * threads call the static entry points, which reach the current dispatcher through `live` and add
 * to its queue or set its lost-connection flag under one lock. FixedUpdate then drains the queue,
 * maps each head code to a callback member and runs it outside the lock. Awake must have run
 * before anything can be queued, and OnDestroy or the destructor cuts the threads off again.
 */
#include "net/socket_event_handle.h"

#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "net/apis.h"
#include "net/custom_socket.h"

namespace {

// The dispatcher's one lock. It also guards `live`, the dispatcher as the
// socket threads see it (a Ref may only be resolved on the main thread).
std::mutex& Lock() {
    // A function-local static is built on first use, so the lock is ready however early a caller
    // arrives. It is not recursive: no code holding it may call another method that takes it.
    static std::mutex m;
    return m;
}
// Null while no dispatcher is awake; addResponse and noticeDisConect then do nothing.
SocketEventHandle* live = nullptr;
engine::Ref<SocketEventHandle> instance;

// Keeps one throwing handler from ending the drain: the exception is logged under `what` and the
// next response is still dispatched. The second catch covers thrown values that are not
// std::exception and so have no message.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::log::Error("SocketEventHandle: {} failed: {}", what, e.what());
    } catch (...) {
        engine::log::Error("SocketEventHandle: {} failed", what);
    }
}

}  // namespace

// Copies the callbacks but not the queue or the lost-connection flag, so a copy starts with
// nothing pending. The list is written by hand: a callback member added to the class must be added
// here too, or copies will hold it empty.
SocketEventHandle::SocketEventHandle(const SocketEventHandle& other)
    : engine::Behaviour(other),
      disConnetNotice(other.disConnetNotice),
      LoginCallBack(other.LoginCallBack),
      JoinRoomCallBack(other.JoinRoomCallBack),
      CreateRoomCallBack(other.CreateRoomCallBack),
      StartGameNotice(other.StartGameNotice),
      outRoomCallback(other.outRoomCallback),
      offlineNotice(other.offlineNotice),
      micInputNotice(other.micInputNotice),
      messageBoxNotice(other.messageBoxNotice),
      dissoliveRoomResponse(other.dissoliveRoomResponse),
      RoomBackResponse(other.RoomBackResponse),
      returnGameResponse(other.returnGameResponse),
      onlineNotice(other.onlineNotice),
      zhanjiResponse(other.zhanjiResponse),
      zhanjiDetailResponse(other.zhanjiDetailResponse),
      gameBackPlayResponse(other.gameBackPlayResponse),
      hostUpdateDrawResponse(other.hostUpdateDrawResponse),
      btnActionShow(other.btnActionShow),
      putOutCardCallBack(other.putOutCardCallBack),
      pickCardCallBack(other.pickCardCallBack),
      PengCardCallBack(other.PengCardCallBack),
      GangCardCallBack(other.GangCardCallBack),
      HupaiCallBack(other.HupaiCallBack),
      otherPickCardCallBack(other.otherPickCardCallBack),
      gameFollowBanderNotice(other.gameFollowBanderNotice),
      FinalGameOverCallBack(other.FinalGameOverCallBack),
      otherUserJointRoomCallBack(other.otherUserJointRoomCallBack),
      gangCardNotice(other.gangCardNotice),
      contactInfoResponse(other.contactInfoResponse),
      gameBroadcastNotice(other.gameBroadcastNotice),
      otherTeleLogin(other.otherTeleLogin),
      gameReadyNotice(other.gameReadyNotice),
      cardChangeNotice(other.cardChangeNotice),
      giftResponse(other.giftResponse),
      serviceErrorNotice(other.serviceErrorNotice),
      backLoginNotice(other.backLoginNotice) {}

// Runs before the queue member is destroyed, so a socket thread in addResponse either finishes
// first or finds `live` null. After OnDestroy this second Detach finds nothing left to do.
SocketEventHandle::~SocketEventHandle() {
    Detach();
}

engine::Ref<SocketEventHandle> SocketEventHandle::getInstance() {
    return instance;
}

void SocketEventHandle::Awake() {
    if (instance && instance.get() != this) return;  // the first dispatcher stays the one in use
    instance = this;
    std::lock_guard<std::mutex> guard(Lock());
    live = this;
}

// The identity test matters when a second dispatcher is destroyed: it must not clear the reference
// to the one in use.
void SocketEventHandle::OnDestroy() {
    if (instance.get() == this) instance.reset();
    Detach();
}

// Takes the lock itself, so it must be called without it. Responses still waiting are dropped, not
// dispatched.
void SocketEventHandle::Detach() {
    std::lock_guard<std::mutex> guard(Lock());
    if (live == this) live = nullptr;
    callBackResponseList.clear();
    isDisconnet_ = false;
}

// The null test and the push share one lock hold, so the dispatcher cannot detach between them.
void SocketEventHandle::addResponse(ClientResponse response) {
    std::lock_guard<std::mutex> guard(Lock());
    if (!live) return;
    live->callBackResponseList.push_back(std::move(response));
}

void SocketEventHandle::noticeDisConect() {
    std::lock_guard<std::mutex> guard(Lock());
    if (live) live->isDisconnet_ = true;
}

size_t SocketEventHandle::PendingCount() const {
    std::lock_guard<std::mutex> guard(Lock());
    return callBackResponseList.size();
}

bool SocketEventHandle::isDisconnet() const {
    std::lock_guard<std::mutex> guard(Lock());
    return isDisconnet_;
}

void SocketEventHandle::FixedUpdate() {
    // One response at a time, each taken under the lock, so that handlers may
    // queue more and socket threads may add meanwhile. What arrives during
    // the drain is taken in the same step, up to what was there at its start
    // plus a bound, so a server cannot hold the frame forever.
    size_t budget = PendingCount() + 4096;
    // With 3 responses waiting at the start, at most 4099 are dispatched in this step; the rest
    // stay queued, in order, for the next one.
    while (budget-- > 0) {
        ClientResponse response;
        {
            std::lock_guard<std::mutex> guard(Lock());
            if (callBackResponseList.empty()) break;
            response = std::move(callBackResponseList.front());
            callBackResponseList.pop_front();
        }
        // The lock is released by now. A handler that calls addResponse or PendingCount takes it
        // again and would deadlock if it were still held here.
        dispatchHandle(response);
    }
    // Reading and clearing the flag in one lock hold merges several notices into a single
    // callback, while a notice set during that callback is kept for the next step. Coming after
    // the drain, it lets responses already queued be handled first, within the budget.
    bool notice = false;
    {
        std::lock_guard<std::mutex> guard(Lock());
        notice = isDisconnet_;
        isDisconnet_ = false;
    }
    if (notice && disConnetNotice) Guarded("disConnetNotice", disConnetNotice);
}

// Returns the address of the member, so a non-null result may still point to an empty callback
// that nobody has set. CLOSE_RESPONSE has no case because dispatchHandle deals with it before
// routing.
ServerCallBackEvent* SocketEventHandle::Route(int headCode) {
    switch (headCode) {
        case APIS::LOGIN_RESPONSE: return &LoginCallBack;
        case APIS::JOIN_ROOM_RESPONSE: return &JoinRoomCallBack;
        case APIS::CREATEROOM_RESPONSE: return &CreateRoomCallBack;
        case APIS::STARTGAME_RESPONSE_NOTICE: return &StartGameNotice;
        case APIS::OUT_ROOM_RESPONSE: return &outRoomCallback;
        case APIS::OFFLINE_NOTICE: return &offlineNotice;
        case APIS::MicInput_Response: return &micInputNotice;
        case APIS::MessageBox_Notice: return &messageBoxNotice;
        case APIS::DISSOLIVE_ROOM_RESPONSE: return &dissoliveRoomResponse;
        case APIS::BACK_LOGIN_RESPONSE: return &RoomBackResponse;
        case APIS::RETURN_ONLINE_RESPONSE: return &returnGameResponse;
        case APIS::ONLINE_NOTICE: return &onlineNotice;
        case APIS::ZHANJI_REPORTER_REPONSE: return &zhanjiResponse;
        case APIS::ZHANJI_DETAIL_REPORTER_REPONSE: return &zhanjiDetailResponse;
        case APIS::GAME_BACK_PLAY_RESPONSE: return &gameBackPlayResponse;
        case APIS::HOST_UPDATEDRAW_RESPONSE: return &hostUpdateDrawResponse;
        case APIS::RETURN_INFO_RESPONSE: return &btnActionShow;
        case APIS::CHUPAI_RESPONSE: return &putOutCardCallBack;
        case APIS::PICKCARD_RESPONSE: return &pickCardCallBack;
        case APIS::PENGPAI_RESPONSE: return &PengCardCallBack;
        case APIS::GANGPAI_RESPONSE: return &GangCardCallBack;
        case APIS::HUPAI_RESPONSE: return &HupaiCallBack;
        case APIS::OTHER_PICKCARD_RESPONSE_NOTICE: return &otherPickCardCallBack;
        case APIS::Game_FollowBander_Notice: return &gameFollowBanderNotice;
        case APIS::HUPAIALL_RESPONSE: return &FinalGameOverCallBack;
        case APIS::JOIN_ROOM_NOICE: return &otherUserJointRoomCallBack;
        case APIS::OTHER_GANGPAI_NOICE: return &gangCardNotice;
        case APIS::CONTACT_INFO_RESPONSE: return &contactInfoResponse;
        case APIS::GAME_BROADCAST: return &gameBroadcastNotice;
        case APIS::OTHER_TELE_LOGIN: return &otherTeleLogin;
        case APIS::PrepareGame_MSG_RESPONSE: return &gameReadyNotice;
        case APIS::CARD_CHANGE: return &cardChangeNotice;
        case APIS::PRIZE_RESPONSE: return &giftResponse;
        case APIS::ERROR_RESPONSE: return &serviceErrorNotice;
        default: return nullptr;
    }
}

// A close message shuts the socket and raises no callback. A response with an unrouted code or an
// unset callback is dropped without a log entry.
void SocketEventHandle::dispatchHandle(const ClientResponse& response) {
    if (response.headCode == APIS::CLOSE_RESPONSE) {
        CustomSocket::getInstance().closeSocket();
        return;
    }
    ServerCallBackEvent* callback = Route(response.headCode);
    if (callback && *callback) Guarded("a server callback", [&] { (*callback)(response); });
}
