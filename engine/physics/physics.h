#pragma once
// The physics module's entry points: the query statics scripts call
// (`Physics`, `Physics2D`), installation into an engine, type registration,
// and the pointer pick that drives the collider mouse calls.
#include <string>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/core/math/ray.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/core/layer_mask.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

class Engine;

/// 3D queries and settings of the current engine's physics world. Without an
/// installed world every query finds nothing.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// First hit along the ray (nearest), into `hit`.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Colliders overlapping or touching a sphere.
    static std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// First collider a sphere swept along the ray meets.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    [[nodiscard]] static Vector3 gravity();
    static void SetGravity(Vector3 g);
    /// Whether queries with UseGlobal see triggers (true by default).
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool v);
    /// Pushes transforms moved since the last step into the world now
    /// (queries otherwise see moves of existing colliders after the next step).
    static void SyncTransforms();
};

class Physics2D {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = ~0;

    /// A collider at the point (the earliest registered one when several are).
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers);
    [[nodiscard]] static Vector2 gravity();
    static void SetGravity(Vector2 g);
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool v);
    [[nodiscard]] static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool v);
};

/// Phases of a pointer gesture, for PhysicsPick.
enum class PickPhase { Down, Up };

/// Collider mouse calls. The input/camera side calls this with the ray from
/// the camera through the primary pointer: with `Down` on the frame it is
/// pressed, with `Up` on the frame it is released. The picked collider is
/// the first 3D ray hit (layers other than "Ignore Raycast"), else the 2D
/// collider at the point where the ray crosses z = 0. `Down` sends
/// `OnMouseDown` to the picked collider; `Up` sends `OnMouseUp` to the
/// collider that got the press (wherever the pointer now is), then
/// `OnMouseUpAsButton` when the release is over that same collider. Calls go
/// to the components of the collider's object and of its body's object,
/// whatever their enabled flag (as trigger calls do).
void PhysicsPick(const Ray& screenRay, PickPhase phase);

struct PhysicsOptions {
    /// Layers file to read at install; empty: keep the current names (the built-in table).
    std::string layersFile;
};

/// Creates the 3D and 2D worlds as services of `engine` and adds the step
/// hooks (simulate: sync, step, write-back; contacts: trigger and collision
/// calls). Also registers the physics types. Installing twice does nothing.
void InstallPhysics(Engine& engine, const PhysicsOptions& options = {});

/// Registers the physics component types and enums for templates (idempotent).
void RegisterPhysicsTypes();

}  // namespace engine
