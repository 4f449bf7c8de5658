#pragma once
// Rails: hold an object at a fraction of the way between two bounds on one
// axis. Both apply `MoveRate` every frame, so writing it moves the object on
// the next frame.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

/// On world x; world y and z stay.
class LeftRightControl : public engine::Behaviour {
public:
    float minX = 0.0f;
    float maxX = 1.0f;
    /// Fraction of the way from `minX` to `maxX`.
    float MoveRate = 0.0f;

    /// Stores the fraction and places the object there (clamped to [0, 1]).
    void SetRate(float vRate);
    /// The fraction of a position, in [0, 1]; 0 for a rail of no length.
    [[nodiscard]] float GetPosRate(engine::Vector3 pos) const;

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

/// On local y; local x and z stay.
class UPDownControl : public engine::Behaviour {
public:
    float minY = 0.0f;
    float maxY = 1.0f;
    float MoveRate = 0.0f;

    void SetRate(float vRate);

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
