/*
 * Runs the socket client against a real server on the loopback interface and checks which frames
 * it delivers and when it reports a close. The server side is a lambda per test that writes
 * frames, cut frames or bad heads. The client receives on its own while the test goes on, so
 * results are gathered in a Received object and awaited with a time limit, not read straight after
 * a call. Port, tick length and frame cap are taken from APIS, so a test sets them before it
 * connects. A close counts as reported when CloseSocketCallBack runs, and many tests check that
 * this happens exactly once or not at all.
 */
#include "net/custom_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "loopback_server.h"
#include "net/apis.h"
#include "net/request_catalogue.h"
#include "net_test_support.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

// got and log are members, so they outlive a client declared inside a test, whose handlers write
// to them.
class CustomSocketTest : public ::testing::Test {
protected:
    ScopedNetSettings settings;
    Received got;
    engine::log::Capture log;

    // Call it before connecting, or the first frames could arrive with no handler to record them.
    void Attach(CustomSocket& client) {
        client.ResiveSocketCallBack.Add([this](int code, const std::string& m) { got.Add(code, m); });
        client.CloseSocketCallBack.Add([this] { got.Close(); });
    }
    void ConnectTo(CustomSocket& client, const LoopbackServer& server) {
        APIS::socketPort = server.port();
        client.Connect();
        // Connect returns before the connection stands, hence the wait. On failure the ASSERT
        // leaves just this helper; the test itself goes on.
        ASSERT_TRUE(WaitFor([&] { return client.isConnected.load(); })) << "no connection";
    }
};

// The stream of frames every chunking test sends, and what must arrive.
struct Script {
    Bytes stream;
    std::vector<std::pair<int, std::string>> want;
    explicit Script(int frames, unsigned seed) {
        // The fixed seed makes the same stream on each run, so a failure can be repeated.
        std::mt19937 rng(seed);
        for (int i = 0; i < frames; ++i) {
            // Texts are 0 to 29 letters long, and 0 to 1999 in each ninth frame, so that some
            // frames span many chunks while others share one.
            std::string msg = "{\"n\":" + std::to_string(i) + ",\"t\":\"" +
                              std::string(rng() % (i % 9 == 0 ? 2000 : 30), static_cast<char>('a' + i % 26)) + "\"}";
            // Frames 6, 19, 32 and so on carry flag 0. They go into the stream but not into want,
            // because the client has to read past them without delivering them.
            const uint8_t flag = i % 13 == 6 ? 0 : 1;
            Bytes f = Frame(1000 + i, msg, 0, flag);
            stream.insert(stream.end(), f.begin(), f.end());
            if (flag == 1) want.emplace_back(1000 + i, msg);
        }
    }
};

TEST_F(CustomSocketTest, FramesWholeJoinedAndInRandomChunksArriveOnceInOrder) {
    // 100 000 random chunks of one long stream, each written by its own send
    // with no delay: the client's reads see joins and splits everywhere.
    APIS::socketTraceFrames = false;
    Script script(4000, 7);
    LoopbackServer server([&](int fd, int) {
        std::mt19937 rng(99);
        const Bytes& s = script.stream;
        const size_t chunks = 100000;
        size_t pos = 0;
        for (size_t i = 0; i < chunks && pos < s.size(); ++i) {
            size_t left = chunks - i;
            size_t avg = (s.size() - pos) / left;
            // The chunk sizes adapt to what is left: with 1000 bytes and 100 chunks to go, the
            // average is 10 and the next chunk has 1 to 21 bytes. The last chunk takes the whole
            // rest, so the stream is sent in full however the draws fall.
            size_t n = i + 1 == chunks ? s.size() - pos : std::min(s.size() - pos, 1 + rng() % (2 * avg + 1));
            if (!SendAll(fd, s.data() + pos, n)) return;
            pos += n;
        }
        // Stays until the client hangs up, so that the server does not end the connection while
        // frames are still being read.
        WaitPeerClose(fd, 20000);
    });
    CustomSocket client;
    Attach(client);
    ConnectTo(client, server);
    ASSERT_TRUE(got.Wait([&](size_t n, int) { return n >= script.want.size(); }, 60000));
    // The wait ends as soon as enough frames have come; this pause gives a surplus one time to
    // arrive and fail the comparison.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(got.Items(), script.want);
    EXPECT_FALSE(client.isWait());
    // Counts the bytes of the undelivered frames too, so it has to equal the whole stream.
    EXPECT_EQ(client.totalBytesRead(), static_cast<long long>(script.stream.size()));
    client.closeSocketWithOutCallBack();
}

