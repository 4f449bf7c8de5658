#pragma once
// Delayed and repeated calls held by a component on a scene object chosen by
// the caller: they advance by frame time only while that object is active,
// and end with it. The component removes itself a while after its last call.
#include <functional>
#include <memory>
#include <vector>

#include "core/cool_time.h"
#include "engine/core/component.h"

/// One pending call.
class OneDelayCall {
public:
    OneDelayCall(std::function<void()> vcall, float delayTime)
        : DelayTime(delayTime), call(std::move(vcall)) {}

    /// The call has run and is finished (one-shot calls only).
    bool IsRemoved = false;
    CoolTime DelayTime;
    std::function<void()> call;
    bool IsLoopCall = false;

    /// Advances the wait; when it is over runs the call, then restarts (a
    /// repeating call, dropping any overshoot) or finishes (a one-shot call).
    void Update(float deltaTime);
    /// Runs the call now, leaving the wait as it is.
    void Invoke() const {
        if (call) call();
    }
};

class FuctionDelayRun : public engine::Behaviour {
public:
    FuctionDelayRun() = default;
    /// Clones take the settings, never the pending calls (those belong to a live object).
    FuctionDelayRun(const FuctionDelayRun& other)
        : engine::Behaviour(other),
          DestroyOnCallDone(other.DestroyOnCallDone),
          DestroyTime(other.DestroyTime) {}

    /// Remove the component when it has had no call for `DestroyTime` seconds.
    bool DestroyOnCallDone = true;
    /// Seconds left before self-removal; back to 5 on every frame with calls pending.
    float DestroyTime = 3.0f;
    /// Pending calls in the order added. Shared so that a running callback may
    /// clear or extend the list without pulling the running call from under itself.
    std::vector<std::shared_ptr<OneDelayCall>> delayCalls;

    /// Runs `vcall` once, `delayTime` seconds of frame time from now, on `obj`'s
    /// component (added if needed). Returns the component; null without an object.
    static FuctionDelayRun* DelayCall(engine::SceneObject* obj, float delayTime, std::function<void()> vcall);
    /// The same, repeating every `delayTime` seconds.
    static FuctionDelayRun* LoopCall(engine::SceneObject* obj, float delayTime, std::function<void()> vcall);
    /// Drops every pending call of the object's component, if it has one.
    static void ClearDelayCall(engine::SceneObject* obj);

    void AddDelayRun(std::function<void()> vcall, float delayTime);
    void AddLoopRun(std::function<void()> vcall, float delayTime);

    void Update() override;

    static void Describe(engine::TypeInfo& info);

private:
    static FuctionDelayRun* Holder(engine::SceneObject* obj);
};
