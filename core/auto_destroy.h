#pragma once
// A lifetime for temporary objects: the object destroys itself when its time
// is up, through the destruction manager when the scene has one.
#include "engine/core/component.h"

class AutoDestroy : public engine::Behaviour {
public:
    /// Seconds of frame time left before destruction.
    float destroyTime = 5.0f;

    /// Adds a new `AutoDestroy` to `obj` with the given lifetime.
    static AutoDestroy* SetAutoDestroy(engine::SceneObject* obj, float vdestroyTime);

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo& info);
};
