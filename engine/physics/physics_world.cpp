#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_types.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_pairs.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::ContactEvent;
using physics_detail::LayerIn;

namespace {

// Rays and sweeps need an end point; "no limit" stops here.
constexpr float kMaxQueryDistance = 100000.0f;
// A trigger pair counts while the shapes overlap or touch; solid contacts keep
// counting through the small gaps that resting contacts open and close.
constexpr btScalar kTriggerSlop = 1e-4f;
constexpr btScalar kContactSlop = 0.01f;

PhysicsPart* PartOf(const btCollisionObject* obj, int childIndex) {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kPartObject) return static_cast<PhysicsPart*>(obj->getUserPointer());
    if (obj->getUserIndex() == kBodyObject) {
        auto* b = static_cast<PhysicsBody*>(obj->getUserPointer());
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size())
            return b->solids[static_cast<size_t>(childIndex)];
        if (b->solids.size() == 1) return b->solids[0];
    }
    return nullptr;
}

bool IsDynamic(const PhysicsBody* b) {
    return b && !b->rb->followsTransform();
}

bool HitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

PhysicsBody* NearestBody(const Collider* c) {
    return physics_detail::NearestBody<Rigidbody>(c);
}

/// World pose of a collider's shape: its object's placement moved by the scaled centre.
btTransform ShapeWorldPose(const Collider* c) {
    Transform* t = c->transform();
    Quaternion r = t->rotation();
    Vector3 p = t->position() + r * Vector3::Scale(c->ShapeCenter(), t->lossyScale());
    return btTransform(ToBt(r), ToBt(p));
}

btTransform BodyPose(const Rigidbody* rb) {
    Transform* t = rb->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

/// Pair filter: which pairs of collision objects Bullet should look at. Only
/// pairs that can push or call back: none between two pieces of static
/// geometry, none inside one body, and solid pairs only with a dynamic body.
struct PairFilter : btOverlapFilterCallback {
    struct Side {
        PhysicsBody* body = nullptr;
        bool trigger = false;
        bool query = false;
    };
    static Side SideOf(const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == kPartObject) {
            auto* p = static_cast<PhysicsPart*>(o->getUserPointer());
            s.body = p->owner;
            s.trigger = p->collider->isTrigger();
        } else if (o->getUserIndex() == kBodyObject) {
            s.body = static_cast<PhysicsBody*>(o->getUserPointer());
        } else {
            s.query = true;
        }
        return s;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        Side a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Side b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.query || b.query) return true;
        if (!a.body && !b.body) return false;
        if (a.body == b.body) return false;
        if (!a.trigger && !b.trigger && !IsDynamic(a.body) && !IsDynamic(b.body)) return false;
        return true;
    }
};

struct RawPoint {
    Vector3 point;
    Vector3 normalIntoA;
    float separation;
};

