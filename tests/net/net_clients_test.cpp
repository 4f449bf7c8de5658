/*
 * Runs ChatSocket and CustomSocket11 over real loopback connections against scripted servers. A
 * script writes raw bytes on its own thread, the client turns them into responses queued on
 * SocketEventHandle, and world.Step dispatches those to callbacks that append to seen. A test
 * therefore sets the port in APIS before the client connects, and steps the world before it looks
 * at seen. Failures are observed through the captured log, the queue's length and the client's
 * connection state.
 */
#include "net/chat_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "loopback_server.h"
#include "net/apis.h"
#include "net/chat_request.h"
#include "net/client_request.h"
#include "net/custom_socket11.h"
#include "net/request_catalogue.h"
#include "net/socket_event_handle.h"
#include "net_test_support.h"

namespace {

using namespace nettest;
using engine::testing::TestWorld;

// A chat frame: flag, L, head code, number, voice length, voice.
Bytes ChatFrame(int32_t code, int32_t number, const Bytes& voice, uint8_t flag = 1) {
    Bytes o{flag};
    // L counts the whole frame, flag and itself included: 1 + 4 + 4 + 4 + 4 = 17 bytes of head, so
    // four voice bytes give 21.
    PutBigEndian(o, static_cast<uint32_t>(17 + voice.size()));
    PutBigEndian(o, static_cast<uint32_t>(code));
    PutBigEndian(o, static_cast<uint32_t>(number));
    PutBigEndian(o, static_cast<uint32_t>(voice.size()));
    o.insert(o.end(), voice.begin(), voice.end());
    return o;
}

class NetClientsTest : public ::testing::Test {
protected:
    ScopedNetSettings settings;
    TestWorld world;
    engine::log::Capture log;
    SocketEventHandle* handle = nullptr;
    std::vector<ClientResponse> seen;

