#include "engine/platform/web_request.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/web_transfer.h"

namespace engine {

namespace {

// Finishes the engine's requests on the main thread early in each frame (before UI and Update).
struct WebRequestPump {
    std::vector<std::weak_ptr<WebRequest>> pending;

    void Run() {
        // Polling may run `completed`, which may start new requests: work on a copy.
        auto list = std::move(pending);
        pending.clear();
        for (auto& w : list) {
            auto r = w.lock();
            if (r && !r->Poll()) pending.push_back(w);
        }
    }
};

void Track(const std::shared_ptr<WebRequest>& r) {
    Engine* e = Engine::Current();
    if (!e) return;
    WebRequestPump* pump = e->GetService<WebRequestPump>();
    if (!pump) {
        pump = e->SetService(std::make_shared<WebRequestPump>());
        e->AddHook(
            Phase::Input,
            [e] {
                if (auto* p = e->GetService<WebRequestPump>()) p->Run();
            },
            1000);  // after input; last in the list, so adding it mid-pass shifts no other hook
    }
    pump->pending.push_back(r);
}

// The URL without its query, for log lines (queries may carry tokens).
std::string ForLog(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

SplitUrl Split(const std::string& url) {
    SplitUrl s;
    auto sep = url.find("://");
    if (sep == std::string::npos) {
        s.error = "URL has no scheme";
        return s;
    }
    std::string scheme = url.substr(0, sep);
    if (scheme != "http" && scheme != "https") {
        s.error = "unsupported URL scheme '" + scheme + "'";
        return s;
    }
    auto pathStart = url.find_first_of("/?#", sep + 3);
    std::string host =
        url.substr(sep + 3, pathStart == std::string::npos ? std::string::npos : pathStart - sep - 3);
    if (host.empty()) {
        s.error = "URL has no host";
        return s;
    }
    s.schemeHostPort = scheme + "://" + host;
    s.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (s.path.empty() || s.path[0] != '/') s.path = "/" + s.path;
    auto hash = s.path.find('#');
    if (hash != std::string::npos) s.path.resize(hash);
    return s;
}

}  // namespace

WebRequest::WebRequest(std::string url) : url_(std::move(url)), shared_(std::make_shared<Shared>()) {}

WebRequest::~WebRequest() = default;  // a running worker keeps the shared state alive

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds) {
    std::shared_ptr<WebRequest> r(new WebRequest(url));
    if (!(timeoutSeconds > 0.0f)) timeoutSeconds = 10.0f;
    SplitUrl target = Split(url);
    if (!target.error.empty()) {
        std::lock_guard lock(r->shared_->mutex);
        r->shared_->error = target.error;
        r->shared_->done = true;
    } else {
        StartWebTransfer(url, target, timeoutSeconds, r->shared_);
    }
    Track(r);
    return r;
}

bool WebRequest::Poll() {
    if (isDone()) return true;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->done) return false;
        text_ = std::move(shared_->text);
        error_ = std::move(shared_->error);
        responseCode_ = shared_->status;
    }
    if (!error_.empty()) {
        text_.clear();
        log::Warn("WebRequest: GET {} failed: {}", ForLog(url_), error_);
    }
    Finish();
    return true;
}

bool WebRequest::WaitForCompletion(float seconds) {
    WaitForWebTransfer(*shared_, seconds);
    return Poll();
}

}  // namespace engine
