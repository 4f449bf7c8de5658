#pragma once
// The 3D physics world of one engine (an engine service): the Bullet world,
// the colliders and bodies in it, transform sync, the fixed step, contact
// calls and queries. Scripts use the `Physics` statics instead.
#include <memory>
#include <vector>

#include "engine/core/math/bounds.h"
#include "engine/core/math/math.h"
#include "engine/core/math/ray.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class Component;
struct PhysicsPart;
struct PhysicsBody;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current engine, null when physics is not installed.
    static PhysicsWorld* Current();

    // ---- membership (called by the components) ----
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void RebuildCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb);

    // ---- the step ----
    /// Pushes transforms moved by code into the world (skipping unchanged ones).
    void SyncTransforms();
    /// Sync, one Bullet step of `dt`, write-back of the dynamic bodies.
    void Simulate(float dt);
    /// Finds the contacts of the last step and makes the trigger and collision calls.
    void DispatchContacts();
    /// Only the finding half of DispatchContacts (benchmarks): the pairs in
    /// contact now. The next DispatchContacts treats this scan as its own.
    size_t ScanContacts();

    // ---- queries ----
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask,
                                         QueryTriggerInteraction q);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                    int layerMask, QueryTriggerInteraction q);
    bool ColliderRaycast(const Collider* c, const Ray& ray, RaycastHit* hit, float maxDistance);
    Bounds ColliderBounds(const Collider* c);

    [[nodiscard]] Vector3 gravity() const;
    void SetGravity(Vector3 g);
    [[nodiscard]] bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }

    // ---- inspection (tests, benchmarks) ----
    [[nodiscard]] size_t colliderCount() const;
    [[nodiscard]] size_t bodyCount() const;
    [[nodiscard]] btDiscreteDynamicsWorld* bullet();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
};

}  // namespace engine
