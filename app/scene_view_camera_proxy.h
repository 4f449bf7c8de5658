#pragma once
// Stands in for the editor's scene-view camera link: no data, no behaviour.
#include "engine/core/component.h"

class SceneViewCameraProxy : public engine::Behaviour {
public:
    static void Describe(engine::TypeInfo& /*info*/) {}
};
