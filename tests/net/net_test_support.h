#pragma once
// Shared pieces of the network tests: the settings every test points at its
// own loopback server (and puts back afterwards), and a thread-safe record
// of what a client delivered.
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/apis.h"

namespace nettest {

/// Saves the network settings and puts them back when the test ends.
class ScopedNetSettings {
public:
    ScopedNetSettings()
        : url_(APIS::socketUrl),
          port_(APIS::socketPort),
          chatUrl_(APIS::chatSocketUrl),
          chatPort_(APIS::chatSocketPort),
          simplePort_(APIS::simpleSocketPort),
          tick_(APIS::watchdogTickMs),
          cap_(APIS::maxFrameLength),
          trace_(APIS::socketTraceFrames),
          timeUrl_(APIS::timeURL) {
        APIS::socketUrl = "127.0.0.1";
        APIS::chatSocketUrl = "127.0.0.1";
    }
    ~ScopedNetSettings() {
        APIS::socketUrl = url_;
        APIS::socketPort = port_;
        APIS::chatSocketUrl = chatUrl_;
        APIS::chatSocketPort = chatPort_;
        APIS::simpleSocketPort = simplePort_;
        APIS::watchdogTickMs = tick_;
        APIS::maxFrameLength = cap_;
        APIS::socketTraceFrames = trace_;
        APIS::timeURL = timeUrl_;
    }
    ScopedNetSettings(const ScopedNetSettings&) = delete;
    ScopedNetSettings& operator=(const ScopedNetSettings&) = delete;

private:
    std::string url_;
    int port_;
    std::string chatUrl_;
    int chatPort_;
    int simplePort_;
    int tick_;
    int cap_;
    bool trace_;
    std::string timeUrl_;
};

/// What a client handed on, from whichever thread.
class Received {
public:
    void Add(int code, std::string message) {
        std::lock_guard<std::mutex> guard(lock_);
        items_.emplace_back(code, std::move(message));
        changed_.notify_all();
    }
    void Close() {
        std::lock_guard<std::mutex> guard(lock_);
        ++closes_;
        changed_.notify_all();
    }
    std::vector<std::pair<int, std::string>> Items() const {
        std::lock_guard<std::mutex> guard(lock_);
        return items_;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> guard(lock_);
        return items_.size();
    }
    int Closes() const {
        std::lock_guard<std::mutex> guard(lock_);
        return closes_;
    }
    /// Waits until `pred(count, closes)` holds; false after the time-out.
    template <class P>
    bool Wait(P pred, int timeoutMs = 5000) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                 [&] { return pred(items_.size(), closes_); });
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<int, std::string>> items_;
    int closes_ = 0;
};

}  // namespace nettest
