#include "core/fuction_delay_run.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

void OneDelayCall::Update(float deltaTime) {
    if (IsRemoved) return;
    DelayTime.Update(deltaTime);
    if (!DelayTime.IsColdDown()) return;
    // Held for the call: the callback may clear the calls of its own object.
    std::function<void()> run = call;
    if (run) run();
    if (IsLoopCall) {
        DelayTime.IntoCoolDown(0.0f);
    } else {
        IsRemoved = true;
        DelayTime = CoolTime();
        call = nullptr;
    }
}

FuctionDelayRun* FuctionDelayRun::Holder(engine::SceneObject* obj) {
    if (!obj) return nullptr;
    // A component that already asked to be removed goes at the end of this
    // frame; a new call must not go down with it.
    for (FuctionDelayRun* c : obj->GetComponents<FuctionDelayRun>())
        if (!c->state().destroyPending) return c;
    return obj->AddComponent<FuctionDelayRun>();
}

FuctionDelayRun* FuctionDelayRun::DelayCall(engine::SceneObject* obj, float delayTime,
                                            std::function<void()> vcall) {
    FuctionDelayRun* c = Holder(obj);
    if (c) c->AddDelayRun(std::move(vcall), delayTime);
    return c;
}

FuctionDelayRun* FuctionDelayRun::LoopCall(engine::SceneObject* obj, float delayTime,
                                           std::function<void()> vcall) {
    FuctionDelayRun* c = Holder(obj);
    if (c) c->AddLoopRun(std::move(vcall), delayTime);
    return c;
}

void FuctionDelayRun::ClearDelayCall(engine::SceneObject* obj) {
    if (!obj) return;
    for (FuctionDelayRun* c : obj->GetComponents<FuctionDelayRun>())
        c->delayCalls.clear();
}

void FuctionDelayRun::AddDelayRun(std::function<void()> vcall, float delayTime) {
    delayCalls.push_back(std::make_shared<OneDelayCall>(std::move(vcall), delayTime));
}

void FuctionDelayRun::AddLoopRun(std::function<void()> vcall, float delayTime) {
    auto c = std::make_shared<OneDelayCall>(std::move(vcall), delayTime);
    c->IsLoopCall = true;
    delayCalls.push_back(std::move(c));
}

void FuctionDelayRun::Update() {
    const float dt = engine::Time::deltaTime();
    if (!DestroyOnCallDone || !delayCalls.empty()) {
        DestroyTime = 5.0f;
        // Walked by index against the live length: calls appended by a
        // callback are advanced in this walk, and a callback that empties
        // or shortens the list ends it early.
        size_t i = 0;
        while (i < delayCalls.size()) {
            std::shared_ptr<OneDelayCall> call = delayCalls[i];
            call->Update(dt);
            if (i < delayCalls.size() && delayCalls[i]->IsRemoved) {
                delayCalls.erase(delayCalls.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        return;
    }
    DestroyTime -= dt;
    if (DestroyTime <= 0.0f) engine::Engine::Get().Destroy(this);
}

void FuctionDelayRun::Describe(engine::TypeInfo& info) {
    info.Field("DestroyOnCallDone", &FuctionDelayRun::DestroyOnCallDone);
    info.Field("DestroyTime", &FuctionDelayRun::DestroyTime);
}
