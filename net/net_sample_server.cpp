/*
 * Runs a loopback TCP server, with one accepting thread and one thread per connection, and an HTTP
 * server on a thread of its own. Start opens both listeners on the caller's thread, so that a port
 * in use is reported by its return value. Accept then gives each new socket to Serve, which reads
 * a frame, builds the reply with Answer and sends it, until the peer closes, a frame is malformed
 * or `stopping` is set. Stop joins the threads before it closes their descriptors. When
 * LIFESPAN_NO_TCP is defined, the class keeps its interface but Start fails.
 */
#include "net/net_sample_server.h"

#ifndef LIFESPAN_NO_TCP
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "net/apis.h"
#include "net/frame_decoder.h"

// Every thread here polls with a short time-out and checks `stopping`, so
// Stop never waits longer than that; sockets are only closed after their
// thread has been joined.

namespace {

constexpr int kPollMs = 50;
// A request longer than this is not one of the catalogue's.
constexpr int32_t kMaxRequest = 64 * 1024;

void PutBigEndian(std::string& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        o.push_back(static_cast<char>(v >> s));
}

std::string Response(int32_t code, const std::string& message) {
    std::string o(1, '\x01');
    // The length counts the whole frame: 1 type byte, this length and three more 4-byte numbers
    // make 17, so a 2-byte message gives 19. In requests the length counts only what follows the
    // 5-byte head.
    PutBigEndian(o, static_cast<uint32_t>(17 + message.size()));
    PutBigEndian(o, static_cast<uint32_t>(code));
    PutBigEndian(o, 0);
    PutBigEndian(o, static_cast<uint32_t>(message.size()));
    return o + message;
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Quotes and backslashes get a backslash before them; control characters are dropped, not
        // escaped. The unsigned cast below keeps bytes from 0x80 up, which a signed char would
        // make negative, so UTF-8 text passes through.
        if (c == '"' || c == '\\') out.push_back('\\');
        if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

struct NetSampleServer::Impl {
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};
    std::atomic<int> connections{0};
    int listenFd = -1;
    int gamePort = 0;
    int timePort = 0;
    std::string error;
    std::thread acceptor;
    // Guards `sessions` and `roomId`. `fds` is written by the acceptor and read by Stop only after
    // the acceptor has been joined.
    std::mutex lock;
    std::vector<std::thread> sessions;
    std::vector<int> fds;
    httplib::Server http;
    std::thread httpThread;
    int roomId = 1000;

    bool Listen(int port) {
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listenFd < 0) return Fail("no socket");
        int one = 1;
        ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 8) != 0)
            return Fail("cannot listen on 127.0.0.1:" + std::to_string(port));
        // Asks for the port really bound, since with port 0 the system picks one.
        socklen_t len = sizeof addr;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
        gamePort = ntohs(addr.sin_port);
        return true;
    }
    bool Fail(std::string why) {
        error = std::move(why);
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
        return false;
    }

    void Accept() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            // Waiting in poll and not in accept lets the loop look at `stopping` again after at
            // most kPollMs when nobody connects.
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            // Sends small response frames at once instead of holding them back to be merged with
            // later data.
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            ++connections;
            std::lock_guard<std::mutex> guard(lock);
            fds.push_back(fd);
            sessions.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Reads exactly n bytes; false on close, error or stop.
    bool Read(int fd, uint8_t* out, size_t n) {
        size_t got = 0;
        while (got < n) {
            if (stopping) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            // May return fewer bytes than asked for, because TCP keeps no frame boundaries; the
            // loop collects the rest.
            ssize_t r = ::recv(fd, out + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }
    static bool Send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
            // SIGPIPE would by default end the process.
            ssize_t w = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (w <= 0) return false;
            sent += static_cast<size_t>(w);
        }
        return true;
    }

    void Serve(int fd) {
        bool silent = false;
        for (;;) {
            uint8_t head[5];
            if (!Read(fd, head, 5)) return;
            const int32_t len = ReadBigEndian32(head + 1);
            // The body needs at least its 4-byte code. The bounds are checked before the
            // allocation, so a negative or huge length never sizes the vector.
            if (len < 4 || len > kMaxRequest) return;  // not a request frame: hang up
            std::vector<uint8_t> body(static_cast<size_t>(len));
            if (!Read(fd, body.data(), body.size())) return;
            const int32_t code = ReadBigEndian32(body.data());
            std::string content;
            // A request for "hi" has length 8: 4 for the code, 2 for the content length and 2 for
            // the text. If the content length does not fit in the body, the content stays empty
            // and the code is still answered.
            if (len >= 6) {
                const int16_t n = ReadBigEndian16(body.data() + 4);
                if (n > 0 && 6 + n <= len) content.assign(reinterpret_cast<const char*>(body.data() + 6), n);
            }
            if (content == "silent") silent = true;
            // Frames are still read, so the connection stays open, but from the "silent" request
            // on none is answered.
            if (silent) continue;
            if (!Send(fd, Answer(code, content))) return;
        }
    }

    std::string Answer(int32_t code, const std::string& content) {
        switch (code) {
            case APIS::head:
                return Response(APIS::headRESPONSE, "");
            case APIS::LOGIN_REQUEST:
                return Response(APIS::LOGIN_RESPONSE, "{\"login\":\"ok\",\"user\":" + JsonText(content) + "}");
            case APIS::CREATEROOM_REQUEST: {
                // Sessions run in parallel; the lock gives each room its own number, starting at
                // 1001.
                std::lock_guard<std::mutex> guard(lock);
                return Response(APIS::CREATEROOM_RESPONSE, "{\"room\":" + std::to_string(++roomId) + "}");
            }
            case APIS::JOIN_ROOM_REQUEST:
                return Response(APIS::JOIN_ROOM_RESPONSE, "{\"joined\":" + JsonText(content) + "}") +
                       Response(APIS::JOIN_ROOM_NOICE, "{\"players\":2}");
            default:
                return Response(APIS::ERROR_RESPONSE, "{\"error\":\"no such request " + std::to_string(code) + "\"}");
        }
    }

    bool StartTime(int port) {
        http.Get("/time", [](const httplib::Request&, httplib::Response& res) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char text[32];
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
            res.set_content(text, "text/plain");
        });
        // Binding happens here and only the serving loop moves to the thread, so a failure can
        // still be returned. Fail then also closes the game listener, and neither port is left
        // half started.
        timePort = port == 0 ? http.bind_to_any_port("127.0.0.1") : (http.bind_to_port("127.0.0.1", port) ? port : -1);
        if (timePort <= 0) return Fail("cannot listen on 127.0.0.1:" + std::to_string(port) + " for the time service");
        httpThread = std::thread([this] { http.listen_after_bind(); });
        return true;
    }
};

