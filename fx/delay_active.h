#pragma once
// One thing done to a scene object after a delay: show a hidden object,
// enable a disabled component, or destroy an object. The static operations
// put the component on a fresh carrier object and remove the carrier when
// done. Targets that die before the delay runs out are skipped. The delay
// runs on frame time.
#include "engine/core/component.h"
#include "engine/core/objects.h"

class DelayActive : public engine::Behaviour {
public:
    /// Seconds left.
    float delayTime = 0.2f;
    /// Activated at the end.
    engine::Ref<engine::SceneObject> activeObj;
    /// Enabled at the end.
    engine::Ref<engine::Component> script;
    /// Destroyed at the end.
    engine::Ref<engine::SceneObject> destroyObj;
    /// At the end remove the carrier object, not only this component.
    bool IsNeedDestroyObj = false;

    /// Disables `vscript` now and enables it again after `delayTime`, even
    /// if something enabled it in between. Returns the carrier.
    static engine::SceneObject* setDelayEnable(float delayTime, engine::Component* vscript);
    /// Destroys `destroyObj` after `delayTime`. Returns the carrier.
    static engine::SceneObject* setDelayDestroy(float delayTime, engine::SceneObject* destroyObj);
    /// Hides `vactiveObj` now and shows it after `delayTime`. Returns the carrier.
    static engine::SceneObject* setDelayActive(float delayTime, engine::SceneObject* vactiveObj);

    /// Forgets the targets and removes the carrier (or only this component).
    void clear();

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    static DelayActive* NewCarrier(float delayTime);
};
