#pragma once
// Data that designers attach to trigger objects of a level, read by the
// level's own logic. A removed trigger destroys its object on the next frame step.
#include "engine/core/component.h"
#include "engine/core/object.h"

class TriggerData : public engine::Behaviour {
public:
    int Type = 0;
    int ConfigID = 0;
    int UnitonType = 0;
    int Parmiter1 = 0;
    int Parmiter2 = 0;
    float Parmiter3 = 0.0f;
    float Parmiter4 = 0.0f;
    engine::Ref<engine::SceneObject> ParObject;
    engine::Ref<engine::SceneObject> Par2Object;
    bool _Removed = false;
    bool _IsEnable = true;

    [[nodiscard]] bool Removed() const { return _Removed; }
    void SetRemoved(bool v) { _Removed = v; }
    /// True only while the trigger is not removed and enabled.
    [[nodiscard]] bool IsEnable() const { return !_Removed && _IsEnable; }
    void SetIsEnable(bool v) { _IsEnable = v; }

    void Update() override;

    static void Describe(engine::TypeInfo& info);
};
