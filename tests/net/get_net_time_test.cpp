/*
 * Checks GetNetTime on two levels: text splitting on literal strings, and whole requests against
 * an HTTP server that the fixture runs on its own thread and a free loopback port. For a request,
 * a component is created in a TestWorld, pointed at that server and stepped until it reports that
 * it is done. The reply is built from the fixture's answer and status, so a test sets those before
 * it asks.
 */
#include "net/get_net_time.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "loopback_server.h"
#include "net_test_support.h"

namespace {

using engine::testing::TestWorld;
using Six = std::array<int, 6>;

Six Fields(const GetNetTime& t) {
    return {t.year, t.mouth, t.day, t.hour, t.min, t.sec};
}

TEST(GetNetTimeSplit, ReadsSixNumbersOrNone) {
    struct Case {
        const char* text;
        bool ok;
        Six want;
    };
    // Leading zeros, a plus sign and white space around a number are accepted, and text after the
    // sixth number is ignored. 2147483648 is one more than a 32-bit int holds, so the whole text
    // is refused.
    const Case cases[] = {
        {"21-03-05 07:08:09", true, {21, 3, 5, 7, 8, 9}},
        {"2026-12-25 16:04:05\n", true, {2026, 12, 25, 16, 4, 5}},
        {"21|03|05|07|08|09|extra", true, {21, 3, 5, 7, 8, 9}},
        {"+21|+3|\t5\t|07\r|08|09", true, {21, 3, 5, 7, 8, 9}},
        {"-21|3|5|7|8|9", false, {}},  // "-" is a separator: the year is empty
        {"21-03-05  07:08:09", false, {}},  // two spaces: an empty hour
        {"21-03-05 07:08", false, {}},
        {"21-03-05 07:xx:09", false, {}},
        {"2147483648-1-1 0:0:0", false, {}},
        {"", false, {}},
        {"-", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::log::Capture log;
        GetNetTime t;
        // Each start value differs from the number a case would put in that field, so a partial
        // write shows.
        t.year = 1, t.mouth = 2, t.day = 3, t.hour = 4, t.min = 5, t.sec = 6;
        EXPECT_EQ(t.SplitTime(c.text), c.ok);
        EXPECT_EQ(Fields(t), (c.ok ? c.want : Six{1, 2, 3, 4, 5, 6})) << "all six fields or none";
        EXPECT_EQ(log.AtLeast(engine::log::Level::Warn).size(), c.ok ? 0u : 1u);
    }
    EXPECT_EQ(GetNetTime::ParseTime("+2147483647|0|0|0|0|0"), (Six{2147483647, 0, 0, 0, 0, 0}));
}

class GetNetTimeTest : public ::testing::Test {
protected:
    nettest::ScopedNetSettings settings;
    TestWorld world;
    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::string answer = "2026-12-25 16:04:05";
    int status = 200;

    void SetUp() override {
        // Runs on the server's thread and reads answer and status without a lock, so change them
        // only while no request is under way.
        server.Get("/time", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(answer, "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        ASSERT_TRUE(nettest::WaitFor([this] { return server.is_running(); }));
    }
    void TearDown() override {
        // stop() ends the listening loop; without it the join would wait forever.
        server.stop();
        serverThread.join();
    }
    GetNetTime* Ask(const std::string& path = "/time") {
        auto* t = world.Create("Clock")->AddComponent<GetNetTime>();
        // The URL must be in place before the first Step, which starts the request.
        t->timeURL = "http://127.0.0.1:" + std::to_string(port) + path;
        EXPECT_TRUE(nettest::WaitFor(
            [&] {
                world.Step();
                return t->isDone();
            },
            10000));
        return t;
    }
};

TEST_F(GetNetTimeTest, AsksTheServiceOnceOnTheFirstFrame) {
    GetNetTime* t = Ask();
    EXPECT_EQ(Fields(*t), (Six{2026, 12, 25, 16, 4, 5}));
    EXPECT_TRUE(t->error().empty());
    answer = "2030-01-01 00:00:00";
    world.Step(5);
    EXPECT_EQ(t->year, 2026) << "asked once";
}

TEST_F(GetNetTimeTest, FailuresLeaveTheFieldsAndAreLogged) {
    engine::log::Capture log;
    status = 503;
    GetNetTime* failed = Ask();
    EXPECT_EQ(Fields(*failed), Six{});
    EXPECT_FALSE(failed->error().empty());
    status = 200;
    // Only five numbers: the error has to name the missing one, the second.
    answer = "2026-12-25 16:04";
    GetNetTime* shortAnswer = Ask();
    EXPECT_EQ(Fields(*shortAnswer), Six{});
    EXPECT_NE(shortAnswer->error().find("second"), std::string::npos) << shortAnswer->error();
    EXPECT_EQ(log.Count("GetNetTime: "), 2u);
}

TEST(GetNetTimeDefaults, TheServiceIsOnThisMachine) {
    GetNetTime t;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(t.timeURL.rfind("http://127.0.0.1:", 0), 0u) << t.timeURL;
}

}  // namespace
