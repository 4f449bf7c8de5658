#pragma once
// A TCP server on 127.0.0.1 for the network tests, on plain POSIX sockets (so
// that it shares nothing with the client under test). It listens on a free
// port, runs `script` on its own thread for each accepted connection (up to
// `maxConnections`), and stops by itself: accepts give up after a time-out,
// and the destructor shuts every socket down and joins.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

class LoopbackServer {
public:
    using Script = std::function<void(int fd, int index)>;

    explicit LoopbackServer(Script script, int maxConnections = 1, int acceptTimeoutMs = 10000)
        : script_(std::move(script)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0)
            throw std::runtime_error("loopback server: cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this, maxConnections, acceptTimeoutMs] {
            for (int i = 0; i < maxConnections && !stop_; ++i) {
                pollfd p{listen_, POLLIN, 0};
                if (::poll(&p, 1, acceptTimeoutMs) <= 0 || stop_) break;
                int fd = ::accept(listen_, nullptr, nullptr);
                if (fd < 0) break;
                int yes = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    fds_.push_back(fd);
                }
                ++accepted_;
                sessions_.emplace_back([this, fd, i] { script_(fd, i); });
            }
        });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] int accepted() const { return accepted_; }
    /// Set when the server is stopping: scripts that wait should give up.
    [[nodiscard]] bool stopping() const { return stop_; }

    void Stop() {
        if (stop_.exchange(true)) return;
        ::shutdown(listen_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& s : sessions_)
            if (s.joinable()) s.join();
        for (int fd : fds_) ::close(fd);
        ::close(listen_);
    }

private:
    Script script_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::mutex lock_;
    std::vector<int> fds_;
    std::thread acceptor_;
    std::vector<std::thread> sessions_;
};

inline bool SendAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
inline bool SendAll(int fd, const Bytes& b) {
    return SendAll(fd, b.data(), b.size());
}

/// Reads exactly n bytes (false on close, error or time-out).
inline bool RecvExact(int fd, Bytes& out, size_t n, int timeoutMs = 5000) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

/// Waits until the peer closes (recv gives 0 or an error) or the time-out.
inline bool WaitPeerClose(int fd, int timeoutMs = 5000) {
    uint8_t sink[4096];
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) < 0) return true;
        if (p.revents == 0) continue;
        if (::recv(fd, sink, sizeof sink, 0) <= 0) return true;
    }
    return false;
}

inline void PutBigEndian(Bytes& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        o.push_back(static_cast<uint8_t>(v >> s));
}

/// A response frame: flag, L, head code, word, m, payload, padding up to L.
inline Bytes Frame(int32_t code, const std::string& message, int32_t word = 0, uint8_t flag = 1,
                   int32_t extraPadding = 0) {
    Bytes o{flag};
    const auto length = static_cast<uint32_t>(17 + message.size() + static_cast<size_t>(extraPadding));
    PutBigEndian(o, length);
    PutBigEndian(o, static_cast<uint32_t>(code));
    PutBigEndian(o, static_cast<uint32_t>(word));
    PutBigEndian(o, static_cast<uint32_t>(message.size()));
    o.insert(o.end(), message.begin(), message.end());
    o.insert(o.end(), static_cast<size_t>(extraPadding), uint8_t{0xEE});
    return o;
}

/// A frame head with the given length and message-length fields (for hostile frames).
inline Bytes Head(int32_t length, int32_t m, int32_t code = 7, uint8_t flag = 1) {
    Bytes o{flag};
    PutBigEndian(o, static_cast<uint32_t>(length));
    PutBigEndian(o, static_cast<uint32_t>(code));
    PutBigEndian(o, 0);
    PutBigEndian(o, static_cast<uint32_t>(m));
    return o;
}

/// Polls `done` until it holds or `timeoutMs` passes.
template <class F>
bool WaitFor(F&& done, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace nettest
