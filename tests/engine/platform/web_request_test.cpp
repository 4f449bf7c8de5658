// GET requests against a server on the loopback interface only.
#include "engine/platform/web_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/coroutine.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

// Serves two fixed pages from a thread of its own. Once the constructor returns, the port is known
// and the server is running, so a test can send a request straight away.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello from loopback", "text/plain");
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Holds the reply back for 150 ms. StepUntil sleeps 5 ms a step, so a waiting test
            // runs a good number of frames before the body arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            res.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts, so port_ is set when Url reads it. The system
        // picks a free port, which lets test runs share a machine.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Without this wait, a request or the destructor's stop could come before the listen loop
        // has begun.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // The stop makes listen_after_bind return; the join would block without it.
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A loopback port that is bound but not listening: connections are refused.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free port, which getsockname then reads back into addr.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // The descriptor stays open for the object's whole life, which keeps the port taken and still
    // without a listener.
    ~RefusingPort() { ::close(fd_); }
    [[nodiscard]] int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Records what a coroutine saw, so the test can look at it from outside. A frame of -1 means that
// point has not been reached.
class Fetcher : public Behaviour {
public:
    std::string url;
    std::string got;
    std::string error;
    int resumedAtFrame = -1;
    int startedAtFrame = -1;
    Coroutine Fetch() {
        startedAtFrame = Time::frameCount();
        auto req = WebRequest::Get(url, 5.0f);
        co_await req;
        resumedAtFrame = Time::frameCount();
        got = req->text();
        error = req->error();
    }
};

// Steps frames (with real time passing) until `done` or about five seconds.
template <class F>
void StepUntil(testing::TestWorld& world, F done) {
    // Tests done before each step and gives up silently, so callers must check the outcome
    // themselves.
    for (int i = 0; i < 1000 && !done(); ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(WebRequest, ACoroutineAwaitsTheBodyOnTheMainThread) {
    LoopbackServer server;
    testing::TestWorld world;
    auto* f = world.Create("F")->AddComponent<Fetcher>();
    f->url = server.Url("/slow");
    world.Step();
    f->StartCoroutine(f->Fetch());
    EXPECT_EQ(f->resumedAtFrame, -1);  // the request does not block the frame
    StepUntil(world, [&] { return f->resumedAtFrame >= 0; });
    // Strictly greater: the coroutine has to come back in a later frame than the one it started
    // in.
    EXPECT_GT(f->resumedAtFrame, f->startedAtFrame);
    EXPECT_EQ(f->got, "late");
    EXPECT_EQ(f->error, "");
}

TEST(WebRequest, SuccessGivesBodyStatusAndCompletedCallback) {
    LoopbackServer server;
    testing::TestWorld world;
    auto req = WebRequest::Get(server.Url("/hello"));
    int calls = 0;
    req->completed = [&](AsyncOperation& op) {
        ++calls;
        EXPECT_EQ(&op, req.get());
    };
    EXPECT_FALSE(req->isDone());  // only a frame (or Poll) finishes it
    StepUntil(world, [&] { return req->isDone(); });
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->text(), "hello from loopback");
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_TRUE(req->error().empty());
    EXPECT_FALSE(req->isError());
    EXPECT_FLOAT_EQ(req->progress(), 1.0f);
    // Three more frames would expose a callback that fires again after completion.
    world.Step(3);
    EXPECT_EQ(calls, 1);
}

TEST(WebRequest, FailuresGiveAnEmptyBodyAndAnError) {
    LoopbackServer server;
    RefusingPort refusing;
    struct Case {
        std::string url;
        long status;
    };
    // Status 0 stands for no HTTP reply: a refused connection, a scheme other than HTTP, no
    // scheme, or no host. The 404 does get a reply, yet still counts as an error with an empty
    // text.
    const Case cases[] = {
        {server.Url("/missing"), 404},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/x", 0},
        {"ftp://127.0.0.1/x", 0},
        {"127.0.0.1/x", 0},
        {"http:///x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = WebRequest::Get(c.url, 5.0f);
        ASSERT_TRUE(req->WaitForCompletion(10.0f));
        EXPECT_TRUE(req->isError());
        EXPECT_FALSE(req->error().empty());
        EXPECT_EQ(req->text(), "");
        EXPECT_EQ(req->responseCode(), c.status);
    }
}

TEST(WebRequest, ARequestDroppedBeforeItEndsIsHarmless) {
    LoopbackServer server;
    {
        testing::TestWorld world;
        auto req = WebRequest::Get(server.Url("/slow"));
        world.Step();
    }  // request and engine gone while the worker still waits for the reply
    // Outlasts the 150 ms handler, so a crash caused by the late reply would happen inside this
    // test.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    SUCCEED();
}

}  // namespace
}  // namespace engine
