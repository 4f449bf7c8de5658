/*
 * Runs a GET with cpp-httplib on a detached worker thread and hands the outcome back through the
 * request's shared state. StartWebTransfer launches the thread, Fetch reduces a response, an error
 * status or an exception to a body or an error text, and Complete publishes it under the mutex.
 * WaitForWebTransfer sleeps on the same condition variable until then or until its time runs out.
 */
#include "engine/platform/web_transfer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace engine {

namespace {

void Fetch(const SplitUrl& target, float timeoutSeconds, WebRequest::Shared& out) {
    std::string text, error;
    long status = 0;
    // An exception escaping a detached thread would end the process, so it becomes an error text.
    try {
        httplib::Client client(target.schemeHostPort);
        // The limit applies to connecting, reading and writing separately, so the whole request
        // may take longer; 1.5 s becomes 1500000 microseconds.
        auto usec = std::chrono::microseconds(static_cast<long long>(timeoutSeconds * 1e6f));
        client.set_connection_timeout(std::chrono::duration_cast<std::chrono::microseconds>(usec));
        client.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(usec));
        client.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(usec));
        client.set_follow_location(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        client.enable_server_certificate_verification(true);
#endif
        auto res = client.Get(target.path);
        if (!res) {
            error = "request failed: " + httplib::to_string(res.error());
        } else {
            status = res->status;
            if (status >= 200 && status < 300) {
                text = std::move(res->body);
            } else {
                error = "HTTP " + std::to_string(status);
                if (!res->reason.empty()) error += " " + res->reason;
            }
        }
    } catch (const std::exception& ex) {
        error = std::string("request failed: ") + ex.what();
    }
    out.Complete(std::move(text), std::move(error), status);
}

}  // namespace

void WebRequest::Shared::Complete(std::string body, std::string failure, long httpStatus) {
    {
        std::lock_guard lock(mutex);
        text = std::move(body);
        error = std::move(failure);
        status = httpStatus;
        done = true;
    }
    cv.notify_all();
}

void StartWebTransfer(const std::string&, const SplitUrl& target, float timeoutSeconds,
                      std::shared_ptr<WebRequest::Shared> shared) {
    // The thread holds its own copy of the target and a share of the state, since the caller's may
    // be gone first.
    std::thread([target, timeoutSeconds, shared = std::move(shared)] {
        Fetch(target, timeoutSeconds, *shared);
    }).detach();
}

void WaitForWebTransfer(WebRequest::Shared& shared, float seconds) {
    std::unique_lock lock(shared.mutex);
    // The predicate covers a transfer that finished before the wait began, and spurious wake-ups.
    shared.cv.wait_for(lock, std::chrono::duration<float>(seconds), [&] { return shared.done; });
}

}  // namespace engine
