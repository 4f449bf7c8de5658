/*
 * Turns a collider cast into one hit point and applies random pushes, random spins and stops to 3D
 * bodies. The random operations scale a direction from RandomHelper by the caller's number, so
 * they advance the shared random sequence. The null check comes before the draw, so a missing body
 * leaves that sequence untouched.
 */
#include "util/physics_helpers.h"

#include <array>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody.h"
#include "util/random_helper.h"

bool Physics2DGameHelper::GetHitPos(const engine::Collider2D* colider, engine::Vector2 vDir,
                                    engine::Vector2& hitPos) {
    if (!colider) return false;
    std::array<engine::RaycastHit2D, 16> hits{};
    if (colider->Cast(vDir, hits) <= 0) return false;
    hitPos = hits[0].point;
    return true;
}

void RigidbodyHelper::RandMove(engine::Rigidbody* target, float length) {
    if (target) target->AddForce(RandomHelper::GetRandDir3D() * length);
}

void RigidbodyHelper::addRandomForce(engine::Rigidbody* target, float strength) {
    if (!target) return;
    // A frozen axis would not respond to the force. The constraints stay cleared afterwards.
    clearConstraints(target);
    target->AddForce(RandomHelper::GetRandDir3D() * strength);
}

void RigidbodyHelper::addRandomTorque(engine::Rigidbody* target, float strength) {
    if (!target) return;
    clearConstraints(target);
    target->AddTorque(RandomHelper::GetRandDir3D() * strength);
}

void RigidbodyHelper::clearConstraints(engine::Rigidbody* target) {
    if (target) target->SetConstraints(engine::RigidbodyConstraints::None);
}

void RigidbodyHelper::stopMove(engine::Rigidbody* target) {
    if (!target) return;
    // Saved first, because the freeze overwrites the constraints that must be put back.
    const engine::RigidbodyConstraints old = target->constraints();
    target->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    target->SetConstraints(old);
    target->SetAngularVelocity(engine::Vector3::zero());
}
