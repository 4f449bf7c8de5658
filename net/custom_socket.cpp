/*
 * Keeps one TCP connection at a time and turns its byte stream into callbacks. Connect stores a
 * new Connection and begins the attempt; its completion starts the first read and the watchdog. A
 * read completion feeds the decoder, which calls back into the Connection for frames, and then
 * begins the next read. The held pointer, guarded by lock_, decides who may close: whoever takes
 * it out under the lock shuts the stream. Writes run on the caller's thread with their own shared
 * copy of the pointer.
 */
#include "net/custom_socket.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "fx/debug_object.h"
#include "net/apis.h"
#include "net/client_request.h"
#include "net/client_response.h"
#include "net/frame_decoder.h"
#include "net/frame_text.h"
#include "net/net_worker.h"
#include "net/request_catalogue.h"
#include "net/socket_event_handle.h"
#include "net/state_object.h"

// One Connection per connect attempt. A closed connection is released at
// once, so the next Connect always starts on a fresh socket, and every
// completion checks that its connection is still the held one: a late read or
// watchdog tick of an old connection can never close a newer one.

struct CustomSocket::Connection : FrameDecoder::Listener {
    // Members are initialised in declaration order, so `stream` copies the pointer before `state`
    // moves it away.
    Connection(CustomSocket& owner, unsigned long long number, std::shared_ptr<TcpStream> s)
        : socket(owner),
          id(number),
          host(APIS::socketUrl),
          port(APIS::socketPort),
          tickMs(APIS::watchdogTickMs),
          stream(s),
          state(std::move(s)),
          decoder(APIS::maxFrameLength) {
        decoder.trace = APIS::socketTraceFrames;
    }

    CustomSocket& socket;
    const unsigned long long id;
    // The settings as they were at Connect (the worker never reads APIS).
    const std::string host;
    const int port;
    const int tickMs;
    std::shared_ptr<TcpStream> stream;
    StateObject state;
    FrameDecoder decoder;
    // Set once the connection has been taken out of connection_; completions and OnFrame read it
    // to stop working.
    std::atomic<bool> closed{false};

    // The receive handlers as they were when the current read began.
    MulticastCallback<int, const std::string&>::Snapshot handlers;
    // Reused for every message, so that small frames cost no allocation.
    std::string message;

    // Counts as a sign of life for frames of any flag. While a long frame is being collected its
    // further bytes do not come through here; the counter is cleared when its head is first read
    // and again when the frame is complete.
    void OnHeader(int32_t /*length*/) override { socket.disConnectCount.store(0, std::memory_order_relaxed); }
    void OnTrace(const std::string& line) override { engine::log::Debug("{}", line); }
    // Returning false after a handler has closed the connection makes the decoder drop the frames
    // still left in this read.
    bool OnFrame(const FrameHead& head, const uint8_t* payload) override {
        // readBuffer: one complete frame with flag 1.
        const auto m = static_cast<size_t>(head.payloadLength);
        AssignFrameText(message, payload, m);
        if (decoder.trace) {
            const std::string line = "response  lens = " + std::to_string(head.length) + " headcode =       " +
                                     std::to_string(head.headCode) + "       messageLen = " + std::to_string(m) +
                                     " resultByteLength = " + std::to_string(m) + " messageStrLength = " +
                                     std::to_string(CountCodePoints(message)) + " messageLen2 = " + "0" +
                                     " response.message =   " + message;
            engine::log::Debug("{}", line);
            DebugObject::Log(line);
        }
        // Handlers get a reference to the reused string, so one that passes the text to another
        // thread must copy it: the next frame overwrites it.
        MulticastCallback<int, const std::string&>::InvokeAll(*handlers, "ResiveSocketCallBack", head.headCode,
                                                               message);
        return !closed.load(std::memory_order_relaxed);
    }
};

CustomSocket& CustomSocket::getInstance() {
    static CustomSocket instance;
    return instance;
}

