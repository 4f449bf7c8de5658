#pragma once
// Marks for the developer view: `DirGizmo` shows where its object points,
// `GizmosHelper` makes new point marks. They draw only with the debug overlay on.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class DirGizmo : public engine::Behaviour {
public:
    void LateUpdate() override;
    /// A red sphere of radius 0.05 at the object and a line of length 1 along its forward.
    void DrawGizmos() const;
};

class GizmosHelper {
public:
    /// A new empty object carrying a `GizmosPoint`, a child of `vParent`, placed at `vWorldPos`.
    static engine::SceneObject* CreateGizmoPoint(engine::Transform* vParent, engine::Vector3 vWorldPos);
};