    void SetUp() override {
        handle = world.Create("SocketEventHandle")->AddComponent<SocketEventHandle>();
        // Both callbacks fill the same vector, which keeps the order of dispatch across the two
        // kinds of response.
        handle->micInputNotice = [this](const ClientResponse& r) { seen.push_back(r); };
        handle->LoginCallBack = [this](const ClientResponse& r) { seen.push_back(r); };
    }
    // Steps frames until `n` responses were dispatched (or a time-out).
    bool StepUntil(size_t n, int timeoutMs = 5000) {
        return WaitFor(
            [&] {
                // The condition itself advances the world, since waiting alone would dispatch
                // nothing. It accepts more than n responses, so a test that needs an exact count
                // checks the size afterwards.
                world.Step();
                return seen.size() >= n;
            },
            timeoutMs);
    }
    // Every tip queued on the dispatcher (tips are not routed to a callback).
    size_t TipsPending() const { return handle->PendingCount(); }
};

TEST_F(NetClientsTest, ChatFramesJoinedAndSplitAreQueuedOnceEachInOrder) {
    const Bytes voiceA = {1, 2, 3, 250}, voiceB(3000, 0x42);
    Bytes stream = ChatFrame(APIS::MicInput_Response, 42, voiceA);
    Bytes second = ChatFrame(APIS::MicInput_Response, -7, voiceB);
    Bytes skipped = ChatFrame(APIS::MicInput_Response, 1, {9}, 0);
    stream.insert(stream.end(), skipped.begin(), skipped.end());
    stream.insert(stream.end(), second.begin(), second.end());
    // Declared before the server, like the stream, so both outlive the script thread that the
    // server's destructor joins.
    std::atomic<bool> go{false};
    LoopbackServer server([&](int fd, int) {
        WaitFor([&] { return go.load(); });
        // Joined: the first frames and half the last in one write, the rest later.
        const size_t cut = stream.size() - 1000;
        // The frames take 21, 18 and 3017 bytes, so the cut falls at 2056: two whole frames and
        // 2017 bytes of the third. The pause makes it likely that the client reads this part on
        // its own.
        SendAll(fd, stream.data(), cut);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SendAll(fd, stream.data() + cut, stream.size() - cut);
        WaitPeerClose(fd);
    });
    ChatSocket chat;
    // Set after the client is constructed, so Connect has to be what picks up the port.
    APIS::chatSocketPort = server.port();
    chat.Connect();
    ASSERT_TRUE(WaitFor([&] { return chat.IsConnected(); }));
    go = true;
    ASSERT_TRUE(StepUntil(2));
    // Extra frames give a duplicate or the flag-0 frame the chance to show up before the count is
    // checked.
    world.Step(3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, "42");
    EXPECT_EQ(seen[0].bytes, voiceA);
    EXPECT_EQ(seen[0].status, 0);
    EXPECT_EQ(seen[1].message, "-7");
    EXPECT_EQ(seen[1].bytes, voiceB);
    EXPECT_TRUE(log.Contains("聊天服务器已经连接!"));
    chat.closeSocket();
}

TEST_F(NetClientsTest, ChatSendWithoutAClientConnectsAndDropsTheRequest) {
    std::vector<Bytes> received;
    std::atomic<bool> served{false};
    LoopbackServer server([&](int fd, int) {
        Bytes b;
        // Only the second request arrives: the first started the connection.
        if (RecvExact(fd, b, 17)) received.push_back(b);
        served = true;
        WaitPeerClose(fd);
    });
    APIS::chatSocketPort = server.port();
    ChatSocket chat;
    LoginChatRequest first(5), second(6);
    chat.sendMsg(first);
    EXPECT_TRUE(chat.HasClient());
    ASSERT_TRUE(WaitFor([&] { return chat.IsConnected(); }));
    chat.sendMsg(second);
    ASSERT_TRUE(WaitFor([&] { return served.load(); }));
    // Joins the script thread, so nothing else touches received from here on.
    server.Stop();
    ASSERT_EQ(received.size(), 1u);
    // The requests differ in their number, 5 against 6, so this also shows which of them arrived.
    EXPECT_EQ(received[0], second.ToBytes());
}

TEST_F(NetClientsTest, ChatServerCloseQueuesTheTipAndHostileFramesClose) {
    LoopbackServer server(
        [&](int fd, int index) {
            if (index == 0) {
                ::shutdown(fd, SHUT_RDWR);
                return;
            }
            // Only a head is sent, with a length of 2147483647, so the client has to refuse it
            // without waiting for a payload.
            SendAll(fd, Head(0x7fffffff, 0, APIS::MicInput_Response));
            WaitPeerClose(fd);
        },
        2);
    APIS::chatSocketPort = server.port();
    ChatSocket chat;
    chat.Connect();
    // Nothing has stepped the world yet, so the tip is still queued and can be counted.
    ASSERT_TRUE(WaitFor([&] { return TipsPending() == 1; }));
    EXPECT_FALSE(chat.HasClient());
    chat.Connect();
    ASSERT_TRUE(WaitFor([&] { return log.Contains("ChatSocket: frame length"); }));
    // Waited for separately, because the log line may appear before the client is dropped.
    ASSERT_TRUE(WaitFor([&] { return !chat.HasClient(); }));
    world.Step();
    EXPECT_TRUE(seen.empty());
}

TEST_F(NetClientsTest, ChatConnectRetriesABoundedNumberOfTimes) {
    APIS::chatSocketPort = 0;  // beginning fails every time
    ChatSocket chat;
    chat.Connect();
    ASSERT_TRUE(WaitFor([&] { return !chat.HasClient(); }, 10000));
    // The log text below fixes the limit at 5, so changing kConnectTries means changing that text
    // too.
    EXPECT_EQ(chat.connectTries(), ChatSocket::kConnectTries);
    EXPECT_TRUE(log.Contains("after 5 tries"));
}

TEST_F(NetClientsTest, SimpleClientReadsOneFramePerReceive) {
    Bytes request;
    std::atomic<bool> sent{false};
    LoopbackServer server([&](int fd, int) {
        RecvExact(fd, request, 14);
        Bytes f{1};
        PutBigEndian(f, 99);  // length: read and not used
        PutBigEndian(f, APIS::LOGIN_RESPONSE);
        PutBigEndian(f, 3);
        const std::string msg = "登录";
        // The message length is two bytes here, high byte first: the text is six bytes in UTF-8,
        // giving 0 and 6.
        f.push_back(0);
        f.push_back(static_cast<uint8_t>(msg.size()));
        f.insert(f.end(), msg.begin(), msg.end());
        SendAll(fd, f);
        // This client takes one frame per receive, so the pause keeps the next write from arriving
        // together with this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A hostile message length closes the client.
        Bytes bad{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0x7f, 0xff};
        // The last two bytes announce 0x7fff = 32767 message bytes, and none follow.
        SendAll(fd, bad);
        sent = true;
        WaitPeerClose(fd);
    });
    APIS::simpleSocketPort = server.port();
    // The constructor connects, so the port has to be set before this line.
    CustomSocket11 simple;
    ASSERT_TRUE(simple.IsConnected());
    LoginRequest login("abc");
    simple.sendMsg(login);
    ASSERT_TRUE(StepUntil(1));
    // The script replies only after reading the request, so once a response was seen the request
    // is complete.
    EXPECT_EQ(request, login.ToBytes());
    EXPECT_EQ(seen[0].headCode, APIS::LOGIN_RESPONSE);
    EXPECT_EQ(seen[0].status, 3);
    EXPECT_EQ(seen[0].message, "登录");
    ASSERT_TRUE(WaitFor([&] { return !simple.IsConnected(); }));
    EXPECT_TRUE(log.Contains("socket exception"));
    // One more frame shows that the refused message queued no response.
    world.Step();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(NetClientsTest, SimpleClientWithoutAServerExistsUnconnected) {
    int freePort = 0;
    {
        // Allows no connections and serves only to obtain a free port; leaving the scope closes
        // the listener, so a connection to that port is refused.
        LoopbackServer gone([](int, int) {}, 0, 1);
        freePort = gone.port();
    }
    APIS::simpleSocketPort = freePort;
    CustomSocket11 simple;
    EXPECT_FALSE(simple.IsConnected());
    EXPECT_TRUE(log.Contains("SocketException  == "));
    LoginRequest login("ignored");
    simple.sendMsg(login);  // nothing, no crash
    simple.closeSocket();
}

}  // namespace
