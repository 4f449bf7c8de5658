#pragma once
// Eight materials set in the scene, reachable through a static instance.
#include "engine/core/component.h"
#include "engine/core/objects.h"
#include "engine/render/material.h"

class MaterialConfig : public engine::Behaviour {
public:
    static engine::Ref<MaterialConfig> instance;

    engine::Ref<engine::Material> c1;
    engine::Ref<engine::Material> c2;
    engine::Ref<engine::Material> c8;
    engine::Ref<engine::Material> c3;
    engine::Ref<engine::Material> c4;
    engine::Ref<engine::Material> c5;
    engine::Ref<engine::Material> c6;
    engine::Ref<engine::Material> c7;

    /// Becomes `instance` on its first frame.
    void Start() override;

    static void Describe(engine::TypeInfo& info);
};
