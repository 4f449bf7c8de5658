#pragma once
// One 2D cast query, and random pushes and stops on 3D physics bodies. A
// missing collider or body makes every operation do nothing. Forces and
// torques use the physics engine's default force mode. Main thread only.
#include "engine/core/math/math.h"

namespace engine {
class Collider2D;
class Rigidbody;
}  // namespace engine

class Physics2DGameHelper {
public:
    /// Casts the collider's shape along `vDir` with no distance limit (16
    /// hits at most). With a hit, writes the first hit's point into `hitPos`
    /// and gives true; otherwise gives false and leaves `hitPos` alone.
    static bool GetHitPos(const engine::Collider2D* colider, engine::Vector2 vDir, engine::Vector2& hitPos);
};

class RigidbodyHelper {
public:
    /// Adds a force of RandomHelper::GetRandDir3D() * length; constraints untouched.
    static void RandMove(engine::Rigidbody* target, float length);
    /// Clears every constraint, then adds a force of GetRandDir3D() * strength.
    static void addRandomForce(engine::Rigidbody* target, float strength);
    /// Clears every constraint, then adds a torque of GetRandDir3D() * strength.
    static void addRandomTorque(engine::Rigidbody* target, float strength);
    /// Clears every position and rotation constraint.
    static void clearConstraints(engine::Rigidbody* target);
    /// Stops the body: freezing every axis zeroes its velocity, the old
    /// constraints are put back at once, and the angular velocity is zeroed.
    static void stopMove(engine::Rigidbody* target);
};
