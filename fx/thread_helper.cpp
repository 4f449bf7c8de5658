#include "fx/thread_helper.h"

#include <exception>
#include <utility>

#include "core/keep_first_instance.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

engine::Ref<ThreadHelper> ThreadHelper::instance;

namespace {

// The one lock of the dispatcher. It also guards `live`, the instance as
// other threads see it: `instance` is a Ref, and Refs may only be resolved
// on the main thread.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
ThreadHelper* live = nullptr;

// A pass keeps taking whatever was added while it ran; the cap only stops a
// callback that requeues itself forever from hanging the frame (the rest
// waits for the next frame).
constexpr int kMaxRoundsPerPass = 4096;

template <class F>
void RunGuarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::log::Error("ThreadHelper: a queued callback failed: {}", e.what());
    } catch (...) {
        engine::log::Error("ThreadHelper: a queued callback failed");
    }
}

}  // namespace

ThreadHelper::ThreadHelper(const ThreadHelper& other) : engine::Behaviour(other) {}

ThreadHelper::~ThreadHelper() {
    Detach();
}

void ThreadHelper::Detach() {
    std::lock_guard<std::mutex> guard(Lock());
    if (live == this) live = nullptr;
    actionList.clear();
    actionWithmessageList.clear();
    isNeedCheckUpdate_ = false;
}

void ThreadHelper::RunInMainThread(std::function<void()> action) {
    std::lock_guard<std::mutex> guard(Lock());
    if (!live || !action) return;
    live->actionList.push_back(std::move(action));
    live->isNeedCheckUpdate_ = true;
}

void ThreadHelper::AddRunINMainThread(std::function<void()> action) {
    std::lock_guard<std::mutex> guard(Lock());
    actionList.push_back(std::move(action));
    isNeedCheckUpdate_ = true;
}

void ThreadHelper::AddRunINMainThreadWithMessage(std::function<void(const std::string&)> vaction,
                                                 std::string message) {
    ActionWithOnePar holder(BoundStringAction(std::move(vaction)), std::move(message));
    std::lock_guard<std::mutex> guard(Lock());
    actionWithmessageList.push_back(std::move(holder));
    isNeedCheckUpdate_ = true;
}

bool ThreadHelper::IsNeedCheckUpdate() const {
    std::lock_guard<std::mutex> guard(Lock());
    return isNeedCheckUpdate_;
}

void ThreadHelper::Start() {
    if (!KeepFirstInstance(instance, this)) return;
    std::lock_guard<std::mutex> guard(Lock());
    live = this;
}

void ThreadHelper::OnDestroy() {
    if (instance.get() == this) instance.reset();
    Detach();
}

void ThreadHelper::Update() {
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (!isNeedCheckUpdate_) return;
    }
    // Callbacks run outside the lock so that they may queue more; whatever
    // is added meanwhile is taken in the same pass.
    std::vector<std::function<void()>> plain;
    for (int round = 0; round < kMaxRoundsPerPass; ++round) {
        {
            std::lock_guard<std::mutex> guard(Lock());
            if (actionList.empty()) break;
            plain.swap(actionList);
        }
        for (auto& fn : plain)
            if (fn) RunGuarded(fn);
        plain.clear();
    }
    std::vector<ActionWithOnePar> withMessage;
    for (int round = 0; round < kMaxRoundsPerPass; ++round) {
        {
            std::lock_guard<std::mutex> guard(Lock());
            if (actionWithmessageList.empty()) break;
            withMessage.swap(actionWithmessageList);
        }
        for (auto& holder : withMessage)
            RunGuarded([&] { holder.Invoke(); });
        withMessage.clear();
    }
    // A plain callback queued by a string callback, or anything left by the
    // cap, keeps the flag up for the next frame instead of being lost.
    std::lock_guard<std::mutex> guard(Lock());
    isNeedCheckUpdate_ = !actionList.empty() || !actionWithmessageList.empty();
}
