#pragma once
// A list of handlers that any thread may add to or remove from while another
// thread raises it. Every change replaces the whole list with one
// compare-and-swap, so raising never takes a lock and never sees a list half
// changed.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"

template <class... Args>
class MulticastCallback {
public:
    using Handler = std::function<void(Args...)>;
    /// Identifies an added handler for `Remove` (std::function has no equality).
    using Id = unsigned long long;

    MulticastCallback() : list_(std::make_shared<const List>()) {}
    MulticastCallback(const MulticastCallback&) = delete;
    MulticastCallback& operator=(const MulticastCallback&) = delete;

    Id Add(Handler handler) {
        const Id id = nextId_.fetch_add(1) + 1;
        Update([&](List& list) { list.emplace_back(id, std::move(handler)); });
        return id;
    }
    void Remove(Id id) {
        Update([&](List& list) { std::erase_if(list, [id](const Entry& e) { return e.first == id; }); });
    }
    void Clear() {
        Update([](List& list) { list.clear(); });
    }
    [[nodiscard]] bool HasHandlers() const { return !list_.load()->empty(); }

    using Snapshot = std::shared_ptr<const std::vector<std::pair<Id, Handler>>>;

    /// The handlers as they are now (for raising many times in a row without
    /// reloading the list each time).
    [[nodiscard]] Snapshot Handlers() const { return list_.load(); }

    /// Calls every handler in the order added; a handler that throws is
    /// logged under `what` and the others still run.
    void Invoke(const char* what, Args... args) const { InvokeAll(*list_.load(), what, args...); }
    static void InvokeAll(const std::vector<std::pair<Id, Handler>>& list, const char* what, Args... args) {
        for (const auto& e : list) {
            try {
                e.second(args...);
            } catch (const std::exception& ex) {
                engine::log::Error("{}: a handler failed: {}", what, ex.what());
            } catch (...) {
                engine::log::Error("{}: a handler failed", what);
            }
        }
    }

private:
    using Entry = std::pair<Id, Handler>;
    using List = std::vector<Entry>;

    template <class F>
    void Update(F&& change) {
        std::shared_ptr<const List> seen = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            change(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(seen, replacement)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> nextId_{0};
};
