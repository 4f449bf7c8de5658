#pragma once
// Slides its object once to a local position, a fixed fraction per frame, then
// removes itself (the object stays).
#include "engine/core/component.h"
#include "util/interpolation.h"

class LocalMoveTo : public engine::Behaviour {
public:
    LerpMovePos move;
    engine::Vector3 movePos = engine::Vector3(0, 0, 0);

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

/// Turns its object to the main camera's world rotation every frame.
class FaceToCamera : public engine::Behaviour {
public:
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