NetSampleServer::NetSampleServer() : impl_(std::make_unique<Impl>()) {}

NetSampleServer::~NetSampleServer() {
    Stop();
}

bool NetSampleServer::Start(int gamePort, int timePort) {
    if (impl_->running) return true;
    impl_->stopping = false;
    impl_->error.clear();
    if (!impl_->Listen(gamePort)) return false;
    if (!impl_->StartTime(timePort)) return false;
    impl_->acceptor = std::thread([this] { impl_->Accept(); });
    // Set only once everything runs. After a failed Start it is still false, and Stop does
    // nothing.
    impl_->running = true;
    return true;
}

void NetSampleServer::Stop() {
    // The exchange lets one caller do the shutdown; a second call returns at once.
    if (!impl_->running.exchange(false)) return;
    impl_->stopping = true;
    impl_->http.stop();
    if (impl_->httpThread.joinable()) impl_->httpThread.join();
    if (impl_->acceptor.joinable()) impl_->acceptor.join();
    std::vector<std::thread> sessions;
    {
        // The acceptor has ended, so no session can be added any more. The threads are moved out
        // and joined without the lock, because a session answering a create-room request takes it,
        // and joining under the lock could deadlock.
        std::lock_guard<std::mutex> guard(impl_->lock);
        sessions.swap(impl_->sessions);
    }
    for (auto& s : sessions)
        s.join();
    // Closing earlier could let the system reuse a number that a session thread was still reading
    // from.
    for (int fd : impl_->fds)
        ::close(fd);
    impl_->fds.clear();
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
}

#else  // LIFESPAN_NO_TCP: a build without sockets has no sample server either.

struct NetSampleServer::Impl {
    bool running = false;
    std::string error = "TCP is not available in this build";
    int gamePort = 0, timePort = 0, connections = 0;
};

NetSampleServer::NetSampleServer() : impl_(std::make_unique<Impl>()) {}
NetSampleServer::~NetSampleServer() = default;
bool NetSampleServer::Start(int, int) {
    return false;
}
void NetSampleServer::Stop() {}

#endif  // LIFESPAN_NO_TCP

// The accessors from here on serve both forms of Impl, which use the same field names.
bool NetSampleServer::running() const {
    return impl_->running;
}
int NetSampleServer::gamePort() const {
    return impl_->gamePort;
}
int NetSampleServer::timePort() const {
    return impl_->timePort;
}
const std::string& NetSampleServer::error() const {
    return impl_->error;
}
int NetSampleServer::connections() const {
    return impl_->connections;
}
