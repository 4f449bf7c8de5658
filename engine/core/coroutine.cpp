/*
 * Runs coroutines in steps spread over frames. Each co_await stores what the routine waits for in
 * its promise, and Resume later asks Ready about that record and steps the routines whose wait is
 * over. The scheduler owns the coroutine frames it has accepted and destroys them by hand. While
 * resuming_ is set, routines are only flagged as stopped, and the flagged ones are removed once
 * the pass ends.
 */
#include "engine/core/coroutine.h"

#include <algorithm>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// Replacing the whole record drops what an earlier wait left behind, such as a predicate or an
// operation. The stored frame keeps the routine from resuming in the frame it suspended in:
// suspended in frame 41, it is ready from 42.
std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = WaitState{};
    wait.kind = WaitKind::NextFrame;
    wait.frame = Time::frameCount();
    return {};
}
// With time at 10.0 and 0.5 seconds to wait, until becomes 10.5. The frame is stored as well, so a
// wait of 0 seconds still lasts until the next frame.
std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitState{};
    wait.kind = WaitKind::Seconds;
    wait.until = Time::time() + w.seconds;
    wait.frame = Time::frameCount();
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitState{};
    wait.kind = WaitKind::Realtime;
    wait.until = Time::realtimeSinceStartup() + w.seconds;
    wait.frame = Time::frameCount();
    return {};
}
// No frame is stored: the next end-of-frame pass resumes the routine, even within the same frame.
std::suspend_always Coroutine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = WaitState{};
    wait.kind = WaitKind::EndOfFrame;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitForFixedUpdate) {
    wait = WaitState{};
    wait.kind = WaitKind::FixedUpdate;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    wait = WaitState{};
    wait.kind = WaitKind::Predicate;
    wait.predicate = std::move(w.predicate);
    wait.frame = Time::frameCount();
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitWhile w) {
    wait = WaitState{};
    wait.kind = WaitKind::Predicate;
    // Inverted so that Ready can treat both predicate waits alike: true means go on.
    wait.predicate = [p = std::move(w.predicate)] { return !p(); };
    wait.frame = Time::frameCount();
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    wait = WaitState{};
    wait.kind = WaitKind::Async;
    wait.async = std::move(op);
    wait.frame = Time::frameCount();
    return {};
}
// Keeps only the id, so the wait does not extend the life of the other routine.
std::suspend_always Coroutine::promise_type::await_transform(CoroutineHandle h) {
    wait = WaitState{};
    wait.kind = WaitKind::Routine;
    wait.routine = h.id;
    return {};
}

// The frame held so far is destroyed first, and the source is emptied so that a frame has one
// owner.
Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

void CoroutineScheduler::Clear() {
    for (Routine& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Coroutine routine) {
    // From here on the frame is a raw handle, so each path that drops the routine has to destroy
    // it.
    Coroutine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        log::Warn("Coroutine couldn't be started because the game object '{}' is inactive",
                  owner ? owner->GetName() : std::string("?"));
        h.destroy();
        return {};
    }
    routines_.push_back(Routine{nextId_++, h, Ref<Component>(owner)});
    uint64_t id = routines_.back().id;
    // The first step runs inside the call. The vector may grow while it runs,
    // so find the routine by id afterwards.
    Routine copy = routines_.back();
    bool alive = Step(copy);
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const Routine& r) { return r.id == id; });
    if (it != routines_.end()) {
        if (!alive || it->stopped) {
            if (resuming_) {
                it->stopped = true;  // a pass is iterating; reaped after it
            } else {
                it->handle.destroy();
                routines_.erase(it);
            }
        }
    }
    // The id is returned even if the routine already ended in its first step; IsRunning then
    // reports false, and a routine awaiting this handle goes on at its next check.
    return CoroutineHandle{id};
}

void CoroutineScheduler::Stop(CoroutineHandle h) {
    for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        if (it->id != h.id) continue;
        if (resuming_) {
            it->stopped = true;  // reaped after the pass
        } else {
            it->handle.destroy();
            routines_.erase(it);
        }
        return;
    }
}

// Routines whose owner no longer exists are swept up as well, whichever component was asked for.
void CoroutineScheduler::StopAll(const Component* owner) {
    for (Routine& r : routines_) {
        if (r.owner.get() == owner || !r.owner) r.stopped = true;
    }
    if (!resuming_) {
        std::erase_if(routines_, [](Routine& r) {
            if (!r.stopped) return false;
            r.handle.destroy();
            return true;
        });
    }
}

bool CoroutineScheduler::IsRunning(CoroutineHandle h) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const Routine& r) { return r.id == h.id && !r.stopped; });
}

// The two flags choose the pass. An end-of-frame or fixed-update pass accepts only its own kind of
// wait, and the ordinary pass accepts the others.
bool CoroutineScheduler::Ready(const Routine& r, bool endOfFrame, bool fixedUpdate) const {
    const WaitState& w = r.handle.promise().wait;
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    if (fixedUpdate) return w.kind == WaitKind::FixedUpdate;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return Time::frameCount() > w.frame;
        case WaitKind::Seconds:
            return Time::frameCount() > w.frame && Time::time() >= w.until;
        case WaitKind::Realtime:
            return Time::frameCount() > w.frame && Time::realtimeSinceStartup() >= w.until;
        case WaitKind::Predicate:
            return Time::frameCount() > w.frame && w.predicate && w.predicate();
        case WaitKind::Async:
            // A null operation counts as done, so awaiting one does not block forever.
            return !w.async || w.async->isDone();
        case WaitKind::Routine:
            // Finished, stopped and unknown ids all count as not running and end the wait.
            return !IsRunning(CoroutineHandle{w.routine});
        case WaitKind::EndOfFrame:
        case WaitKind::FixedUpdate:
            return false;
    }
    return false;
}

// Returns false when the routine must not run again: its owner is gone or inactive, it threw, or
// it reached its end. The caller then retires it.
bool CoroutineScheduler::Step(Routine& r) {
    Component* owner = r.owner.get();
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) return false;
    r.handle.resume();
    auto& p = r.handle.promise();
    if (p.error) {
        // The exception was kept in the promise; rethrowing it inside Guarded handles it there
        // with the owner and a label.
        Guarded(owner, "Coroutine", [&] { std::rethrow_exception(p.error); });
        return false;
    }
    return !r.handle.done();
}

// An inactive object ends its routines instead of pausing them, so they do not continue when it is
// activated again. The component's own enabled flag is not consulted.
void CoroutineScheduler::Resume(bool endOfFrame, bool fixedUpdate) {
    resuming_ = true;
    // Routines started during the pass wait for the next one; index loop
    // because Start may append.
    size_t n = routines_.size();
    // n leaves out routines appended during the pass; the second test covers a list that became
    // shorter.
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopped) continue;
        Component* owner = routines_[i].owner.get();
        if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
            routines_[i].stopped = true;
            continue;
        }
        if (!Ready(routines_[i], endOfFrame, fixedUpdate)) continue;
        // The step works on a copy because a Start inside it may reallocate the vector. Index i
        // still names the same routine afterwards, since Stop and StopAll erase nothing during a
        // pass.
        Routine copy = routines_[i];
        if (!Step(copy)) routines_[i].stopped = true;
    }
    resuming_ = false;
    // Frames are destroyed only here, after the loop, when the pass is no longer running any of
    // them.
    std::erase_if(routines_, [](Routine& r) {
        if (!r.stopped) return false;
        r.handle.destroy();
        return true;
    });
}

}  // namespace engine
