/*
 * Tests whether a target direction falls within a cone around a forward direction, once from
 * transforms with a distance limit and once from plain 2D vectors. Both overloads compare an
 * unsigned angle with half of the opening, so the cone is symmetric, and both log a line on each
 * hit.
 */
#include "util/sight_check_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"

bool SightCheckHelper::CheckIsInSight(float SkillDistance, float SkillJiaodu,
                                      const engine::Transform* transform, const engine::Transform* Target) {
    if (!transform || !Target) return false;
    const engine::Vector3 from = transform->position();
    const engine::Vector3 to = Target->position() - from;
    const float d = engine::Vector3::Distance(from, Target->position());
    const engine::Vector3 forward = transform->rotation() * engine::Vector3(0, 0, 1);
    // Rounding can push the dot of two unit vectors just past 1; unclamped,
    // acos would give NaN and reject a target straight ahead.
    const float dot = std::clamp(engine::Vector3::Dot(forward.normalized(), to.normalized()), -1.0f, 1.0f);
    // acos yields radians, while the opening is in degrees. An opening of 90 accepts targets up to
    // 45 degrees off the forward axis.
    const float angle = std::acos(dot) * 57.29578f;
    if (d < SkillDistance && angle <= SkillJiaodu * 0.5f) {
        engine::log::Info("在扇形范围内");
        return true;
    }
    return false;
}

bool SightCheckHelper::CheckIsInSight(float skillAngle, engine::Vector2 forward,
                                      engine::Vector2 toTargetDir) {
    if (engine::Vector2::Angle(forward, toTargetDir) <= skillAngle * 0.5f) {
        engine::log::Info("在扇形范围内");
        return true;
    }
    return false;
}
