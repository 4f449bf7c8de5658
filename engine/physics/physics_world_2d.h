#pragma once
// The 2D physics world of one engine (an engine service) on Box2D.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math/bounds.h"
#include "engine/core/math/math.h"
#include "engine/physics/collider_2d.h"

namespace engine {

class Rigidbody2D;

class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// The 2D world of the current engine, null when physics is not installed.
    static PhysicsWorld2D* Current();

    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void RebuildCollider(Collider2D* c);
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void BodySettingsChanged(Rigidbody2D* rb);

    void SyncTransforms();
    void Simulate(float dt);
    void DispatchContacts();

    Collider2D* OverlapPoint(Vector2 point, int layerMask);
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask);
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask);
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask);
    int Cast(const Collider2D* c, Vector2 direction, std::span<RaycastHit2D> results, float distance);
    bool ColliderOverlapPoint(const Collider2D* c, Vector2 point);
    Bounds ColliderBounds(const Collider2D* c);

    [[nodiscard]] Vector2 gravity() const;
    void SetGravity(Vector2 g);
    [[nodiscard]] bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
    /// A ray or cast that starts inside a collider hits it at distance 0.
    [[nodiscard]] bool queriesStartInColliders() const { return queriesStartInColliders_; }
    void SetQueriesStartInColliders(bool v) { queriesStartInColliders_ = v; }

    [[nodiscard]] size_t colliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
    bool queriesStartInColliders_ = true;
};

}  // namespace engine
