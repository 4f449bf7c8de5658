/*
 * Keeps one asynchronous connection to the chat server and turns received frames into queued
 * responses. Connect installs a Connection and BeginConnect starts it; once open, asyncread and
 * ReadCallBack alternate, feeding the decoder, which hands frames to OnFrame. lock_ guards just
 * the connection_ pointer, while callbacks keep their own shared reference and check `closed`, so
 * results for a replaced connection are dropped. Release drops a broken connection, and a later
 * send starts a new one.
 */
#include "net/chat_socket.h"

#include <utility>

#include "engine/core/log.h"
#include "net/apis.h"
#include "net/chat_request.h"
#include "net/client_response.h"
#include "net/custom_socket.h"
#include "net/frame_decoder.h"
#include "net/net_worker.h"
#include "net/socket_event_handle.h"
#include "net/state_object.h"

// State of a single try. Host and port are copied, so a change to APIS applies from the next
// Connection on; callbacks hold it by shared_ptr, which keeps the receive buffer alive while an
// operation is pending.
struct ChatSocket::Connection : FrameDecoder::Listener {
    explicit Connection(std::shared_ptr<TcpStream> s)
        : host(APIS::chatSocketUrl),
          port(APIS::chatSocketPort),
          stream(s),
          state(std::move(s)),
          decoder(APIS::maxFrameLength) {
        decoder.trace = APIS::socketTraceFrames;
    }

    const std::string host;
    const int port;
    std::shared_ptr<TcpStream> stream;
    StateObject state;
    FrameDecoder decoder;
    std::atomic<bool> closed{false};

    void OnTrace(const std::string& line) override { engine::log::Debug("{}", line); }
    // Copies the payload, so the queued response does not depend on the receive buffer; returns
    // false once the connection was closed, for instance by a DisConnect during decoding.
    bool OnFrame(const FrameHead& head, const uint8_t* payload) override {
        ClientResponse response;
        response.headCode = head.headCode;
        response.message = std::to_string(head.word);
        response.bytes.assign(payload, payload + head.payloadLength);
        if (decoder.trace)
            engine::log::Debug("chat.headCode = {}  sound.lenght =   {}", head.headCode, head.payloadLength);
        SocketEventHandle::addResponse(std::move(response));
        return !closed;
    }
};

ChatSocket& ChatSocket::getInstance() {
    static ChatSocket instance;
    return instance;
}

ChatSocket::ChatSocket() : worker_(NetWorker::Create()) {}

// DisConnect comes first so that the stream is closed while the worker still exists.
ChatSocket::~ChatSocket() {
    DisConnect();
    if (worker_) worker_->Stop();
    worker_.reset();
}

bool ChatSocket::HasClient() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connection_ != nullptr;
}

bool ChatSocket::IsConnected() const {
    std::shared_ptr<Connection> c = Current();
    return c && c->stream->IsOpen();
}

std::shared_ptr<ChatSocket::Connection> ChatSocket::Current() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connection_;
}

void ChatSocket::Connect() {
    if (!worker_) {
        engine::log::Warn("ChatSocket: {}", NetWorker::UnavailableReason());
        return;
    }
    auto c = std::make_shared<Connection>(worker_->NewStream());
    std::shared_ptr<Connection> old;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Just the swap is locked. The new connection is in place before the old one closes, so a
        // late Release for the old one finds another pointer and does nothing.
        old = std::exchange(connection_, c);
    }
    if (old) {
        old->closed = true;
        old->stream->Close();
    }
    waitLen_ = 0;
    isWait_ = false;
    BeginConnect(c, 1);
}

void ChatSocket::BeginConnect(const std::shared_ptr<Connection>& c, int attempt) {
    tries_ = attempt;
    std::string error = c->stream->BeginConnect(c->host, c->port, true, [this, c](const std::string& result) {
        ConnectCallback(c, result);
    });
    if (error.empty()) return;
    engine::log::Warn("{}", error);
    // Beginning can fail again at once (a bad address): retry a few times,
    // each after twice the wait, then give up instead of spinning.
    if (attempt >= kConnectTries) {
        engine::log::Warn("ChatSocket: no connection to {}:{} after {} tries", c->host, c->port, attempt);
        Release(c);
        return;
    }
    // Waits 100, 200, 400 and 800 ms after failures 1 to 4; the fifth gives up. A disconnect
    // during the wait cancels the retry, as the weak pointer then expires or no longer equals
    // Current().
    std::weak_ptr<Connection> weak = c;
    worker_->Post(kFirstRetryDelayMs << (attempt - 1), [this, weak, attempt] {
        std::shared_ptr<Connection> again = weak.lock();
        if (!again || again != Current()) return;
        // A fresh socket for every try, as the first step says.
        auto next = std::make_shared<Connection>(worker_->NewStream());
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Repeats the check under the lock, since Connect or DisConnect may have run while the
            // new stream was made.
            if (connection_ != again) return;
            connection_ = next;
        }
        BeginConnect(next, attempt + 1);
    });
}

