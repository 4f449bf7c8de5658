#pragma once
// Mirrors its own object's active state onto a list of other objects.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/objects.h"

class ActiveList : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> boundActiveList;

    /// Activates every bound object.
    void OnEnable() override;
    /// Deactivates every bound object.
    void OnDisable() override;
    /// Gives every bound object this object's own active state.
    void Start() override;

    static void Describe(engine::TypeInfo& info);

private:
    void SetAll(bool active);
};
