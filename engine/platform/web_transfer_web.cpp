#include "engine/platform/web_transfer.h"

#include <emscripten/fetch.h>

#include <cstdio>
#include <string>

// The browser's fetch, started at once; its callbacks run on the main thread
// between frames (the page has no threads), and only fill in the shared
// state: the request finishes in the next frame's poll, as on the desktop.

namespace engine {

namespace {

struct Pending {
    std::shared_ptr<WebRequest::Shared> shared;
};

void Finish(emscripten_fetch_t* f, bool ok) {
    auto* pending = static_cast<Pending*>(f->userData);
    std::string body, error;
    const long status = f->status;
    if (ok && status >= 200 && status < 300) {
        body.assign(f->data, static_cast<size_t>(f->numBytes));
    } else if (status > 0) {
        error = "HTTP " + std::to_string(status);
        if (f->statusText[0] != '\0') error += std::string(" ") + f->statusText;
    } else {
        // The browser gives no reason for a network failure, a refused cross-origin read or a time-out.
        error = "request failed: the browser's fetch gave no response";
    }
    pending->shared->Complete(std::move(body), std::move(error), status > 0 ? status : 0);
    delete pending;
    emscripten_fetch_close(f);
}

void OnSuccess(emscripten_fetch_t* f) {
    Finish(f, true);
}
void OnError(emscripten_fetch_t* f) {
    Finish(f, false);
}

}  // namespace

void WebRequest::Shared::Complete(std::string body, std::string failure, long httpStatus) {
    text = std::move(body);
    error = std::move(failure);
    status = httpStatus;
    done = true;
}

void StartWebTransfer(const std::string& url, const SplitUrl&, float timeoutSeconds,
                      std::shared_ptr<WebRequest::Shared> shared) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000.0f);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = new Pending{std::move(shared)};
    emscripten_fetch(&attr, url.c_str());
}

void WaitForWebTransfer(WebRequest::Shared&, float) {
    // Nothing to wait on in the page: the fetch completes only between frames.
}

}  // namespace engine