// Without a worker the object still exists, with no timer; Connect then reports the failure.
CustomSocket::CustomSocket() : headBytes(HeadRequest().ToBytes()), worker_(NetWorker::Create()) {
    if (worker_) t = worker_->NewTimer();
}

CustomSocket::~CustomSocket() {
    // Marks the close as reported, so that a completion running before Stop raises no callback
    // during destruction.
    closeSocketWithOutCallBack();
    // The thread first (a completion may still use the timer), then the
    // timer, then the worker that owns what the timer runs on.
    if (worker_) worker_->Stop();
    t.reset();
    worker_.reset();
}

bool CustomSocket::HasClient() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connection_ != nullptr;
}

// Hands out a shared copy, so the caller can go on using the stream while another thread releases
// the connection.
std::shared_ptr<CustomSocket::Connection> CustomSocket::Current() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connection_;
}

void CustomSocket::Connect() {
    // With no worker closeReported_ still has its initial true, so closeSocket below raises no
    // callback; the tip and isConnectErro tell of the failure.
    if (!worker_) {
        engine::log::Warn("CustomSocket: {}", NetWorker::UnavailableReason());
        showMessageTip("服务器断开连接，请重新运行程序或稍后再试");
        isConnected = false;
        isConnectErro = true;
        closeSocket();
        return;
    }
    std::shared_ptr<Connection> c;
    bool noDelay = false;
    {
        // Check and store share one lock, so two simultaneous calls cannot both make a connection.
        std::lock_guard<std::mutex> guard(lock_);
        if (connection_) {
            engine::log::Debug("CustomSocket: Connect ignored, a connection is held");
            return;
        }
        // The first client keeps the socket's default; every later one
        // switches Nagle's algorithm off.
        noDelay = connections_ > 0;
        // The first attempt gets number 1 with noDelay false, the second number 2 with noDelay
        // true; failed attempts count too.
        c = std::make_shared<Connection>(*this, ++connections_, worker_->NewStream());
        connection_ = c;
    }
    // This state is reset before BeginConnect because the completion may run on the worker before
    // that call returns; setting isConnectBusy afterwards could overwrite the completion's false.
    closeReported_ = false;
    hasStartTimer = false;
    disConnectCount = 0;
    waitLen_ = 0;
    isWait_ = false;
    pending_ = 0;
    totalBytesRead_ = 0;
    isConnectBusy = true;
    // The captured `c` keeps the connection and its buffer alive until the completion has run.
    // `this` is a bare pointer, which is why the destructor stops the worker before the members
    // go.
    std::string error = c->stream->BeginConnect(
        c->host, c->port, noDelay,
        [this, c](const std::string& result) { ConnectCallback(c, result); });
    isConnectErro = false;
    if (!error.empty()) {
        engine::log::Warn("CustomSocket: cannot connect to {}:{}: {}", c->host, c->port, error);
        isConnectBusy = false;
        showMessageTip("服务器断开连接，请重新运行程序或稍后再试");
        isConnected = false;
        isConnectErro = true;
        closeSocket();
    }
}

void CustomSocket::ConnectCallback(const std::shared_ptr<Connection>& c, const std::string& error) {
    isConnectBusy = false;
    // The connection was given up while it was still connecting, so its result no longer matters.
    if (c->closed) return;
    if (error.empty() && c->stream->IsOpen()) {
        asyncread(c);
        startTimer(c);
        {
            // Under the lock, so that a close that has released `c` is not undone.
            std::lock_guard<std::mutex> guard(lock_);
            if (connection_ != c) return;
            isConnected = true;
        }
        engine::log::Info("服务器已经连接!");
        DebugObject::Log("服务器已经连接!");
        return;
    }
    engine::log::Warn("CustomSocket: connect to {}:{} failed: {}", c->host, c->port, error);
    // A failure that arrives here is reported by the close callback alone; isConnectErro and the
    // tip belong to attempts that could not begin.
    CloseIfCurrent(c, true);
}

