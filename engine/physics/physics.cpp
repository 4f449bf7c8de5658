#include "engine/physics/physics.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_2d.h"

namespace engine {

namespace {

PhysicsWorld* World() {
    return PhysicsWorld::Current();
}
PhysicsWorld2D* World2D() {
    return PhysicsWorld2D::Current();
}

/// The collider that got the press, 3D or 2D.
struct PickState {
    Ref<Component> pressed;
};

Component* PickAt(const Ray& ray) {
    RaycastHit hit;
    if (Physics::Raycast(ray, hit)) return hit.collider.get();
    Vector2 p(ray.origin);
    if (std::abs(ray.direction.z) > 1e-6f) {
        float t = -ray.origin.z / ray.direction.z;
        if (t >= 0.0f) p = Vector2(ray.GetPoint(t));
    }
    return Physics2D::OverlapPoint(p);
}

SceneObject* BodyObjectOf(Component* c) {
    if (auto* c3 = dynamic_cast<Collider*>(c)) {
        Rigidbody* rb = c3->attachedRigidbody();
        return rb ? rb->gameObject() : nullptr;
    }
    if (auto* c2 = dynamic_cast<Collider2D*>(c)) {
        Rigidbody2D* rb = c2->attachedRigidbody();
        return rb ? rb->gameObject() : nullptr;
    }
    return nullptr;
}

template <class F>
void SendMouse(Component* collider, const char* call, F&& f) {
    SceneObject* own = collider->gameObject();
    SceneObject* body = BodyObjectOf(collider);
    Ref<SceneObject> targets[2] = {Ref<SceneObject>(own), Ref<SceneObject>(body != own ? body : nullptr)};
    for (auto& t : targets) {
        SceneObject* obj = t.get();
        if (!obj) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : obj->components())
            comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* comp = cr.get();
            if (!comp || comp->state().destroyed) continue;
            Guarded(comp, call, [&] { f(comp); });
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ Physics

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w ? w->OverlapSphere(position, radius, layerMask, q) : std::vector<Collider*>{};
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w && w->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = World();
    return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}
void Physics::SetGravity(Vector3 g) {
    if (PhysicsWorld* w = World()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = World();
    return !w || w->queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool v) {
    if (PhysicsWorld* w = World()) w->SetQueriesHitTriggers(v);
}
void Physics::SyncTransforms() {
    if (PhysicsWorld* w = World()) w->SyncTransforms();
    if (PhysicsWorld2D* w = World2D()) w->SyncTransforms();
}

// ------------------------------------------------------------------ Physics2D

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    PhysicsWorld2D* w = World2D();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    PhysicsWorld2D* w = World2D();
    return w ? w->OverlapPointAll(point, layerMask) : std::vector<Collider2D*>{};
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    PhysicsWorld2D* w = World2D();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    PhysicsWorld2D* w = World2D();
    return w ? w->RaycastAll(origin, direction, distance, layerMask) : std::vector<RaycastHit2D>{};
}
Vector2 Physics2D::gravity() {
    PhysicsWorld2D* w = World2D();
    return w ? w->gravity() : Vector2(0.0f, -9.81f);
}
void Physics2D::SetGravity(Vector2 g) {
    if (PhysicsWorld2D* w = World2D()) w->SetGravity(g);
}
bool Physics2D::queriesHitTriggers() {
    PhysicsWorld2D* w = World2D();
    return !w || w->queriesHitTriggers();
}
void Physics2D::SetQueriesHitTriggers(bool v) {
    if (PhysicsWorld2D* w = World2D()) w->SetQueriesHitTriggers(v);
}
bool Physics2D::queriesStartInColliders() {
    PhysicsWorld2D* w = World2D();
    return !w || w->queriesStartInColliders();
}
void Physics2D::SetQueriesStartInColliders(bool v) {
    if (PhysicsWorld2D* w = World2D()) w->SetQueriesStartInColliders(v);
}

// ------------------------------------------------------------------ picking

void PhysicsPick(const Ray& screenRay, PickPhase phase) {
    Engine* e = Engine::Current();
    if (!e) return;
    PickState* st = e->GetService<PickState>();
    if (!st) st = e->SetService(std::make_shared<PickState>());
    Component* under = PickAt(screenRay);
    if (phase == PickPhase::Down) {
        st->pressed = under;
        if (under) SendMouse(under, "OnMouseDown", [](Component* c) { c->OnMouseDown(); });
        return;
    }
    Ref<Component> pressed = st->pressed;
    st->pressed.reset();
    Component* p = pressed.get();
    if (!p) return;
    SendMouse(p, "OnMouseUp", [](Component* c) { c->OnMouseUp(); });
    if ((p = pressed.get()) && under == p)
        SendMouse(p, "OnMouseUpAsButton", [](Component* c) { c->OnMouseUpAsButton(); });
}

// ------------------------------------------------------------------ install

void InstallPhysics(Engine& engine, const PhysicsOptions& options) {
    RegisterPhysicsTypes();
    if (!options.layersFile.empty()) LayerMask::LoadNames(options.layersFile);
    if (engine.GetService<PhysicsWorld>()) return;
    PhysicsWorld* w3 = engine.SetService(std::make_shared<PhysicsWorld>());
    PhysicsWorld2D* w2 = engine.SetService(std::make_shared<PhysicsWorld2D>());
    Engine* e = &engine;
    engine.AddHook(Phase::PhysicsSimulate, [e, w3, w2] {
        RefreshMeshColliderSources(*e);
        float dt = Time::fixedDeltaTime();
        w3->Simulate(dt);
        w2->Simulate(dt);
    });
    engine.AddHook(Phase::PhysicsContacts, [w3, w2] {
        w3->DispatchContacts();
        w2->DispatchContacts();
    });
}

}  // namespace engine
