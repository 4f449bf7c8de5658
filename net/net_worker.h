#pragma once
// The network clients' one seam to the socket layer: a worker thread that
// runs connects, reads and timers, and the TCP streams and timers it owns.
// Asio serves it on desktop builds (net_worker_native.cpp); the page build links
// net_worker_web.cpp, whose `Create` gives none, and the clients
// then report that TCP is not available.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class NetWorker;

/// One TCP connection. Connect and read complete on the worker thread;
/// `Write` blocks on the caller's thread; `Close` may come from any thread,
/// any number of times, also while a write blocks or a read is pending.
class TcpStream {
public:
    /// error is empty on success.
    using ConnectDone = std::function<void(const std::string& error)>;
    /// n is 0 with an empty error when the peer closed the stream.
    using ReadDone = std::function<void(const std::string& error, size_t n)>;

    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    /// Begins connecting to a numeric or named host. Returns the error of
    /// beginning (an unknown host, no socket) or an empty string.
    std::string BeginConnect(const std::string& host, int port, bool noDelay, ConnectDone done);
    /// Connects at once, blocking the caller; returns the error or an empty string.
    std::string ConnectBlocking(const std::string& host, int port);
    /// Begins one read of up to `size` bytes into `buffer`, which must live until `done`.
    std::string BeginRead(uint8_t* buffer, size_t size, ReadDone done);
    /// Writes every byte; returns the error or an empty string.
    std::string Write(const uint8_t* data, size_t size);
    /// Bytes received and not yet read.
    [[nodiscard]] size_t Available();
    void Close();
    [[nodiscard]] bool IsOpen() const;

    struct Impl;

private:
    friend class NetWorker;
    explicit TcpStream(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

/// A repeating timer on the worker thread. `Start` (again) restarts the
/// period; `Stop` is idempotent; the tick never runs after `Stop` returns
/// on the worker thread, and at most once more when stopped from another.
class RepeatingTimer {
public:
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    void Start(int intervalMs, std::function<void()> tick);
    void Stop();

    struct Impl;

private:
    friend class NetWorker;
    explicit RepeatingTimer(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

class NetWorker {
public:
    /// A worker with its thread running; none when this build has no TCP.
    static std::unique_ptr<NetWorker> Create();
    /// Why `Create` gives none in this build (empty when it does not).
    static const char* UnavailableReason();

    ~NetWorker();
    NetWorker(const NetWorker&) = delete;
    NetWorker& operator=(const NetWorker&) = delete;

    std::shared_ptr<TcpStream> NewStream();
    std::unique_ptr<RepeatingTimer> NewTimer();
    /// Runs `fn` on the worker thread after `delayMs`.
    void Post(int delayMs, std::function<void()> fn);
    /// True on the worker thread.
    [[nodiscard]] bool OnWorkerThread() const;
    /// Stops the thread (after the completion running now) and joins it;
    /// streams and timers may then be destroyed before the worker itself.
    void Stop();

    struct Impl;

private:
    NetWorker();
    std::unique_ptr<Impl> impl_;
};
