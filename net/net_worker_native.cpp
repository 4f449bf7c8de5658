// Built unless the build has no TCP (see net_worker_none.cpp).
#ifndef LIFESPAN_NO_TCP
#include <sys/socket.h>

#include <asio.hpp>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "net/net_worker.h"

// Thread rules of this file. Every call on a socket object is made under the
// stream's `lock`: the worker starts reads there, the caller writes there,
// and whoever closes closes there. A write may block for as long as the peer
// does not read, so `Close` first shuts the descriptor down without the lock
// (that makes a blocked send or a pending read return) and only then takes
// the lock to close. Closers are serialised by `closeLock`, so the
// descriptor cannot be closed and its number reused between the two steps.

struct NetWorker::Impl {
    asio::io_context io;
    // Without this guard io.run() would return as soon as nothing was pending, and the thread
    // would end before the first connect.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::thread thread;

    Impl() {
        thread = std::thread([this] {
            // run() returns normally after Stop, which ends the thread. After an exception it may
            // simply be called again, and the handlers still queued are then run.
            for (;;) {
                try {
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    // Handlers catch their own failures; this keeps the
                    // worker alive should one slip through.
                    engine::log::Error("net worker: a completion failed: {}", e.what());
                }
            }
        });
    }
    ~Impl() { Stop(); }
    void Stop() {
        work.reset();
        io.stop();
        // A thread cannot join itself, so a call from a completion only tells the loop to end; a
        // later call from another thread does the join.
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }
};

struct TcpStream::Impl {
    explicit Impl(asio::io_context& context) : io(context), socket(context) {}

    // Borrowed from the worker, which must outlive the stream.
    asio::io_context& io;
    std::mutex lock;
    std::mutex closeLock;
    asio::ip::tcp::socket socket;
    // A copy of the socket's descriptor that Close can read without `lock`, which a blocked write
    // may be holding. It is -1 when there is none.
    std::atomic<int> fd{-1};
    std::atomic<bool> open{false};
    // Goes from false to true once and never back: a closed stream cannot be connected again.
    std::atomic<bool> closed{false};

    std::string Resolve(const std::string& host, int port, asio::ip::tcp::endpoint& out) {
        // The range is checked first because the cast to unsigned short below would wrap, turning
        // 65536 into 0.
        if (port <= 0 || port > 65535) return "port " + std::to_string(port) + " out of range";
        std::error_code ec;
        asio::ip::address address = asio::ip::make_address(host, ec);
        if (ec) {
            // Only a host that is not a numeric address gets here. The lookup blocks the calling
            // thread, and the first result is used.
            asio::ip::tcp::resolver resolver(io);
            auto results = resolver.resolve(host, std::to_string(port), ec);
            if (ec || results.empty()) return "cannot resolve '" + host + "': " + ec.message();
            out = *results.begin();
            return {};
        }
        out = asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port));
        return {};
    }

    // Under `lock`.
    std::string OpenLocked(const asio::ip::tcp::endpoint& endpoint, bool noDelay) {
        if (closed) return "stream closed";
        std::error_code ec;
        socket.open(endpoint.protocol(), ec);
        if (ec) return ec.message();
        if (noDelay) socket.set_option(asio::ip::tcp::no_delay(true), ec);
        // Published before connecting starts, so that Close can also shut down a connection still
        // being made.
        fd = socket.native_handle();
        return {};
    }
};

TcpStream::TcpStream(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpStream::~TcpStream() {
    Close();
}

std::string TcpStream::BeginConnect(const std::string& host, int port, bool noDelay, ConnectDone done) {
    asio::ip::tcp::endpoint endpoint;
    // Resolved before `lock` is taken, so a slow name lookup does not hold up Close.
    if (std::string error = impl_->Resolve(host, port, endpoint); !error.empty()) return error;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (std::string error = impl_->OpenLocked(endpoint, noDelay); !error.empty()) return error;
    // The handler holds `impl`, which keeps the socket alive even if the TcpStream is destroyed
    // while the connect is pending.
    impl_->socket.async_connect(endpoint, [impl = impl_, done = std::move(done)](const std::error_code& ec) {
        bool opened = false;
        {
            // Under the lock, so that a Close that has begun is never undone.
            std::lock_guard<std::mutex> lock(impl->lock);
            if (!ec && !impl->closed) impl->open = opened = true;
        }
        // Called after the lock is released, because `done` may start a read or a write and both
        // take this non-recursive mutex.
        done(ec ? ec.message() : opened ? std::string() : std::string("stream closed"));
    });
    return {};
}

// Takes the same steps as BeginConnect, Resolve and then OpenLocked, but leaves TCP_NODELAY off
// and connects on the caller's thread, holding `lock` until the connect returns.
std::string TcpStream::ConnectBlocking(const std::string& host, int port) {
    asio::ip::tcp::endpoint endpoint;
    if (std::string error = impl_->Resolve(host, port, endpoint); !error.empty()) return error;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (std::string error = impl_->OpenLocked(endpoint, false); !error.empty()) return error;
    std::error_code ec;
    impl_->socket.connect(endpoint, ec);
    if (ec) return ec.message();
    impl_->open = true;
    return {};
}

std::string TcpStream::BeginRead(uint8_t* buffer, size_t size, ReadDone done) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->closed || !impl_->open) return "stream not connected";
    // `size` must be above 0, since a read of no bytes completes with n = 0 and would look like a
    // closed peer. Closing the stream completes a pending read with an error, so `done` can run
    // after the TcpStream is gone and must not rely on it.
    impl_->socket.async_read_some(asio::buffer(buffer, size),
                                  [done = std::move(done)](const std::error_code& ec, size_t n) {
                                      if (ec == asio::error::eof)
                                          done({}, 0);
                                      else if (ec)
                                          done(ec.message(), 0);
                                      else
                                          done({}, n);
                                  });
    return {};
}

