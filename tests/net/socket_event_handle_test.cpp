/*
 * Tests the dispatcher that takes responses from whichever thread and runs their handlers on the
 * main thread. Static calls put responses in the queue of the installed component, or mark the
 * connection as lost. A world step then drains the queue, picks a callback by head code and raises
 * the lost-connection notice. The component has to be installed before a response is added,
 * because without one the response is dropped.
 */
#include "net/socket_event_handle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/test_world.h"
#include "loopback_server.h"
#include "net/apis.h"
#include "net/custom_socket.h"
#include "net_test_support.h"

namespace {

using engine::testing::TestWorld;
using Member = ServerCallBackEvent SocketEventHandle::*;

// Pairs a head code with a pointer to the callback member that should receive it, so one loop can
// install a handler for every route.
struct Route {
    int code;
    Member callback;
};

// A route is identified by its index here, and the test sends the codes in this order. A new
// routed code needs an entry, or its dispatch goes unchecked.
const Route kRoutes[] = {
    {APIS::LOGIN_RESPONSE, &SocketEventHandle::LoginCallBack},
    {APIS::JOIN_ROOM_RESPONSE, &SocketEventHandle::JoinRoomCallBack},
    {APIS::CREATEROOM_RESPONSE, &SocketEventHandle::CreateRoomCallBack},
    {APIS::STARTGAME_RESPONSE_NOTICE, &SocketEventHandle::StartGameNotice},
    {APIS::OUT_ROOM_RESPONSE, &SocketEventHandle::outRoomCallback},
    {APIS::OFFLINE_NOTICE, &SocketEventHandle::offlineNotice},
    {APIS::MicInput_Response, &SocketEventHandle::micInputNotice},
    {APIS::MessageBox_Notice, &SocketEventHandle::messageBoxNotice},
    {APIS::DISSOLIVE_ROOM_RESPONSE, &SocketEventHandle::dissoliveRoomResponse},
    {APIS::BACK_LOGIN_RESPONSE, &SocketEventHandle::RoomBackResponse},
    {APIS::RETURN_ONLINE_RESPONSE, &SocketEventHandle::returnGameResponse},
    {APIS::ONLINE_NOTICE, &SocketEventHandle::onlineNotice},
    {APIS::ZHANJI_REPORTER_REPONSE, &SocketEventHandle::zhanjiResponse},
    {APIS::ZHANJI_DETAIL_REPORTER_REPONSE, &SocketEventHandle::zhanjiDetailResponse},
    {APIS::GAME_BACK_PLAY_RESPONSE, &SocketEventHandle::gameBackPlayResponse},
    {APIS::HOST_UPDATEDRAW_RESPONSE, &SocketEventHandle::hostUpdateDrawResponse},
    {APIS::RETURN_INFO_RESPONSE, &SocketEventHandle::btnActionShow},
    {APIS::CHUPAI_RESPONSE, &SocketEventHandle::putOutCardCallBack},
    {APIS::PICKCARD_RESPONSE, &SocketEventHandle::pickCardCallBack},
    {APIS::PENGPAI_RESPONSE, &SocketEventHandle::PengCardCallBack},
    {APIS::GANGPAI_RESPONSE, &SocketEventHandle::GangCardCallBack},
    {APIS::HUPAI_RESPONSE, &SocketEventHandle::HupaiCallBack},
    {APIS::OTHER_PICKCARD_RESPONSE_NOTICE, &SocketEventHandle::otherPickCardCallBack},
    {APIS::Game_FollowBander_Notice, &SocketEventHandle::gameFollowBanderNotice},
    {APIS::HUPAIALL_RESPONSE, &SocketEventHandle::FinalGameOverCallBack},
    {APIS::JOIN_ROOM_NOICE, &SocketEventHandle::otherUserJointRoomCallBack},
    {APIS::OTHER_GANGPAI_NOICE, &SocketEventHandle::gangCardNotice},
    {APIS::CONTACT_INFO_RESPONSE, &SocketEventHandle::contactInfoResponse},
    {APIS::GAME_BROADCAST, &SocketEventHandle::gameBroadcastNotice},
    {APIS::OTHER_TELE_LOGIN, &SocketEventHandle::otherTeleLogin},
    {APIS::PrepareGame_MSG_RESPONSE, &SocketEventHandle::gameReadyNotice},
    {APIS::CARD_CHANGE, &SocketEventHandle::cardChangeNotice},
    {APIS::PRIZE_RESPONSE, &SocketEventHandle::giftResponse},
    {APIS::ERROR_RESPONSE, &SocketEventHandle::serviceErrorNotice},
};

class SocketEventHandleTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each one starts with its own
    // world.
    TestWorld world;
    // Adding the component is enough to make it the current instance; the check confirms this
    // before a step has run.
    SocketEventHandle* Install() {
        auto* handle = world.Create("SocketEventHandle")->AddComponent<SocketEventHandle>();
        EXPECT_EQ(SocketEventHandle::getInstance().get(), handle);
        return handle;
    }
    static ClientResponse Response(int code, std::string message = {}) {
        ClientResponse r;
        r.headCode = code;
        r.message = std::move(message);
        return r;
    }
};