/// What a 3D pair carries besides the shared bookkeeping: trigger or solid, and the collision data.
struct PairData {
    bool trigger = false;
    std::vector<RawPoint> points;
    Vector3 velA, velB;
};
using Pairs = physics_detail::ContactPairs<Collider, PairData>;
using PairRec = Pairs::Pair;

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<PhysicsPart>> parts;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<Ref<Collider>> fresh;  // registered since the last sync
    uint64_t nextSerial = 1;

    Pairs pairs;
    std::vector<Ref<Component>> scratch;

    Impl() {
        world.setGravity(ToBt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static geometry is refreshed by the sync when it moves; Bullet need
        // not recompute every box of the level each step.
        world.setForceUpdateAllAabbs(false);
    }

    // ---------------------------------------------------------- parts

    void AddPartObject(PhysicsPart* p) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setUserIndex(kPartObject);
        obj->setUserPointer(p);
        obj->setCollisionShape(p->shape.shape.get());
        obj->setWorldTransform(ShapeWorldPose(p->collider));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (p->collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (p->owner) {
            // A trigger that follows a body must stay awake so that it meets
            // static triggers too (two sleeping objects are never tested).
            flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            obj->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            obj->setCollisionFlags(flags);
            obj->forceActivationState(ISLAND_SLEEPING);
        }
        p->object = std::move(obj);
        world.addCollisionObject(p->object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
    }

    void RemovePartObject(PhysicsPart* p) {
        if (!p->object) return;
        world.removeCollisionObject(p->object.get());
        p->object.reset();
    }

    /// Places a part in the world for its current owner.
    void Attach(PhysicsPart* p, PhysicsBody* owner, bool rebuildBody = true) {
        // Shapes can differ between static and moving use (concave meshes).
        if (p->movable != (owner != nullptr)) BuildShape(p, owner != nullptr);
        p->owner = owner;
        p->childIndex = -1;
        if (!owner || p->collider->isTrigger()) {
            if (owner) owner->triggers.push_back(p);
            AddPartObject(p);
            return;
        }
        owner->solids.push_back(p);
        p->relative = RelativePose(p, owner);
        if (rebuildBody) RebuildBody(owner);
    }

    /// Takes a part out of the world (and out of its owner's lists).
    void Detach(PhysicsPart* p, bool rebuildBody = true) {
        RemovePartObject(p);
        if (PhysicsBody* b = p->owner) {
            if (p->childIndex >= 0 || std::find(b->solids.begin(), b->solids.end(), p) != b->solids.end()) {
                std::erase(b->solids, p);
                p->childIndex = -1;
                if (rebuildBody) RebuildBody(b);
            } else {
                std::erase(b->triggers, p);
            }
        }
        p->owner = nullptr;
    }

    bool BuildShape(PhysicsPart* p, bool movable) {
        Vector3 s = p->collider->transform()->lossyScale();
        PhysicsShape built;
        if (!p->collider->BuildShape(s, movable, built) || !built.shape) return false;
        p->scale = s;
        p->movable = movable;
        p->shape = std::move(built);
        return true;
    }

    btTransform RelativePose(const PhysicsPart* p, const PhysicsBody* b) const {
        return BodyPose(b->rb).inverse() * ShapeWorldPose(p->collider);
    }

    // ---------------------------------------------------------- bodies

    static btVector3 Factor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                            RigidbodyConstraints z) {
        return btVector3(HasAll(c, x) ? 0.0f : 1.0f, HasAll(c, y) ? 0.0f : 1.0f, HasAll(c, z) ? 0.0f : 1.0f);
    }

    static btScalar DampingFor(float drag) {
        // The platform's drag scales velocity by 1 / (1 + drag·dt) per step;
        // Bullet's damping d scales it by (1 − d)^dt.
        if (drag <= 0.0f) return 0.0f;
        float dt = Time::fixedDeltaTime();
        float keep = 1.0f / (1.0f + drag * dt);
        return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
    }

    /// Applies the body's settings; the body must be out of the Bullet world.
    void ApplySettings(PhysicsBody* b) {
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        btCollisionShape* shape = b->solids.empty() ? static_cast<btCollisionShape*>(b->empty.get())
                                                    : static_cast<btCollisionShape*>(b->compound.get());
        body->setCollisionShape(shape);
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
        if (rb->followsTransform()) {
            body->setMassProps(0.0f, btVector3(0, 0, 0));
            flags &= ~btCollisionObject::CF_STATIC_OBJECT;
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setCollisionFlags(flags);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btScalar mass = std::max(rb->mass(), 1e-7f);
            btVector3 inertia(0, 0, 0);
            if (b->solids.empty()) {
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            } else {
                shape->calculateLocalInertia(mass, inertia);
            }
            body->setMassProps(mass, inertia);
            body->setCollisionFlags(flags & ~btCollisionObject::CF_STATIC_OBJECT);
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
        RigidbodyConstraints c = rb->constraints();
        body->setLinearFactor(Factor(c, RigidbodyConstraints::FreezePositionX,
                                     RigidbodyConstraints::FreezePositionY,
                                     RigidbodyConstraints::FreezePositionZ));
        body->setAngularFactor(Factor(c, RigidbodyConstraints::FreezeRotationX,
                                      RigidbodyConstraints::FreezeRotationY,
                                      RigidbodyConstraints::FreezeRotationZ));
        body->setDamping(DampingFor(rb->drag()), DampingFor(rb->angularDrag()));
        if (!rb->useGravity() || rb->followsTransform()) {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        } else {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(ToBt(gravity));
        }
        body->updateInertiaTensor();
    }

    /// Rebuilds the compound of a body from its solid parts and puts it back in the world.
    void RebuildBody(PhysicsBody* b) {
        world.removeRigidBody(b->body.get());
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->solids.size()));
        for (size_t i = 0; i < b->solids.size(); ++i) {
            PhysicsPart* p = b->solids[i];
            p->childIndex = static_cast<int>(i);
            compound->addChildShape(p->relative, p->shape.shape.get());
        }
        b->body->setCollisionShape(nullptr);
        b->compound = std::move(compound);
        ApplySettings(b);
        int mask = b->solids.empty() ? 0 : btBroadphaseProxy::AllFilter;
        world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, mask);
    }

    void ReaddBody(PhysicsBody* b) {
        world.removeRigidBody(b->body.get());
        ApplySettings(b);
        int mask = b->solids.empty() ? 0 : btBroadphaseProxy::AllFilter;
        world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, mask);
    }

    // ---------------------------------------------------------- sync

    void SyncBody(PhysicsBody* b) {
        Rigidbody* rb = b->rb;
        Transform* t = rb->transform();
        bool moved = t->version() != b->version;
        bool pending = rb->pendingPosition || rb->pendingRotation;
        if (!moved && !pending) return;
        b->version = t->version();
        btTransform target = BodyPose(rb);
        if (pending) {
            if (rb->pendingPosition) target.setOrigin(ToBt(*rb->pendingPosition));
            if (rb->pendingRotation) target.setRotation(ToBt(rb->pendingRotation->normalized()));
            rb->pendingPosition.reset();
            rb->pendingRotation.reset();
            b->writeBackOnce = true;
        }
        btRigidBody* body = b->body.get();
        body->setWorldTransform(target);
        if (!rb->followsTransform()) {
            // A dynamic body moved by code is placed there (no sweep).
            body->setInterpolationWorldTransform(target);
            body->activate(true);
        }
        // Kinematic bodies keep their interpolation transform: Bullet reads
        // the move as a velocity, so they push what they run into.
        world.updateSingleAabb(body);
        // The compound children follow the body; a child that moved relative
        // to it is picked up by the part sync.
    }

    void SyncPart(PhysicsPart* p) {
        Collider* c = p->collider;
        Transform* t = c->transform();
        if (t->version() == p->version) return;
        p->version = t->version();
        PhysicsBody* nearest = NearestBody(c);
        if (nearest != p->owner) {  // re-parented under or away from a body
            Detach(p);
            Attach(p, nearest);
            return;
        }
        if (t->lossyScale() != p->scale) {
            Rebuild(p);
            return;
        }
        if (p->object) {
            p->object->setWorldTransform(ShapeWorldPose(c));
            world.updateSingleAabb(p->object.get());
        } else if (p->owner && p->childIndex >= 0) {
            btTransform rel = RelativePose(p, p->owner);
            if (!SamePose(rel, p->relative)) {
                p->relative = rel;
                p->owner->compound->updateChildTransform(p->childIndex, rel, true);
                world.updateSingleAabb(p->owner->body.get());
            }
        }
    }

    void SyncAll() {
        fresh.clear();
        for (auto& b : bodies)
            SyncBody(b.get());
        // A part sync may re-home a part (changing `parts` only through
        // owner lists, never the part list itself).
        for (size_t i = 0; i < parts.size(); ++i)
            SyncPart(parts[i].get());
    }

    void SyncFresh() {
        std::vector<Ref<Collider>> list;
        list.swap(fresh);
        for (auto& r : list)
            if (Collider* c = r.get(); c && c->part()) SyncPart(c->part());
    }

    void Rebuild(PhysicsPart* p) {
        PhysicsBody* owner = p->owner;
        Detach(p);
        if (!BuildShape(p, owner != nullptr)) {
            RemovePart(p);
            return;
        }
        Attach(p, owner);
    }

    void RemovePart(PhysicsPart* p) {
        Detach(p);
        p->collider->part_ = nullptr;
        p->collider->world_ = nullptr;
        physics_detail::SwapRemove(parts, p->index);
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            PhysicsBody* b = bp.get();
            btRigidBody* body = b->body.get();
            if (b->rb->followsTransform()) {
                if (!b->writeBackOnce) continue;
            } else if (!body->isActive() && !b->writeBackOnce) {
                continue;
            }
            b->writeBackOnce = false;
            const btTransform& tr = body->getWorldTransform();
            Transform* t = b->rb->transform();
            t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
            b->version = t->version();
            for (PhysicsPart* p : b->solids)
                p->version = p->collider->transform()->version();
        }
    }

    // ---------------------------------------------------------- contacts

    void Scan() {
        pairs.BeginScan();
        const int nm = dispatcher.getNumManifolds();
        for (int i = 0; i < nm; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int nc = m->getNumContacts();
            if (nc == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int j = 0; j < nc; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                PhysicsPart* p0 = PartOf(o0, pt.m_index0);
                PhysicsPart* p1 = PartOf(o1, pt.m_index1);
                if (!p0 || !p1 || p0 == p1) continue;
                const bool trig = p0->collider->isTrigger() || p1->collider->isTrigger();
                if (pt.getDistance() > (trig ? kTriggerSlop : kContactSlop)) continue;
                if (!p0->owner && !p1->owner) continue;
                if (!trig && !IsDynamic(p0->owner) && !IsDynamic(p1->owner)) continue;
                Note(p0, p1, trig, pt);
                // A trigger pair of two single objects needs no more points.
                if (trig && o0->getUserIndex() == kPartObject && o1->getUserIndex() == kPartObject) break;
            }
        }
    }

    void Note(PhysicsPart* p0, PhysicsPart* p1, bool trig, const btManifoldPoint& pt) {
        const auto [rec, swap, again] = pairs.Note(p0->collider, p1->collider);
        if (again) {
            if (!trig) AddPoint(rec, pt, swap);
            return;
        }
        rec->trigger = trig;
        rec->points.clear();
        if (!trig) {
            AddPoint(rec, pt, swap);
            PhysicsPart* pa = swap ? p1 : p0;
            PhysicsPart* pb = swap ? p0 : p1;
            rec->velA = pa->owner ? FromBt(pa->owner->preStepVelocity) : Vector3::zero();
            rec->velB = pb->owner ? FromBt(pb->owner->preStepVelocity) : Vector3::zero();
        }
    }

    static void AddPoint(PairRec* rec, const btManifoldPoint& pt, bool swap) {
        // Bullet's normal points from body 1 into body 0.
        Vector3 n = FromBt(pt.m_normalWorldOnB);
        Vector3 mid = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
        rec->points.push_back(RawPoint{mid, swap ? -n : n, static_cast<float>(pt.getDistance())});
    }

    void Dispatch() {
        pairs.Dispatch([&](const PairRec& rec, ContactEvent ev) { Deliver(rec, ev); });
    }

    void Deliver(const PairRec& rec, ContactEvent ev) {
        Collision collision;
        const auto begin = [&](int side) {
            collision = Collision{};
            if (rec.trigger) return;
            const Ref<Collider>& self = side == 0 ? rec.a : rec.b;
            const Ref<Collider>& other = side == 0 ? rec.b : rec.a;
            Collider* o = other.get();
            collision.collider = o;
            collision.rigidbody = o->attachedRigidbody();
            collision.gameObject = o->gameObject();
            collision.transform = collision.rigidbody ? collision.rigidbody->transform() : o->transform();
            Vector3 vSelf = side == 0 ? rec.velA : rec.velB;
            Vector3 vOther = side == 0 ? rec.velB : rec.velA;
            collision.relativeVelocity = vOther - vSelf;
            if (ev == ContactEvent::Exit) return;
            for (const RawPoint& rp : rec.points) {
                ContactPoint cp;
                cp.point = rp.point;
                cp.normal = side == 0 ? rp.normalIntoA : -rp.normalIntoA;
                cp.separation = rp.separation;
                cp.thisCollider = self;
                cp.otherCollider = other;
                collision.contacts.push_back(cp);
            }
        };
        physics_detail::DeliverPair(rec, scratch, begin, [&](Component* comp, Collider* o, int) {
            if (rec.trigger) {
                switch (ev) {
                    case ContactEvent::Enter:
                        Guarded(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(o); });
                        break;
                    case ContactEvent::Stay:
                        Guarded(comp, "OnTriggerStay", [&] { comp->OnTriggerStay(o); });
                        break;
                    case ContactEvent::Exit:
                        Guarded(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(o); });
                        break;
                }
                return;
            }
            switch (ev) {
                case ContactEvent::Enter:
                    Guarded(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(&collision); });
                    break;
                case ContactEvent::Stay:
                    Guarded(comp, "OnCollisionStay", [&] { comp->OnCollisionStay(&collision); });
                    break;
                case ContactEvent::Exit:
                    Guarded(comp, "OnCollisionExit", [&] { comp->OnCollisionExit(&collision); });
                    break;
            }
        });
    }
};

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    int mask = ~0;
    bool triggers = true;
    bool all = false;
    btVector3 from, to;
    float length = 0.0f;
    std::vector<RaycastHit> hits;

    bool Accept(const PhysicsPart* p) const {
        return p && (triggers || !p->collider->isTrigger()) && LayerIn(p->collider, mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kPartObject)
            return Accept(static_cast<PhysicsPart*>(obj->getUserPointer()));
        return obj->getUserIndex() == kBodyObject;  // children are filtered one by one
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsPart* p = PartOf(r.m_collisionObject, child);
        if (!Accept(p)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        btVector3 point = from.lerp(to, r.m_hitFraction);
        float d = static_cast<float>(r.m_hitFraction) * length;
        h.collider = p->collider;
        h.point = FromBt(point);
        h.normal = FromBt(n.normalized());
        h.distance = d;
        Rigidbody* rb = p->owner ? p->owner->rb : nullptr;
        h.rigidbody = rb;
        h.transform = rb ? rb->transform() : p->collider->transform();
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        if (hits.empty()) {
            hits.push_back(h);
        } else {
            hits[0] = h;
        }
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    int mask = ~0;
    bool triggers = true;
    std::vector<Collider*> found;

    bool Accept(const PhysicsPart* p) const {
        return p && (triggers || !p->collider->isTrigger()) && LayerIn(p->collider, mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == query) return false;
        if (obj->getUserIndex() == kPartObject)
            return Accept(static_cast<PhysicsPart*>(obj->getUserPointer()));
        return obj->getUserIndex() == kBodyObject;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*part0*/,
                             int index0, const btCollisionObjectWrapper* w1, int /*part1*/,
                             int index1) override {
        if (cp.getDistance() > kTriggerSlop) return 0;
        bool otherIs1 = w0->getCollisionObject() == query;
        const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
        PhysicsPart* p = PartOf(other, otherIs1 ? index1 : index0);
        if (!Accept(p)) return 0;
        if (std::find(found.begin(), found.end(), p->collider) == found.end()) found.push_back(p->collider);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    int mask = ~0;
    bool triggers = true;
    btVector3 from, to;
    float length = 0.0f;
    bool hit = false;
    RaycastHit best;

    bool Accept(const PhysicsPart* p) const {
        return p && (triggers || !p->collider->isTrigger()) && LayerIn(p->collider, mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kPartObject)
            return Accept(static_cast<PhysicsPart*>(obj->getUserPointer()));
        return obj->getUserIndex() == kBodyObject;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsPart* p = PartOf(r.m_hitCollisionObject, child);
        if (!Accept(p)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        hit = true;
        best.collider = p->collider;
        best.point = FromBt(r.m_hitPointLocal);
        best.normal = FromBt(n.normalized());
        best.distance = static_cast<float>(r.m_hitFraction) * length;
        Rigidbody* rb = p->owner ? p->owner->rb : nullptr;
        best.rigidbody = rb;
        best.transform = rb ? rb->transform() : p->collider->transform();
        return r.m_hitFraction;
    }
};

}  // namespace

// ================================================================ PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (a world dropped before its scenes)
    // must not point into it.
    for (auto& p : impl_->parts) {
        impl_->RemovePartObject(p.get());
        p->collider->part_ = nullptr;
        p->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->world.removeRigidBody(b->body.get());
        b->rb->body_ = nullptr;
        b->rb->world_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetService<PhysicsWorld>() : nullptr;
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->parts.size();
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
btDiscreteDynamicsWorld* PhysicsWorld::bullet() {
    return &impl_->world;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    // Bodies that ignore gravity keep their zero (the world call sets every body).
    for (auto& b : impl_->bodies) {
        if (!b->rb->useGravity() || b->rb->followsTransform()) b->body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (!c || c->part_ || !c->gameObject()) return;
    auto part = std::make_unique<PhysicsPart>();
    PhysicsPart* p = part.get();
    p->collider = c;
    PhysicsBody* owner = NearestBody(c);
    if (!impl_->BuildShape(p, owner != nullptr)) return;  // a collider without a shape (a wheel) stays out
    p->version = c->transform()->version();
    p->index = impl_->parts.size();
    impl_->parts.push_back(std::move(part));
    c->part_ = p;
    c->world_ = this;
    c->serial_ = impl_->nextSerial++;
    impl_->Attach(p, owner);
    impl_->fresh.emplace_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (!c || !c->part_) return;
    impl_->RemovePart(c->part_);
}

void PhysicsWorld::RebuildCollider(Collider* c) {
    if (!c || !c->part_) return;
    impl_->Rebuild(c->part_);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (!rb || rb->body_ || !rb->gameObject()) return;
    auto bp = std::make_unique<PhysicsBody>();
    PhysicsBody* b = bp.get();
    b->rb = rb;
    b->empty = std::make_unique<btEmptyShape>();
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->empty.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyObject);
    b->body->setUserPointer(b);
    b->body->setWorldTransform(BodyPose(rb));
    b->body->setInterpolationWorldTransform(BodyPose(rb));
    b->version = rb->transform()->version();
    b->index = impl_->bodies.size();
    impl_->bodies.push_back(std::move(bp));
    rb->body_ = b;
    rb->world_ = this;
    // Take over the colliders of this object and its children that now have
    // this body as their nearest one.
    const std::vector<PhysicsPart*> moved = physics_detail::TakenOverBy<Rigidbody>(impl_->parts, b);
    for (PhysicsPart* p : moved)
        impl_->Detach(p);
    for (PhysicsPart* p : moved)
        impl_->Attach(p, b, false);
    impl_->RebuildBody(b);
    if (!rb->followsTransform()) {
        b->body->setLinearVelocity(ToBt(rb->velocity_));
        b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
    }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    if (!rb || !rb->body_) return;
    PhysicsBody* b = rb->body_;
    rb->velocity_ = FromBt(b->body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
    std::vector<PhysicsPart*> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    b->solids.clear();
    b->triggers.clear();
    for (PhysicsPart* p : parts) {
        impl_->RemovePartObject(p);
        p->owner = nullptr;
        p->childIndex = -1;
    }
    impl_->world.removeRigidBody(b->body.get());
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    physics_detail::SwapRemove(impl_->bodies, b->index);
    // The colliders go to the next body up, or become static geometry; those
    // that are leaving too (the body's object is being deactivated) go out.
    physics_detail::ReattachOrRemove<Rigidbody>(
        parts, [&](PhysicsPart* p, PhysicsBody* to) { impl_->Attach(p, to); },
        [&](PhysicsPart* p) { impl_->RemovePart(p); });
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (!rb || !rb->body_) return;
    PhysicsBody* b = rb->body_;
    // Re-adding drops the pairs Bullet judged with the old settings.
    impl_->ReaddBody(b);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}

void PhysicsWorld::Simulate(float dt) {
    impl_->SyncAll();
    for (auto& b : impl_->bodies)
        b->preStepVelocity = b->body->getLinearVelocity();
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->WriteBack();
}

void PhysicsWorld::DispatchContacts() {
    if (impl_->pairs.dispatching()) return;
    impl_->Scan();
    impl_->Dispatch();
}

size_t PhysicsWorld::ScanContacts() {
    if (impl_->pairs.dispatching()) return 0;
    impl_->Scan();
    return impl_->pairs.touching();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    impl_->SyncFresh();
    float len = std::min(maxDistance, kMaxQueryDistance);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q, queriesHitTriggers_);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * len);
    cb.length = len;
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (cb.hits.empty()) return false;
    if (hit) *hit = cb.hits[0];
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return {};
    impl_->SyncFresh();
    float len = std::min(maxDistance, kMaxQueryDistance);
    RayCallback cb;
    cb.all = true;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q, queriesHitTriggers_);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * len);
    cb.length = len;
    impl_->world.rayTest(cb.from, cb.to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    if (!(radius >= 0.0f)) return {};
    impl_->SyncFresh();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setUserIndex(kQueryObject);
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.query = &probe;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q, queriesHitTriggers_);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    impl_->SyncFresh();
    float len = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q, queriesHitTriggers_);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * len);
    cb.length = len;
    btTransform a(btQuaternion::getIdentity(), cb.from), b(btQuaternion::getIdentity(), cb.to);
    impl_->world.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hit) return false;
    if (hit) *hit = cb.best;
    return true;
}

