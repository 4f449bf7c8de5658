#pragma once
// The transfer under WebRequest, one per platform: cpp-httplib on a worker
// thread on the desktop (web_transfer_native.cpp), the browser's fetch in the
// page (web_transfer_web.cpp). Either fills in `Shared` and nothing else; the
// request finishes on the main thread when polled.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/web_request.h"

namespace engine {

struct WebRequest::Shared {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::string text;
    std::string error;
    long status = 0;

    /// Stores the outcome (an empty error: success) and wakes a waiter.
    void Complete(std::string body, std::string failure, long httpStatus);
};

/// A checked URL: scheme://host[:port] and the path with its query.
struct SplitUrl {
    std::string schemeHostPort;
    std::string path;
    std::string error;
};

/// Starts the GET of `url` (already split into `target`); returns at once.
void StartWebTransfer(const std::string& url, const SplitUrl& target, float timeoutSeconds,
                      std::shared_ptr<WebRequest::Shared> shared);

/// Blocks up to `seconds` for the transfer where the platform can block (not in the page).
void WaitForWebTransfer(WebRequest::Shared& shared, float seconds);

}  // namespace engine