TEST_F(CustomSocketTest, FramesSplitAtEveryBytePositionAreDeliveredByTheReadThatCompletesThem) {
    // Three frames (one not for delivery); for every cut the server sends the
    // bytes before it, waits until the client has read exactly those, then
    // sends the rest: the reads split the stream exactly there.
    Bytes a = Frame(2, "first"), b = Frame(9, "skip me", 0, 0), c = Frame(4, "second");
    Bytes s = a;
    s.insert(s.end(), b.begin(), b.end());
    s.insert(s.end(), c.begin(), c.end());
    const std::vector<std::pair<int, std::string>> want = {{2, "first"}, {4, "second"}};
    // The server's lambda needs the client, which is created after the server; the pointer is set
    // before the connection is made, and ready holds the handler back until then.
    CustomSocket* clientPtr = nullptr;
    std::atomic<bool> ready{false};
    LoopbackServer server(
        [&](int fd, int) {
            WaitFor([&] { return ready.load(); });
            long long sent = 0;
            // Each cut sends the whole stream once in two parts. Waiting for the read total in
            // between keeps the two parts from being joined in one read; sent runs on over all
            // cuts, as the client's total does.
            for (size_t cut = 1; cut < s.size(); ++cut) {
                if (!SendAll(fd, s.data(), cut)) return;
                sent += static_cast<long long>(cut);
                if (!WaitFor([&] { return clientPtr->totalBytesRead() == sent; })) return;
                if (!SendAll(fd, s.data() + cut, s.size() - cut)) return;
                sent += static_cast<long long>(s.size() - cut);
                if (!WaitFor([&] { return clientPtr->totalBytesRead() == sent; })) return;
            }
            WaitPeerClose(fd);
        },
        1);
    CustomSocket client;
    clientPtr = &client;
    Attach(client);
    ConnectTo(client, server);
    ready = true;
    // A stream of n bytes has n - 1 inner cuts, and each pass delivers two of its three frames.
    const size_t expected = (s.size() - 1) * want.size();
    ASSERT_TRUE(got.Wait([&](size_t n, int) { return n >= expected; }, 60000)) << got.Count() << " of " << expected;
    auto items = got.Items();
    ASSERT_EQ(items.size(), expected);
    for (size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(items[i], want[i % 2]) << "at " << i;
    EXPECT_EQ(got.Closes(), 0);
    EXPECT_TRUE(client.isConnected);
    client.closeSocketWithOutCallBack();
}

TEST_F(CustomSocketTest, WatchdogClosesASilentConnectionAfterFifteenTicks) {
    // 15 ticks of 20 ms make 300 ms instead of a long real wait. The lower bound of 14 ticks
    // leaves one tick of slack.
    APIS::watchdogTickMs = 20;
    LoopbackServer server([&](int fd, int) { WaitPeerClose(fd, 10000); });
    CustomSocket client;
    Attach(client);
    const auto start = Clock::now();
    ConnectTo(client, server);
    EXPECT_TRUE(client.hasStartTimer);
    ASSERT_TRUE(got.Wait([](size_t, int closes) { return closes > 0; }, 10000));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(waited, 14 * 20) << "closed before 15 ticks";
    EXPECT_FALSE(client.isConnected);
    EXPECT_FALSE(client.HasClient());
    EXPECT_EQ(client.disConnectCount, 0);
    // Five more ticks, in which a watchdog still running could report a second close.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(got.Closes(), 1) << "closed once";
}

TEST_F(CustomSocketTest, FrameHeadsKeepTheWatchdogBackAndEveryConnectionIsWatched) {
    APIS::watchdogTickMs = 20;
    std::atomic<bool> talk{true};
    LoopbackServer server(
        [&](int fd, int index) {
            // First connection: a frame every 5 ticks while `talk`, then silence.
            while (index == 0 && talk) {
                // An empty message is enough: it is the arrival of a frame's head that restarts
                // the count.
                if (!SendAll(fd, Frame(49, ""))) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            WaitPeerClose(fd, 10000);
        },
        2);
    CustomSocket client;
    Attach(client);
    ConnectTo(client, server);
    // 35 ticks are more than twice the limit of 15, so without the resets the connection would be
    // closed by now. The frames come about 5 ticks apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // 35 ticks
    EXPECT_EQ(got.Closes(), 0) << "frame heads reset the count";
    EXPECT_GE(got.Count(), 3u);
    // Ends the first handler's loop; from here the silence must bring the close.
    talk = false;
    ASSERT_TRUE(got.Wait([](size_t, int closes) { return closes == 1; }, 10000));
    // A second connection is watched as well.
    ConnectTo(client, server);
    EXPECT_TRUE(client.hasStartTimer);
    ASSERT_TRUE(got.Wait([](size_t, int closes) { return closes == 2; }, 10000));
}

TEST_F(CustomSocketTest, ServerClosingMidFrameReleasesTheClientWithoutTheCallback) {
    const Bytes whole = Frame(2, "done"), cut = Frame(4, "never complete");
    LoopbackServer server(
        [&](int fd, int index) {
            if (index == 0) {
                SendAll(fd, whole);
                SendAll(fd, cut.data(), cut.size() / 2);
                // Gives the client time to read the whole frame and the half one before the
                // connection ends.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ::shutdown(fd, SHUT_RDWR);
                return;
            }
            SendAll(fd, Frame(16, "again"));
            WaitPeerClose(fd);
        },
        2);
    CustomSocket client;
    Attach(client);
    ConnectTo(client, server);
    ASSERT_TRUE(WaitFor([&] { return !client.HasClient(); }));
    EXPECT_TRUE(log.Contains("客户端被动断开"));
    EXPECT_FALSE(client.isConnected);
    // The half frame must be dropped, not delivered short.
    EXPECT_EQ(got.Items(), (std::vector<std::pair<int, std::string>>{{2, "done"}}));
    EXPECT_EQ(got.Closes(), 0) << "a server close raises no callback";
    // Connect starts on a fresh socket with fresh reassembly state.
    ConnectTo(client, server);
    ASSERT_TRUE(got.Wait([](size_t n, int) { return n == 2; }));
    EXPECT_EQ(got.Items().back(), (std::pair<int, std::string>{16, "again"}));
    // Closing from the client's side through this method must not raise the callback either.
    client.closeSocketWithOutCallBack();
    EXPECT_EQ(got.Closes(), 0);
}

TEST_F(CustomSocketTest, HostileLengthsCloseTheConnectionWithTheCallback) {
    // The cap is 1048576 bytes, and one of the cases announces a single byte more.
    APIS::maxFrameLength = 1 << 20;
    struct Case {
        const char* what;
        Bytes head;
    };
    // Each head announces a frame length and a message length. The last case shows that the
    // message has to leave room for the rest of its frame: 84 of 100 bytes is already too much.
    const Case cases[] = {
        {"negative length", Head(-2, 0)},
        {"zero length", Head(0, 0)},
        {"length 16", Head(16, 0)},
        {"largest int", Head(0x7fffffff, 0)},
        {"just above the cap", Head((1 << 20) + 1, 0)},
        {"negative message length", Head(100, -1)},
        {"message longer than its frame", Head(100, 84)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so that the frame and the close counted below belong to this head
        // alone.
        Received mine;
        std::atomic<bool> peerClosed{false};
        LoopbackServer server([&](int fd, int) {
            // A valid frame, the hostile head, then a flood the client must not keep.
            SendAll(fd, Frame(2, "ok"));
            SendAll(fd, c.head);
            Bytes junk(64 * 1024, 0x5A);
            // Up to 64 blocks of 64 KiB, 4 MiB in all. SendAll fails once the client has closed,
            // which ends the loop early.
            for (int i = 0; i < 64 && SendAll(fd, junk); ++i) {
            }
            peerClosed = WaitPeerClose(fd);
        });
        CustomSocket client;
        client.ResiveSocketCallBack.Add([&](int code, const std::string& m) { mine.Add(code, m); });
        client.CloseSocketCallBack.Add([&] { mine.Close(); });
        APIS::socketPort = server.port();
        client.Connect();
        ASSERT_TRUE(mine.Wait([](size_t, int closes) { return closes > 0; }));
        EXPECT_EQ(mine.Items(), (std::vector<std::pair<int, std::string>>{{2, "ok"}}));
        EXPECT_FALSE(client.isConnected);
        EXPECT_FALSE(client.HasClient());
        // At most one block's worth may be left over out of the 4 MiB sent.
        EXPECT_LE(client.pendingBytes(), 64u * 1024) << "nothing collected for the hostile frame";
        // peerClosed is written by the server's handler, so the server is stopped before the flag
        // is read.
        server.Stop();
        EXPECT_TRUE(peerClosed);
        EXPECT_EQ(mine.Closes(), 1);
    }
    EXPECT_EQ(log.Count("connection closed"), std::size(cases));
}

TEST_F(CustomSocketTest, WritesReachTheServerAndFailuresCloseWithTheCallback) {
    Bytes heartbeat, request;
    std::atomic<bool> served{false};
    LoopbackServer server([&](int fd, int) {
        // The sizes have to match what the client writes, 9 bytes of heartbeat and 17 of request;
        // with larger ones the handler would wait for bytes that never come.
        RecvExact(fd, heartbeat, 9);
        RecvExact(fd, request, 17);
        ::shutdown(fd, SHUT_RDWR);
        served = true;
    });
    CustomSocket client;
    Attach(client);
    EXPECT_EQ(client.headBytes, (Bytes{1, 0, 0, 0, 4, 0, 0, 0, 0x30}));
    ConnectTo(client, server);
    EXPECT_TRUE(client.sendHeadData());
    GaveUpRequest gaveUp;
    client.sendMsg(gaveUp);
    ASSERT_TRUE(WaitFor([&] { return served.load(); }));
    // The two buffers are plain vectors filled by the handler, so they are compared after the
    // server has stopped.
    server.Stop();
    EXPECT_EQ(heartbeat, client.headBytes);
    EXPECT_EQ(request, gaveUp.ToBytes());
    // The server has gone: the client is released without a callback; a
    // send then reports the lost connection with the callback, once.
    ASSERT_TRUE(WaitFor([&] { return !client.HasClient(); }));
    EXPECT_EQ(got.Closes(), 0);
    client.SendData(client.headBytes);
    EXPECT_TRUE(log.Contains("服务器断开连接"));
    EXPECT_EQ(got.Closes(), 1);
    // The loss has been reported already; closing again must not report it a second time.
    client.closeSocket();
    EXPECT_EQ(got.Closes(), 1);
    // Unlike SendData, the heartbeat tells its caller of the failure by returning false, and it
    // logs it.
    EXPECT_FALSE(client.sendHeadData());
    EXPECT_TRUE(log.Contains("send head data"));
}

TEST_F(CustomSocketTest, ConnectFailuresCloseWithTheCallback) {
    CustomSocket client;
    Attach(client);
    // Beginning fails (no such port): the tip, the error flag, the callback.
    APIS::socketPort = 70000;
    client.Connect();
    EXPECT_TRUE(client.isConnectErro);
    EXPECT_FALSE(client.isConnectBusy);
    EXPECT_EQ(got.Closes(), 1);
    // Finishing fails (nothing listens): logged, closed with the callback.
    int freePort = 0;
    {
        // Opened just to learn a port number that was free; the server is gone at the end of the
        // block, so nothing listens there.
        LoopbackServer gone([](int, int) {}, 0, 1);
        freePort = gone.port();
    }
    APIS::socketPort = freePort;
    client.Connect();
    // The error flag is cleared by the new attempt and stays clear, since beginning works this
    // time. The failure comes later, which is why the callback is awaited.
    EXPECT_FALSE(client.isConnectErro);
    ASSERT_TRUE(got.Wait([](size_t, int closes) { return closes == 2; }));
    EXPECT_FALSE(client.isConnectBusy);
    EXPECT_FALSE(client.isConnected);
    EXPECT_FALSE(client.HasClient());
}

TEST_F(CustomSocketTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    LoopbackServer server([&](int fd, int) {
        SendAll(fd, Frame(2, "a"));
        SendAll(fd, Frame(3, "b"));
        WaitPeerClose(fd);
    });
    CustomSocket client;
    // Added first, so it throws before the second handler has had its turn. Both frames must still
    // reach that one, and the connection must stay up.
    client.ResiveSocketCallBack.Add([](int, const std::string&) { throw std::runtime_error("handler broke"); });
    auto second = client.ResiveSocketCallBack.Add([&](int code, const std::string& m) { got.Add(code, m); });
    ConnectTo(client, server);
    ASSERT_TRUE(got.Wait([](size_t n, int) { return n == 2; }));
    EXPECT_TRUE(log.Contains("handler broke"));
    EXPECT_TRUE(client.isConnected);
    client.ResiveSocketCallBack.Remove(second);
    client.closeSocketWithOutCallBack();
}

TEST_F(CustomSocketTest, ClosesRacingFromEveryThreadReportOnce) {
    // The watchdog, a receive handler, the caller and a second thread all
    // close while the server floods and the caller writes.
    APIS::watchdogTickMs = 1;
    APIS::socketTraceFrames = false;
    for (int round = 0; round < 20; ++round) {
        Received mine;
        LoopbackServer server([&](int fd, int) {
            Bytes f = Frame(5, std::string(100, 'x'));
            for (int i = 0; i < 2000 && SendAll(fd, f); ++i) {
            }
            WaitPeerClose(fd, 2000);
        });
        CustomSocket client;
        client.CloseSocketCallBack.Add([&] { mine.Close(); });
        std::atomic<int> frames{0};
        client.ResiveSocketCallBack.Add([&](int, const std::string&) {
            // The frame that triggers the close moves from 50 to 69 over the rounds, which varies
            // the order in which the closers meet.
            if (++frames == 50 + round) client.closeSocket();
        });
        APIS::socketPort = server.port();
        client.Connect();
        // The connection may already have been closed again by the time it is polled, so a
        // reported close counts as well.
        ASSERT_TRUE(WaitFor([&] { return client.isConnected.load() || mine.Closes() > 0; }));
        std::thread other([&] {
            // Also stops waiting when another closer was faster and the client has been released.
            WaitFor([&] { return frames.load() > 20 || !client.HasClient(); }, 2000);
            client.closeSocket();
        });
        // Keeps writing while frames come in, so that a send can run into a close made elsewhere.
        for (int i = 0; i < 200 && frames.load() < 30; ++i)
            client.SendData(client.headBytes);
        client.closeSocket();
        // Both closing calls, here and in the other thread, have returned after the join; whoever
        // won the race, the count has to be one.
        other.join();
        EXPECT_EQ(mine.Closes(), 1) << "round " << round;
        EXPECT_FALSE(client.HasClient());
    }
}

// The bytes arrive with the highest first: FF FF FF FE is -2. Reading reverses the caller's array,
// leaving FE FF FF FF, so the same array must not be read twice. For the short, 01 02 gives
// 0x0102, which is 258.
TEST(CustomSocketStatic, BigEndianReadsReverseInPlace) {
    std::array<uint8_t, 4> i{0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(CustomSocket::ReadInt(i), -2);
    EXPECT_EQ(i, (std::array<uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    std::array<uint8_t, 2> s{0x01, 0x02};
    EXPECT_EQ(CustomSocket::ReadShort(s), 0x0102);
}

}  // namespace