TEST_F(SocketEventHandleTest, ResponsesFromAnotherThreadAreDispatchedByHeadCodeOnThePhysicsStep) {
    auto* handle = Install();
    std::vector<std::pair<int, int>> calls;  // (route index, code received)
    const auto mainId = std::this_thread::get_id();
    int offMain = 0;
    // The index is captured by value because it changes with each pass, while the shared records
    // are captured by reference.
    for (size_t i = 0; i < std::size(kRoutes); ++i)
        handle->*(kRoutes[i].callback) = [&, i](const ClientResponse& r) {
            // The vector has no lock. That works because handlers are expected on the main thread
            // only, and offMain counts those that run elsewhere.
            calls.emplace_back(static_cast<int>(i), r.headCode);
            if (std::this_thread::get_id() != mainId) ++offMain;
        };
    // No code sent here should reach this callback. If one did, the extra entry would break the
    // count below.
    handle->backLoginNotice = [&](const ClientResponse&) { calls.emplace_back(-1, -1); };
    std::thread socketThread([] {
        // Unrouted codes (the tip, the heartbeat answer, an unknown one) are dropped.
        SocketEventHandle::addResponse(Response(APIS::TIP_MESSAGE, "tip"));
        for (const Route& r : kRoutes) {
            SocketEventHandle::addResponse(Response(r.code));
            SocketEventHandle::addResponse(Response(APIS::headRESPONSE));
        }
        SocketEventHandle::addResponse(Response(123456));
    });
    // Joining first means all responses are queued before the main thread looks at the dispatcher.
    socketThread.join();
    EXPECT_TRUE(calls.empty()) << "nothing runs before the physics step";
    // Unrouted responses are queued too and only dropped during the drain. The 34 routes each
    // bring one heartbeat answer, and with the tip and the unknown code that makes 70.
    EXPECT_EQ(handle->PendingCount(), 2 * std::size(kRoutes) + 2);
    world.Step();
    // This must stop the test on a mismatch, since the loop below uses positions in calls to index
    // kRoutes.
    ASSERT_EQ(calls.size(), std::size(kRoutes));
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], (std::pair<int, int>{static_cast<int>(i), kRoutes[i].code}));
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(handle->PendingCount(), 0u);
}

// Three responses are queued: the first handler throws, the second code has no handler, and the
// third must still arrive in the same step.
TEST_F(SocketEventHandleTest, CallbacksWithoutHandlersAndFailingOnesDoNotStopTheDrain) {
    auto* handle = Install();
    std::vector<std::string> seen;
    handle->LoginCallBack = [](const ClientResponse&) { throw std::runtime_error("login handler broke"); };
    handle->JoinRoomCallBack = [&](const ClientResponse& r) { seen.push_back(r.message); };
    SocketEventHandle::addResponse(Response(APIS::LOGIN_RESPONSE));
    SocketEventHandle::addResponse(Response(APIS::CREATEROOM_RESPONSE));  // no handler
    SocketEventHandle::addResponse(Response(APIS::JOIN_ROOM_RESPONSE, "joined"));
    world.Step();
    EXPECT_EQ(seen, std::vector<std::string>{"joined"});
}

TEST_F(SocketEventHandleTest, LostConnectionNoticeIsRaisedOnceOnTheNextStep) {
    auto* handle = Install();
    int notices = 0;
    handle->disConnetNotice = [&] { ++notices; };
    std::thread([] { SocketEventHandle::noticeDisConect(); }).join();
    // The call from the other thread only sets a flag; the handler waits for the next step, which
    // also clears the flag.
    EXPECT_TRUE(handle->isDisconnet());
    world.Step();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(handle->isDisconnet());
    world.Step(3);
    EXPECT_EQ(notices, 1);
    // A failed heartbeat sends the notice.
    CustomSocket client;
    // This client never connected, so the heartbeat cannot be sent. The call returns false and
    // raises the notice itself.
    EXPECT_FALSE(client.sendHeadData());
    world.Step();
    EXPECT_EQ(notices, 2);
}

TEST_F(SocketEventHandleTest, TipsAreQueuedUnderTheTipCodeAndDroppedWithoutADispatcher) {
    CustomSocket::showMessageTip("no dispatcher yet");
    auto* handle = Install();
    // The tip shown before the component existed was not kept for later delivery.
    EXPECT_EQ(handle->PendingCount(), 0u);
    CustomSocket::showMessageTip("服务器断开连接，请重新运行程序或稍后再试");
    EXPECT_EQ(handle->PendingCount(), 1u);
    // The tip code has no route, so the step removes the tip from the queue without calling a
    // handler.
    world.Step();
    EXPECT_EQ(handle->PendingCount(), 0u);
    world.engine().DestroyImmediate(handle->gameObject());
    EXPECT_FALSE(SocketEventHandle::getInstance());
    SocketEventHandle::addResponse(Response(APIS::LOGIN_RESPONSE));  // dropped, no crash
}

TEST_F(SocketEventHandleTest, CodeZeroClosesTheGameClientOnTheMainThread) {
    // Declared first so that it is destroyed last, putting the settings back after the server is
    // gone.
    nettest::ScopedNetSettings settings;
    nettest::LoopbackServer server([](int fd, int) { nettest::WaitPeerClose(fd); });
    auto* handle = Install();
    CustomSocket& client = CustomSocket::getInstance();
    std::atomic<int> closes{0};
    std::thread::id closedOn;
    auto id = client.CloseSocketCallBack.Add([&] {
        // The thread id is stored before the atomic counter goes up, so whoever reads 1 from the
        // counter also sees the id.
        closedOn = std::this_thread::get_id();
        ++closes;
    });
    APIS::socketPort = server.port();
    client.Connect();
    ASSERT_TRUE(nettest::WaitFor([&] { return client.isConnected.load(); }));
    SocketEventHandle::addResponse(Response(APIS::CLOSE_RESPONSE));
    // Queuing the code does not close the connection; that happens when the step handles it.
    EXPECT_TRUE(client.isConnected);
    world.Step();
    EXPECT_FALSE(client.isConnected);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closedOn, std::this_thread::get_id());
    // The client is a shared instance that outlives this test, and the handler refers to local
    // variables. Leaving it registered would let a later close write to variables that no longer
    // exist.
    client.CloseSocketCallBack.Remove(id);
    (void)handle;
}

}  // namespace