void CustomSocket::asyncread(const std::shared_ptr<Connection>& c) {
    std::string error = c->stream->BeginRead(
        c->state.buffer.data(), c->state.buffer.size(),
        [this, c](const std::string& result, size_t n) { TCPReadCallBack(c, result, n); });
    if (!error.empty()) engine::log::Warn("连接服务端失败{}", error);
}

// Handles one finished read and decides whether the chain goes on. The bytes are fully decoded
// before asyncread runs again, because the next read fills the same buffer.
void CustomSocket::TCPReadCallBack(const std::shared_ptr<Connection>& c, const std::string& error, size_t n) {
    // A connection closed here (watchdog, caller, failed write) has already
    // been reported; its aborted read has nothing left to do.
    if (c->closed) return;
    if (!error.empty()) {
        engine::log::Warn("CustomSocket: read failed: {}", error);
        CloseIfCurrent(c, true);
        return;
    }
    c->state.totalBytesRead += static_cast<long long>(n);
    totalBytesRead_ = c->state.totalBytesRead;
    if (n == 0) {
        // The server closed: released without the callback.
        engine::log::Info("客户端被动断开");
        // closeReported_ stays false here, so a later closeSocket, for instance from a SendData
        // that finds no connection, still raises the callback.
        CloseIfCurrent(c, false);
        return;
    }
    try {
        ReceiveCallBack(*c, c->state.buffer.data(), n);
    } catch (const std::exception& e) {
        // Ending the read chain here would leave a connection that looks
        // alive and reads nothing more: close it.
        engine::log::Error("socket exception:{}", e.what());
        CloseIfCurrent(c, true);
        return;
    }
    // A refused stream has no known next frame start, so it cannot be resumed. A length field of
    // 10, below the 17-byte head, ends up here; good frames ahead of it in the same read have
    // already been delivered.
    if (c->decoder.failed()) {
        engine::log::Warn("CustomSocket: {}; connection closed", c->decoder.error());
        CloseIfCurrent(c, true);
        return;
    }
    // A handler may have closed the connection during decoding; then no further read is begun.
    if (!c->closed) asyncread(c);
}

void CustomSocket::ReceiveCallBack(Connection& c, const uint8_t* bytes, size_t n) {
    // Taken once per read, so a handler added while frames are being delivered first hears those
    // of the next read.
    c.handlers = ResiveSocketCallBack.Handlers();
    c.decoder.Feed(bytes, n, c);
    c.handlers.reset();
    // Copies the decoder's state into atomics that other threads can read. After 20 bytes of a
    // 100-byte frame they hold 100, true and 20; the remaining 80 bytes bring them back to 0,
    // false and 0.
    waitLen_ = c.decoder.waitLen();
    isWait_ = c.decoder.isWait();
    pending_ = c.decoder.sources().size();
}

void CustomSocket::startTimer(const std::shared_ptr<Connection>& c) {
    if (!t) return;
    hasStartTimer = true;
    disConnectCount = 0;
    // A weak pointer, so that the timer does not keep a released connection alive.
    std::weak_ptr<Connection> watched = c;
    t->Start(c->tickMs, [this, watched] { timeout(watched); });
}

void CustomSocket::timeout(const std::weak_ptr<Connection>& watched) {
    std::shared_ptr<Connection> c = watched.lock();
    if (!c || c->closed) return;
    // fetch_add returns the old count, so the 15th tick in a row sees 14 + 1 and goes on to close.
    // As a head can arrive anywhere between two ticks, that is 14 to 15 tick lengths after the
    // last one.
    if (disConnectCount.fetch_add(1) + 1 < kWatchdogTicks) return;
    t->Stop();
    disConnectCount = 0;
    engine::log::Info("CustomSocket: no frame for {} watchdog ticks, connection closed", kWatchdogTicks);
    CloseIfCurrent(c, true);
}