// Failures reported here are not retried, unlike those the stream returns at once; the client is
// released and the next send connects anew.
void ChatSocket::ConnectCallback(const std::shared_ptr<Connection>& c, const std::string& error) {
    if (c->closed) return;
    if (!error.empty() || !c->stream->IsOpen()) {
        engine::log::Warn("ChatSocket: connect to {}:{} failed: {}", c->host, c->port, error);
        Release(c);
        return;
    }
    asyncread(c);
    engine::log::Info("聊天服务器已经连接!");
}

// One read at a time: the next starts after ReadCallBack has consumed the buffer, which is reused.
void ChatSocket::asyncread(const std::shared_ptr<Connection>& c) {
    std::string error = c->stream->BeginRead(
        c->state.buffer.data(), c->state.buffer.size(),
        [this, c](const std::string& result, size_t n) { ReadCallBack(c, result, n); });
    if (!error.empty()) engine::log::Warn("{}", error);
}

void ChatSocket::ReadCallBack(const std::shared_ptr<Connection>& c, const std::string& error, size_t n) {
    if (c->closed) return;
    if (!error.empty()) {
        engine::log::Warn("ChatSocket: read failed: {}", error);
        Release(c);
        return;
    }
    c->state.totalBytesRead += static_cast<long long>(n);
    // Zero bytes without an error means the server closed the stream; the tip is shown for this
    // case but not for our own closing, which returned above.
    if (n == 0) {
        Release(c);
        showMessageTip("客户端被动断开聊天服务器");
        return;
    }
    try {
        c->decoder.Feed(c->state.buffer.data(), n, *c);
    } catch (const std::exception& e) {
        engine::log::Error("socket exception:{}", e.what());
        Release(c);
        return;
    }
    waitLen_ = c->decoder.waitLen();
    isWait_ = c->decoder.isWait();
    if (c->decoder.failed()) {
        engine::log::Warn("ChatSocket: {}; connection closed", c->decoder.error());
        Release(c);
        return;
    }
    if (!c->closed) asyncread(c);
}

// Drops the connection only while it is still the held one; a late error from an old connection
// returns false and leaves its successor untouched.
bool ChatSocket::Release(const std::shared_ptr<Connection>& c) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (connection_ != c) return false;
        connection_.reset();
    }
    c->closed = true;
    c->stream->Close();
    return true;
}

void ChatSocket::DisConnect() {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Moving out leaves connection_ null, so a second call does nothing.
        c = std::move(connection_);
    }
    if (!c) return;
    c->closed = true;
    c->stream->Close();
}

void ChatSocket::closeSocket() {
    DisConnect();
}

void ChatSocket::sendMsg(ChatRequest& client) {
    std::shared_ptr<Connection> c = Current();
    if (!c) {
        Connect();
        return;
    }
    // Must return here: SendData would take the unopened stream for a lost one and call Connect,
    // replacing the attempt in progress.
    if (!c->stream->IsOpen()) return;
    std::vector<uint8_t> bytes;
    try {
        bytes = client.ToBytes();
    } catch (const std::exception& e) {
        engine::log::Error("ChatSocket: request {} not sent: {}", client.headCode, e.what());
        return;
    }
    SendData(bytes);
}

void ChatSocket::SendData(const std::vector<uint8_t>& data) {
    std::shared_ptr<Connection> c = Current();
    if (!c || !c->stream->IsOpen()) {
        Connect();
        return;
    }
    std::string error = c->stream->Write(data.data(), data.size());
    if (!error.empty()) {
        engine::log::Warn("ChatSocket: write failed: {}", error);
        // The data is not resent; the next send finds no client and connects.
        Release(c);
    }
}

void ChatSocket::showMessageTip(const std::string& message) {
    CustomSocket::showMessageTip(message);
}

int32_t ChatSocket::ReadInt(std::array<uint8_t, 4>& bytes) {
    return CustomSocket::ReadInt(bytes);
}

int16_t ChatSocket::ReadShort(std::array<uint8_t, 2>& bytes) {
    return CustomSocket::ReadShort(bytes);
}