std::string TcpStream::Write(const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->closed || !impl_->open) return "stream not connected";
    std::error_code ec;
    // Loops until all bytes are sent or an error occurs. The lock is held throughout, so writes
    // from several threads never mix their bytes; BeginRead and Available wait meanwhile.
    asio::write(impl_->socket, asio::buffer(data, size), ec);
    return ec ? ec.message() : std::string();
}

size_t TcpStream::Available() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->closed || !impl_->open) return 0;
    std::error_code ec;
    size_t n = impl_->socket.available(ec);
    return ec ? 0 : n;
}

void TcpStream::Close() {
    std::lock_guard<std::mutex> closing(impl_->closeLock);
    // A second closer waits on closeLock for the first to finish and then returns here.
    if (impl_->closed.exchange(true)) return;
    impl_->open = false;
    if (int fd = impl_->fd.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
    std::lock_guard<std::mutex> guard(impl_->lock);
    std::error_code ec;
    impl_->socket.close(ec);
    impl_->fd = -1;
}

bool TcpStream::IsOpen() const {
    return impl_->open;
}

// Each pending wait holds a shared pointer to this object, so it outlives its RepeatingTimer until
// the last wait has completed.
struct RepeatingTimer::Impl : std::enable_shared_from_this<RepeatingTimer::Impl> {
    explicit Impl(asio::io_context& io) : timer(io) {}

    std::mutex lock;
    asio::steady_timer timer;
    // Raised by each Start and Stop. Cancelling cannot recall a completion that is already queued:
    // one armed as generation 1 finds 2 here after Stop and returns without ticking.
    unsigned long long generation = 0;
    int intervalMs = 0;
    std::function<void()> tick;

    // Under `lock`.
    void Arm(unsigned long long gen) {
        timer.expires_after(std::chrono::milliseconds(intervalMs));
        timer.async_wait([self = shared_from_this(), gen](const std::error_code& ec) { self->Fire(gen, ec); });
    }
    void Fire(unsigned long long gen, const std::error_code& ec) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (ec || gen != generation) return;
            // Copied because the tick runs without the lock and may itself call Start, which
            // replaces `tick`.
            fn = tick;
            // Armed before the tick runs, so a Stop or Start made inside the tick also cancels
            // this next wait. Arming afterwards would start the timer again after such a Stop.
            Arm(gen);
        }
        if (fn) fn();
    }
};

RepeatingTimer::RepeatingTimer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

RepeatingTimer::~RepeatingTimer() {
    Stop();
}

void RepeatingTimer::Start(int intervalMs, std::function<void()> tick) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    ++impl_->generation;
    impl_->timer.cancel();
    // An interval of 0 or less becomes 1 ms, so that the timer does not fire without pause.
    impl_->intervalMs = intervalMs > 0 ? intervalMs : 1;
    impl_->tick = std::move(tick);
    impl_->Arm(impl_->generation);
}

void RepeatingTimer::Stop() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    ++impl_->generation;
    impl_->timer.cancel();
}

NetWorker::NetWorker() : impl_(std::make_unique<Impl>()) {}

NetWorker::~NetWorker() = default;

std::unique_ptr<NetWorker> NetWorker::Create() {
    // The constructor is private, so std::make_unique could not call it; NewStream and NewTimer
    // use plain `new` for the same reason.
    return std::unique_ptr<NetWorker>(new NetWorker());
}

const char* NetWorker::UnavailableReason() {
    return "";
}

std::shared_ptr<TcpStream> NetWorker::NewStream() {
    return std::shared_ptr<TcpStream>(new TcpStream(std::make_shared<TcpStream::Impl>(impl_->io)));
}

std::unique_ptr<RepeatingTimer> NetWorker::NewTimer() {
    return std::unique_ptr<RepeatingTimer>(new RepeatingTimer(std::make_shared<RepeatingTimer::Impl>(impl_->io)));
}

void NetWorker::Post(int delayMs, std::function<void()> fn) {
    if (delayMs <= 0) {
        // Queued even when called on the worker thread, so `fn` never runs inside Post.
        asio::post(impl_->io, std::move(fn));
        return;
    }
    auto timer = std::make_shared<asio::steady_timer>(impl_->io, std::chrono::milliseconds(delayMs));
    // The handler owns the timer; if the last reference went away when Post returned, the wait
    // would be cancelled and `fn` would not run.
    timer->async_wait([timer, fn = std::move(fn)](const std::error_code& ec) {
        if (!ec) fn();
    });
}

void NetWorker::Stop() {
    impl_->Stop();
}

bool NetWorker::OnWorkerThread() const {
    // After Stop has joined the thread its id is empty, so this is false for every caller.
    return std::this_thread::get_id() == impl_->thread.get_id();
}

#endif  // LIFESPAN_NO_TCP
