#pragma once
// A callback with an integer index, called once after a delay. Several may
// sit on one scene object, each with its own delay and index; each removes
// only itself when done, and ends with its object.
#include <functional>

#include "engine/core/component.h"

using DelayCallback = std::function<void(int)>;

class RunWithDelayWithIndex : public engine::Behaviour {
public:
    DelayCallback _callback;
    /// Seconds left.
    float DelayTime = 0.0f;
    /// The value passed to the callback.
    int mIndex = 0;

    /// Adds a new one to `obj` (nothing without an object).
    static RunWithDelayWithIndex* AddDelayCallBack(engine::SceneObject* obj, DelayCallback callback,
                                                   float vDelayTime, int vIndex);
    void SetDelayCallBack(DelayCallback callback, float vDelayTime, int vIndex);

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
