#pragma once
// One-line operations for level scripts.
#include <string>

#include "engine/core/math/math.h"

namespace engine {
class SceneObject;
}

class SmartCodeHelper {
public:
    /// Hides `vactiveObj` now and shows it after `delayTime` (`DelayActive`); returns the carrier.
    static engine::SceneObject* setDelayActive(float delayTime, engine::SceneObject* vactiveObj);
    /// Local scale (scale, scale, scale); nothing for a missing object.
    static void SetScale(engine::SceneObject* obj, float scale);
    /// An instance of the template at `path` placed at world (pos.x, pos.y, 0); none when it cannot be made.
    static engine::SceneObject* PlayEffect(const std::string& path, engine::Vector2 pos);
};
