// The socket layer of a build without TCP (the web build): no worker is ever
// made, so the clients report that TCP is not available and never reach the
// stream and timer calls below.
#ifdef LIFESPAN_NO_TCP
#include "net/net_worker.h"

struct TcpStream::Impl {};
struct RepeatingTimer::Impl {};
struct NetWorker::Impl {};

TcpStream::TcpStream(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
TcpStream::~TcpStream() = default;
std::string TcpStream::BeginConnect(const std::string&, int, bool, ConnectDone) {
    return NetWorker::UnavailableReason();
}
std::string TcpStream::ConnectBlocking(const std::string&, int) {
    return NetWorker::UnavailableReason();
}
std::string TcpStream::BeginRead(uint8_t*, size_t, ReadDone) {
    return NetWorker::UnavailableReason();
}
std::string TcpStream::Write(const uint8_t*, size_t) {
    return NetWorker::UnavailableReason();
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
    return "TCP is not available in this build";
}
std::shared_ptr<TcpStream> NetWorker::NewStream() {
    return std::shared_ptr<TcpStream>(new TcpStream(std::make_shared<TcpStream::Impl>()));
}
std::unique_ptr<RepeatingTimer> NetWorker::NewTimer() {
    return std::unique_ptr<RepeatingTimer>(new RepeatingTimer(std::make_shared<RepeatingTimer::Impl>()));
}
void NetWorker::Post(int, std::function<void()>) {}
void NetWorker::Stop() {}
bool NetWorker::OnWorkerThread() const {
    return false;
}
#endif  // LIFESPAN_NO_TCP
