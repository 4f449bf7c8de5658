#pragma once
// HTTP GET on a worker thread (in the page: the browser's fetch). The transfer only fills in the result; the
// operation finishes (isDone, `completed`) on the main thread, at the start
// of the next frame of the engine that made it, so game code and coroutines
// never see a half-written request. Without an engine, `Poll` or
// `WaitForCompletion` finish it on the calling thread.
#include <memory>
#include <string>

#include "engine/core/async_operation.h"

namespace engine {

class WebRequest : public AsyncOperation {
public:
    struct Shared;  // state shared with the worker thread

    /// Starts a GET of `url` ("http://host:port/path" or "https://...") at once.
    /// Any failure (bad URL, refused connection, time-out, a status outside
    /// 200-299) ends with an empty `text` and a non-empty `error`.
    static std::shared_ptr<WebRequest> Get(const std::string& url, float timeoutSeconds = 10.0f);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    [[nodiscard]] const std::string& url() const { return url_; }
    /// The response body (empty until done, and on failure).
    [[nodiscard]] const std::string& text() const { return text_; }
    /// Empty on success; what went wrong otherwise.
    [[nodiscard]] const std::string& error() const { return error_; }
    /// The HTTP status (0 when no response came).
    [[nodiscard]] long responseCode() const { return responseCode_; }
    [[nodiscard]] bool isError() const { return isDone() && !error_.empty(); }

    /// Finishes the request here if the worker is through; returns isDone().
    bool Poll();
    /// Blocks up to `seconds` for the worker, then polls; returns isDone().
    bool WaitForCompletion(float seconds);

private:
    explicit WebRequest(std::string url);

    std::string url_;
    std::string text_;
    std::string error_;
    long responseCode_ = 0;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
