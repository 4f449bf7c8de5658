#pragma once
// Whether a target lies within an observer's view sector.
#include "engine/core/math/vector2.h"

namespace engine {
class Transform;
}

class SightCheckHelper {
public:
    /// 3D sector: closer than `SkillDistance` (strictly) and within half of the
    /// full opening `SkillJiaodu` (degrees) of the observer's forward axis.
    static bool CheckIsInSight(float SkillDistance, float SkillJiaodu, const engine::Transform* transform,
                               const engine::Transform* Target);
    /// 2D cone without distance: the angle between the two directions is at most half of `skillAngle`.
    static bool CheckIsInSight(float skillAngle, engine::Vector2 forward, engine::Vector2 toTargetDir);
};
