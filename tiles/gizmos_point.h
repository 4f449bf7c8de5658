#pragma once
// A point marked in the developer view: with the debug overlay on it draws a
// wire sphere or box at its position in its colour.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

enum class GizmosPointType : int { Cube = 0, Sphere = 1 };

class GizmosPoint : public engine::Behaviour {
public:
    GizmosPoint();
    GizmosPoint(const GizmosPoint&) = default;

    engine::Color Color;
    GizmosPointType Type = GizmosPointType::Sphere;
    engine::Vector3 Size = engine::Vector3(0.3f, 0.3f, 0.3f);

    void LateUpdate() override;
    /// Records the mark into the debug overlay (nothing while it is off).
    void DrawGizmos() const;

    static void Describe(engine::TypeInfo& info);
};
