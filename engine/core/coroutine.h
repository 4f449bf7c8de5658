#pragma once
// C++20 coroutines owned by a component. A routine waits with co_await:
//   co_await NextFrame{};            // the next frame
//   co_await WaitForSeconds{1.5f};   // scaled seconds
//   co_await WaitForSecondsRealtime{1.0f};
//   co_await WaitForEndOfFrame{};    // after rendering
//   co_await WaitForFixedUpdate{};   // after the next physics step
//   co_await WaitUntil{[&]{ return ready; }};
//   co_await operation;              // an AsyncOperation (shared_ptr)
//   co_await StartCoroutine(Other()) // another routine of the same owner
// A routine ends with its owner (destroyed, or its object deactivated); an
// exception ends it with a log line.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class AsyncOperation;

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

/// Identifies a started routine (for StopCoroutine and for waiting on it).
struct CoroutineHandle {
    uint64_t id = 0;
    [[nodiscard]] bool valid() const { return id != 0; }
};

enum class WaitKind {
    None,
    NextFrame,
    Seconds,
    Realtime,
    EndOfFrame,
    FixedUpdate,
    Predicate,
    Async,
    Routine
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    float until = 0.0f;
    int frame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> async;
    uint64_t routine = 0;
};

class Coroutine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(std::shared_ptr<AsyncOperation> op);
        std::suspend_always await_transform(CoroutineHandle h);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    /// Gives up ownership of the frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

/// Runs the routines of every component; owned by the engine.
class CoroutineScheduler {
public:
    ~CoroutineScheduler();

    CoroutineHandle Start(Component* owner, Coroutine routine);
    void Stop(CoroutineHandle h);
    void StopAll(const Component* owner);
    [[nodiscard]] bool IsRunning(CoroutineHandle h) const;
    [[nodiscard]] size_t count() const { return routines_.size(); }

    /// Resumes the routines whose wait of this group is over.
    void Resume(bool endOfFrame, bool fixedUpdate);
    void Clear();

private:
    struct Routine {
        uint64_t id;
        Coroutine::Handle handle;
        Ref<Component> owner;
        bool stopped = false;
    };
    bool Ready(const Routine& r, bool endOfFrame, bool fixedUpdate) const;
    /// Resumes once; false when the routine is over.
    bool Step(Routine& r);

    std::vector<Routine> routines_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace engine
