/*
 * Counts a delay down in Update, then asks for its own destruction and runs the callback with its
 * index.
 */
#include "fx/run_with_delay_with_index.h"

#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

RunWithDelayWithIndex* RunWithDelayWithIndex::AddDelayCallBack(engine::SceneObject* obj,
                                                               DelayCallback callback, float vDelayTime,
                                                               int vIndex) {
    if (!obj) return nullptr;
    // A new component for each call, so callbacks already waiting on the object are kept.
    auto* r = obj->AddComponent<RunWithDelayWithIndex>();
    r->SetDelayCallBack(std::move(callback), vDelayTime, vIndex);
    return r;
}

void RunWithDelayWithIndex::SetDelayCallBack(DelayCallback callback, float vDelayTime, int vIndex) {
    _callback = std::move(callback);
    DelayTime = vDelayTime;
    mIndex = vIndex;
}

void RunWithDelayWithIndex::Update() {
    if (state().destroyPending) return;
    // With frames of 0.02 s, a delay of 0.05 goes 0.03, 0.01, -0.01 and fires on the third.
    DelayTime -= engine::Time::deltaTime();
    if (DelayTime > 0.0f) return;
    // Held in a local, the callback outlives this component should it destroy the object while
    // running.
    DelayCallback call = std::move(_callback);
    _callback = nullptr;
    engine::Destroy(this);
    if (call) call(mIndex);
}

void RunWithDelayWithIndex::Describe(engine::TypeInfo& info) {
    info.Field("DelayTime", &RunWithDelayWithIndex::DelayTime);
    info.Field("mIndex", &RunWithDelayWithIndex::mIndex);
}