namespace {
/// World pose of a part's shape as Bullet holds it.
btTransform PartPose(const PhysicsPart* p) {
    if (p->object) return p->object->getWorldTransform();
    return p->owner->body->getWorldTransform() * p->relative;
}
}  // namespace

bool PhysicsWorld::ColliderRaycast(const Collider* c, const Ray& ray, RaycastHit* hit, float maxDistance) {
    if (!c || !c->part_ || ray.direction == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    PhysicsPart* p = c->part_;
    float len = std::min(maxDistance, kMaxQueryDistance);
    btCollisionObject* obj =
        p->object ? p->object.get() : static_cast<btCollisionObject*>(p->owner->body.get());
    // A single child of a compound is tested on its own: report it as that child.
    struct One : RayCallback {
        PhysicsPart* part = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btCollisionWorld::LocalShapeInfo info{-1, part->childIndex};
            btCollisionWorld::LocalRayResult copy = r;
            if (part->childIndex >= 0) copy.m_localShapeInfo = &info;
            return RayCallback::addSingleResult(copy, normalInWorldSpace);
        }
    } one;
    one.from = ToBt(ray.origin);
    one.to = ToBt(ray.origin + ray.direction * len);
    one.length = len;
    one.part = p;
    btTransform from(btQuaternion::getIdentity(), one.from), to(btQuaternion::getIdentity(), one.to);
    btCollisionWorld::rayTestSingle(from, to, obj, p->shape.shape.get(), PartPose(p), one);
    if (one.hits.empty()) return false;
    if (hit) *hit = one.hits[0];
    return true;
}

Bounds PhysicsWorld::ColliderBounds(const Collider* c) {
    Bounds out;
    if (!c || !c->part_) return out;
    PhysicsPart* p = c->part_;
    btVector3 mn, mx;
    p->shape.shape->getAabb(PartPose(p), mn, mx);
    out.SetMinMax(FromBt(mn), FromBt(mx));
    return out;
}

}  // namespace engine
