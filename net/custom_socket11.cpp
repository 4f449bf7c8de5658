/*
 * Runs a client whose whole connection life hangs on one object: the constructor connects and
 * begins the first receive, and each completion parses the buffer and begins the next one. Parsed
 * frames go to the dispatcher through SocketEventHandle. An error, an end of stream or a malformed
 * frame closes the stream and ends the chain. `socket` keeps its value after the constructor, even
 * when closed, which lets the other methods read it without a lock.
 */
#include "net/custom_socket11.h"

#include <exception>

#include "engine/core/log.h"
#include "net/apis.h"
#include "net/client_request.h"
#include "net/client_response.h"
#include "net/custom_socket.h"
#include "net/frame_decoder.h"
#include "net/frame_text.h"
#include "net/net_worker.h"
#include "net/socket_event_handle.h"

// The connection is attempted once, at construction; after a failure or a close, later calls
// return the same unconnected client.
CustomSocket11& CustomSocket11::getInstance() {
    static CustomSocket11 instance;
    return instance;
}

CustomSocket11::CustomSocket11() : worker_(NetWorker::Create()), m_receiveBuffer(kReceiveBufferSize) {
    if (!worker_) {
        engine::log::Warn("CustomSocket11: {}", NetWorker::UnavailableReason());
        return;
    }
    if (APIS::socketUrl.empty()) {
        engine::log::Warn("argumentNullException: = the server host is empty");
        return;
    }
    auto stream = worker_->NewStream();
    std::string error = stream->ConnectBlocking(APIS::socketUrl, APIS::simpleSocketPort);
    if (!error.empty()) {
        engine::log::Warn("SocketException  == {}", error);
        return;
    }
    // Stored after the connect succeeded and before the first receive, whose completion reads it
    // on the worker. After a failure it stays null, which the other methods test.
    socket = std::move(stream);
    BeginReceive();
}

// Closing comes first, so that a pending receive finds the stream shut and returns. The worker
// stops before the members go, because the completion holds a bare `this`.
CustomSocket11::~CustomSocket11() {
    closeSocket();
    if (worker_) worker_->Stop();
    worker_.reset();
}

bool CustomSocket11::IsConnected() const {
    const std::shared_ptr<TcpStream>& s = socket;
    return s && s->IsOpen();
}

void CustomSocket11::BeginReceive() {
    const std::shared_ptr<TcpStream>& s = socket;
    if (!s) return;
    // Each receive writes from the start of the same buffer, so it may begin only when the
    // previous contents have been parsed.
    std::string error = s->BeginRead(m_receiveBuffer.data(), m_receiveBuffer.size(),
                                     [this](const std::string& e, size_t n) { ReceiveCallback(e, n); });
    if (!error.empty()) engine::log::Warn("CustomSocket11: {}", error);
}

bool CustomSocket11::ReadFrame(size_t n, std::string& why) {
    // Covers the fixed offsets read below, and keeps the unsigned `n - kHeadBytes` from wrapping.
    if (n < static_cast<size_t>(kHeadBytes)) {
        why = "a frame of " + std::to_string(n) + " bytes is shorter than its head";
        return false;
    }
    const uint8_t* p = m_receiveBuffer.data();
    const uint8_t flag = p[0];
    const int32_t headCode = ReadBigEndian32(p + 5);
    const int32_t status = ReadBigEndian32(p + 9);
    // With n = 20 there is room for 5 message bytes: m = 5 passes, while m = 6 makes the caller
    // close the connection.
    const int16_t m = ReadBigEndian16(p + 13);
    engine::log::Debug("response.flag = {}", flag);
    // A frame with another flag is skipped without being an error, so receiving goes on.
    if (flag != 1) return true;
    // The message length comes from the network: it must fit what was received.
    if (m < 0 || static_cast<size_t>(m) > n - kHeadBytes) {
        why = "message length " + std::to_string(m) + " does not fit the " + std::to_string(n) + " bytes received";
        return false;
    }
    ClientResponse response;
    response.status = status;
    response.headCode = headCode;
    response.message = FrameText(p + kHeadBytes, static_cast<size_t>(m));
    engine::log::Debug("response.headCode = {}  response.message =   {}", headCode, response.message);
    SocketEventHandle::addResponse(std::move(response));
    return true;
}

void CustomSocket11::ReceiveCallback(const std::string& error, size_t n) {
    const std::shared_ptr<TcpStream>& s = socket;
    if (!s || !s->IsOpen()) return;
    // An empty `why` means carry on; any text in it leads to the close below.
    std::string why = error;
    if (why.empty() && n == 0) why = "the server closed the connection";
    if (why.empty()) {
        // When more is waiting, `why` stays empty: the n bytes just received are dropped and the
        // next receive overwrites them.
        const size_t waiting = s->Available();
        engine::log::Debug("socket.Available === >>>  {}", waiting);
        // With more bytes waiting the receive is not parsed: this client
        // reads one whole frame per receive and nothing else.
        try {
            if (waiting == 0 && ReadFrame(n, why)) why.clear();
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    if (!why.empty()) {
        // Raising out of the completion would stop the worker; log and close.
        engine::log::Warn("socket exception");
        engine::log::Warn("CustomSocket11: {}", why);
        closeSocket();
        return;
    }
    BeginReceive();
}

void CustomSocket11::sendMsg(ClientRequest& msg) {
    const std::shared_ptr<TcpStream>& s = socket;
    if (!s) return;
    engine::log::Debug("sendMsg  ==>>  {}  content ==> {}", msg.headCode, msg.messageContent);
    std::vector<uint8_t> bytes;
    try {
        bytes = msg.ToBytes();
    } catch (const std::exception& e) {
        engine::log::Error("CustomSocket11: request {} not sent: {}", msg.headCode, e.what());
        return;
    }
    // The count comes from the request, not from `bytes.size()`, so the serialised frame must hold
    // at least totelLenght bytes. A failed write is logged and the stream stays open.
    std::string error = s->Write(bytes.data(), static_cast<size_t>(msg.totelLenght));
    if (!error.empty()) engine::log::Warn("CustomSocket11: write failed: {}", error);
}

void CustomSocket11::closeSocket() {
    const std::shared_ptr<TcpStream>& s = socket;
    // The pointer is kept, since other threads may be using it through a reference; IsOpen then
    // tells them that it is closed.
    if (s) s->Close();
}

int32_t CustomSocket11::ReadInt(std::array<uint8_t, 4>& bytes) {
    // Reverses the caller's array too, so the same bytes must not be decoded twice.
    return CustomSocket::ReadInt(bytes);
}

int16_t CustomSocket11::ReadShort(std::array<uint8_t, 2>& bytes) {
    return CustomSocket::ReadShort(bytes);
}
