/*
 * Plays one client session against an in-process sample server: connect, send requests, read the
 * answers from a thread-safe record, ask for silence, then fetch the time over HTTP. The ports are
 * read from the server after Start, so it has to run before the client connects. The callbacks
 * fill the record while the test waits on it.
 */
#include "net/net_sample_server.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/web_request.h"
#include "loopback_server.h"
#include "net/apis.h"
#include "net/custom_socket.h"
#include "net/get_net_time.h"
#include "net/request_catalogue.h"
#include "net_test_support.h"

namespace {

using namespace nettest;

TEST(NetSampleServer, AnswersRequestsGoesSilentOnAskAndTellsTheTime) {
    ScopedNetSettings settings;
    APIS::watchdogTickMs = 20;
    NetSampleServer server;
    ASSERT_TRUE(server.Start(0, 0)) << server.error();
    CustomSocket client;
    Received got;
    client.ResiveSocketCallBack.Add([&](int code, const std::string& m) { got.Add(code, m); });
    client.CloseSocketCallBack.Add([&] { got.Close(); });
    APIS::socketPort = server.gamePort();
    client.Connect();
    ASSERT_TRUE(WaitFor([&] { return client.isConnected.load(); }));
    LoginRequest login("ann");
    client.sendMsg(login);
    JoinRoomRequest join("7");
    client.sendMsg(join);
    EXPECT_TRUE(client.sendHeadData());
    GaveUpRequest unknown;
    client.sendMsg(unknown);
    // Four sends give five answers, because joining a room yields both a response and a notice.
    // The last one is the error for GaveUpRequest, whose head code is 1048597.
    ASSERT_TRUE(got.Wait([](size_t n, int) { return n == 5; }));
    const std::vector<std::pair<int, std::string>> want = {
        {APIS::LOGIN_RESPONSE, "{\"login\":\"ok\",\"user\":\"ann\"}"},
        {APIS::JOIN_ROOM_RESPONSE, "{\"joined\":\"7\"}"},
        {APIS::JOIN_ROOM_NOICE, "{\"players\":2}"},
        {APIS::headRESPONSE, ""},
        {APIS::ERROR_RESPONSE, "{\"error\":\"no such request 1048597\"}"},
    };
    EXPECT_EQ(got.Items(), want);
    OutRoomRequest silent("silent");
    client.sendMsg(silent);
    EXPECT_TRUE(client.sendHeadData());
    // A successful send says nothing about an answer, so the test waits for the close and then
    // checks the count is still five.
    ASSERT_TRUE(got.Wait([](size_t, int closes) { return closes == 1; }));
    EXPECT_EQ(got.Count(), 5u) << "nothing answered after going silent";

    auto request = engine::WebRequest::Get("http://127.0.0.1:" + std::to_string(server.timePort()) + "/time");
    ASSERT_TRUE(request->WaitForCompletion(10.0f));
    EXPECT_TRUE(GetNetTime::ParseTime(request->text()).has_value()) << request->text();
    server.Stop();
}

}  // namespace
