/*
 * Runs a countdown on a throwaway scene object. Each factory applies the immediate half of the
 * effect and stores the target; Update applies the delayed half on the first frame the time left
 * is zero or less, then calls clear to remove the carrier.
 */
#include "fx/delay_active.h"

#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

DelayActive* DelayActive::NewCarrier(float delayTime) {
    auto* d = engine::SceneObject::Create()->AddComponent<DelayActive>();
    d->delayTime = delayTime;
    d->IsNeedDestroyObj = true;
    return d;
}

engine::SceneObject* DelayActive::setDelayEnable(float delayTime, engine::Component* vscript) {
    DelayActive* d = NewCarrier(delayTime);
    // A null target still yields a carrier, which waits out its time and removes itself.
    if (vscript) vscript->SetEnabled(false);
    d->script = vscript;
    return d->gameObject();
}

engine::SceneObject* DelayActive::setDelayDestroy(float delayTime, engine::SceneObject* destroyObj) {
    DelayActive* d = NewCarrier(delayTime);
    d->destroyObj = destroyObj;
    return d->gameObject();
}

engine::SceneObject* DelayActive::setDelayActive(float delayTime, engine::SceneObject* vactiveObj) {
    DelayActive* d = NewCarrier(delayTime);
    if (vactiveObj) vactiveObj->SetActive(false);
    d->activeObj = vactiveObj;
    return d->gameObject();
}

void DelayActive::Update() {
    // With 0.25 s and frames of 0.125 s the second Update fires; a delay of zero or less fires on
    // the first.
    delayTime -= engine::Time::deltaTime();
    if (delayTime > 0.0f) return;
    // Each target is a weak reference: one destroyed meanwhile reads null and is skipped.
    if (engine::SceneObject* obj = activeObj.get()) obj->SetActive(true);
    if (engine::Component* c = script.get()) c->SetEnabled(true);
    if (engine::SceneObject* obj = destroyObj.get()) engine::Destroy(obj);
    clear();
}

// Called before the time is up, this cancels the show: an object hidden by setDelayActive then
// stays hidden.
void DelayActive::clear() {
    destroyObj = nullptr;
    activeObj = nullptr;
    if (IsNeedDestroyObj)
        engine::Destroy(gameObject());
    else
        engine::Destroy(this);
}

void DelayActive::Describe(engine::TypeInfo& info) {
    info.Field("delayTime", &DelayActive::delayTime);
    info.Field("activeObj", &DelayActive::activeObj);
    info.Field("script", &DelayActive::script);
    info.Field("destroyObj", &DelayActive::destroyObj);
    info.Field("IsNeedDestroyObj", &DelayActive::IsNeedDestroyObj);
}
