#pragma once
// The main-thread dispatcher: any thread hands it callbacks, and it runs them
// on the main thread in its next frame step, plain callbacks before string
// ones, each group in the order of adding, each exactly once.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/action_with_one_par.h"
#include "engine/core/component.h"

class ThreadHelper : public engine::Behaviour {
public:
    ThreadHelper() = default;
    ThreadHelper(const ThreadHelper& other);
    ~ThreadHelper() override;

    /// The dispatcher of the running game (main thread only; other threads
    /// go through `RunInMainThread`).
    static engine::Ref<ThreadHelper> instance;

    /// Queues a callback on the dispatcher from any thread; dropped when
    /// there is no dispatcher (none yet, or it is gone).
    static void RunInMainThread(std::function<void()> action);
    /// Queues a callback without arguments (any thread).
    void AddRunINMainThread(std::function<void()> action);
    /// Queues a callback that takes a string, with `message` as its argument (any thread).
    void AddRunINMainThreadWithMessage(std::function<void(const std::string&)> vaction, std::string message);

    /// Something is queued (read under the lock).
    [[nodiscard]] bool IsNeedCheckUpdate() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Detach();

    // Both lists and the flag are shared with the adding threads and guarded
    // by the one lock of the dispatcher.
    std::vector<ActionWithOnePar> actionWithmessageList;
    std::vector<std::function<void()>> actionList;
    bool isNeedCheckUpdate_ = false;
};
