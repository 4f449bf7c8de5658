#include "net/net_worker.h"

// The page build has no TCP: browsers give a page no raw sockets, and the
// worker thread would need -pthread. `Create` gives none, so every client
// takes its normal "not available" path. The rest is never reached without a
// worker; it still answers with an error instead of doing anything.

namespace {
constexpr const char* kNoTcp = "TCP is not available in the web build (a browser page has no TCP sockets)";
}  // namespace

struct TcpStream::Impl {};
struct RepeatingTimer::Impl {};
struct NetWorker::Impl {};

TcpStream::TcpStream(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
TcpStream::~TcpStream() = default;

std::string TcpStream::BeginConnect(const std::string&, int, bool, ConnectDone) {
    return kNoTcp;
}

std::string TcpStream::ConnectBlocking(const std::string&, int) {
    return kNoTcp;
}

std::string TcpStream::BeginRead(uint8_t*, size_t, ReadDone) {
    return kNoTcp;
}

std::string TcpStream::Write(const uint8_t*, size_t) {
    return kNoTcp;
}

size_t TcpStream::Available() {
    return 0;
}

void TcpStream::Close() {}

bool TcpStream::IsOpen() const {
    return false;
}

RepeatingTimer::RepeatingTimer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
RepeatingTimer::~RepeatingTimer() = default;
void RepeatingTimer::Start(int, std::function<void()>) {}
void RepeatingTimer::Stop() {}

NetWorker::NetWorker() : impl_(std::make_unique<Impl>()) {}
NetWorker::~NetWorker() = default;

std::unique_ptr<NetWorker> NetWorker::Create() {
    return nullptr;
}

const char* NetWorker::UnavailableReason() {
    return kNoTcp;
}

std::shared_ptr<TcpStream> NetWorker::NewStream() {
    return std::shared_ptr<TcpStream>(new TcpStream(std::make_shared<TcpStream::Impl>()));
}

std::unique_ptr<RepeatingTimer> NetWorker::NewTimer() {
    return std::unique_ptr<RepeatingTimer>(new RepeatingTimer(std::make_shared<RepeatingTimer::Impl>()));
}

void NetWorker::Post(int, std::function<void()>) {}

bool NetWorker::OnWorkerThread() const {
    return false;
}