// Comparing and releasing under one lock lets a single path win when several close at once; the
// others get false and leave the stream alone.
bool CustomSocket::CloseIfCurrent(const std::shared_ptr<Connection>& c, bool raiseCallback) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (connection_ != c) return false;
        connection_.reset();
        isConnected = false;
    }
    // Set before Close, so that the read aborted by it finds the flag and returns without
    // reporting an error.
    c->closed = true;
    c->stream->Close();
    if (t) t->Stop();
    hasStartTimer = false;
    // Runs last and outside the lock: the connection is already released, so a handler may call
    // Connect without deadlocking or being ignored.
    if (raiseCallback) RaiseClose();
    return true;
}

void CustomSocket::RaiseClose() {
    // exchange returns the previous value, so one caller gets through until Connect sets the flag
    // back.
    if (closeReported_.exchange(true)) return;
    CloseSocketCallBack.Invoke("CloseSocketCallBack");
}

void CustomSocket::DisConnect() {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Moving the pointer out leaves connection_ null, so a second caller finds nothing to
        // close.
        c = std::move(connection_);
        if (c) isConnected = false;
    }
    if (!c) return;
    c->closed = true;
    c->stream->Close();
    if (t) t->Stop();
    hasStartTimer = false;
}

void CustomSocket::closeSocket() {
    DisConnect();
    isConnected = false;
    // Reached even when no connection was held, so a close not yet reported is reported now.
    RaiseClose();
}

void CustomSocket::closeSocketWithOutCallBack() {
    DisConnect();
    isConnected = false;
    // Uses up the report: a following closeSocket stays silent until the next Connect.
    closeReported_ = true;
}

void CustomSocket::sendMsg(ClientRequest& client) {
    std::vector<uint8_t> bytes;
    try {
        bytes = client.ToBytes();
    } catch (const std::exception& e) {
        // Nothing has been written at this point, so the connection stays usable.
        engine::log::Error("CustomSocket: request {} not sent: {}", client.headCode, e.what());
        return;
    }
    SendData(bytes);
}

void CustomSocket::SendData(const std::vector<uint8_t>& data) {
    std::shared_ptr<Connection> c = Current();
    if (!c || !c->stream->IsOpen()) {
        engine::log::Warn("服务器断开连接");
        closeSocket();
        return;
    }
    std::string error = c->stream->Write(data.data(), data.size());
    if (!error.empty()) {
        engine::log::Warn("CustomSocket: write failed: {}", error);
        engine::log::Warn("服务器断开连接");
        // Closes just the connection that failed; a newer one made meanwhile is left alone. The
        // callback runs on the sending thread.
        CloseIfCurrent(c, true);
    }
}

bool CustomSocket::sendHeadData() {
    engine::log::Debug("send head data");
    std::shared_ptr<Connection> c = Current();
    if (c && c->stream->IsOpen() && isConnected) {
        std::string error = c->stream->Write(headBytes.data(), headBytes.size());
        if (error.empty()) return true;
        engine::log::Warn("CustomSocket: heartbeat failed: {}", error);
    }
    // The connection is not released here, so Connect keeps ignoring calls until another path
    // closes it.
    isConnected = false;
    SocketEventHandle::noticeDisConect();
    return false;
}

void CustomSocket::showMessageTip(const std::string& message) {
    ClientResponse response;
    response.headCode = APIS::TIP_MESSAGE;
    response.message = message;
    SocketEventHandle::addResponse(std::move(response));
}

// The caller's array is changed: 00 00 01 02 becomes 02 01 00 00 and gives 258, and a second call
// on the same array gives another number. Widening to unsigned first keeps the shift by 24 out of
// the sign bit of int.
int32_t CustomSocket::ReadInt(std::array<uint8_t, 4>& bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return static_cast<int32_t>(uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
                                (uint32_t{bytes[3]} << 24));
}

// FF FE is reversed to FE FF, read as 65534, and becomes -2 in the signed result.
int16_t CustomSocket::ReadShort(std::array<uint8_t, 2>& bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return static_cast<int16_t>(uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8));
}
