/*
 * Keeps a Box2D world in step with the engine's 2D colliders and rigidbodies. Each registered
 * collider gets a part, and its fixture sits either on the body record of the nearest Rigidbody2D
 * or on a static Box2D body of its own. A step pushes changed transforms in, advances Box2D and
 * writes moved bodies back, with transform version numbers telling the two directions apart.
 * Trigger calls come from a separate scan of the contact list. The queries read the Box2D state as
 * it stands and do not sync first, so transforms moved since the last sync are not seen.
 */
#include "engine/physics/physics_world_2d.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box2d_types.h"
#include "engine/physics/contact_pairs.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

using physics_detail::ContactEvent;
using physics_detail::LayerIn;

namespace {

// Caps ray and cast lengths so that the end point stays finite. An infinite distance times a zero
// direction component would give NaN.
constexpr float kMaxQueryDistance = 100000.0f;

// Reads back the pointer that CreateFixture stored in the user data. The const_cast is there
// because GetUserData is not a const method.
PhysicsPart2D* PartOf(const b2Fixture* f) {
    return f ? reinterpret_cast<PhysicsPart2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

/// The 2D angle of a rotation: where it turns the x axis, in the x-y plane.
float AngleOf(Quaternion q) {
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and atan2(1, 0) gives about 1.571
    // radians, the unit Box2D uses for angles.
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x);
}

PhysicsBody2D* NearestBody(const Collider2D* c) {
    return physics_detail::NearestBody<Rigidbody2D>(c);
}

b2BodyType TypeOf(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enum, which is then treated as dynamic.
    return b2_dynamicBody;
}

using Pairs = physics_detail::ContactPairs<Collider2D>;
using PairRec = Pairs::Pair;

// Builds a hit from a fraction of the query length. `length` must be the same capped length the
// query ran with: a fraction of 0.25 over 8 units gives a distance of 2. The transform reported is
// the rigidbody's when the part has an owner, otherwise the collider's own.
RaycastHit2D MakeHit(PhysicsPart2D* p, Vector2 point, Vector2 normal, float fraction, float length) {
    RaycastHit2D h;
    h.collider = p->collider;
    h.point = point;
    h.normal = normal;
    h.fraction = fraction;
    h.distance = fraction * length;
    Rigidbody2D* rb = p->owner ? p->owner->rb : nullptr;
    h.rigidbody = rb;
    h.transform = rb ? rb->transform() : p->collider->transform();
    return h;
}

}  // namespace

// Holds the Box2D world and the records that tie it to the components. The two vectors own the
// records, while b2World owns the native bodies and fixtures, so the pointers to those inside a
// record are borrowed and must be cleared when the native object goes. A record's `index` is its
// place in its vector, used for swap removal. Serials only grow, which gives an order that swap
// removal does not disturb.
struct PhysicsWorld2D::Impl {
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<PhysicsPart2D>> parts;
    std::vector<std::unique_ptr<PhysicsBody2D>> bodies;
    uint64_t nextSerial = 1;
    Pairs pairs;
    std::vector<Ref<Component>> scratch;

    // ---------------------------------------------------------- parts

    void CreateFixture(PhysicsPart2D* p) {
        // Builds the shape in the frame of whichever body carries it and leaves the part without a
        // body or fixture if no shape can be built.
        Collider2D* c = p->collider;
        Transform* t = c->transform();
        Vector3 s3 = t->lossyScale();
        // The size uses the absolute scale, but the offset keeps the sign so that mirroring moves
        // it to the other side. With scale (-2, 1) and offset (1, 0), the size scale is (2, 1) and
        // the offset becomes (-2, 0).
        Vector2 scale{std::abs(s3.x), std::abs(s3.y)};
        p->scale = scale;
        Vector2 off = Vector2::Scale(c->offset(), Vector2(s3.x, s3.y));
        PhysicsShape2D shape;
        b2Vec2 pos;
        float angle = 0.0f;
        if (p->owner) {
            p->body = p->owner->body;
            p->ownBody = false;
            // Shape frame relative to the body: the collider's placement seen from the body.
            Transform* bt = p->owner->rb->transform();
            float ba = AngleOf(bt->rotation());
            float ca = AngleOf(t->rotation());
            Vector3 wp = t->position() + t->rotation() * Vector3(off.x, off.y, 0.0f);
            Vector3 d = wp - bt->position();
            float cs = std::cos(-ba), sn = std::sin(-ba);
            // Turns the world offset back by the body's angle. For a body at (1, 0) turned 90
            // degrees and a shape centre at (1, 2), d is (0, 2), cs is 0 and sn is -1, which gives
            // (2, 0) in the body's frame.
            pos = b2Vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
            angle = ca - ba;
            // Remembered so that SyncPart can tell whether the collider has moved relative to its
            // body.
            p->relPosition = pos;
            p->relAngle = angle;
        } else {
            // With no rigidbody above it, the collider gets a static body placed at its transform.
            // That body carries the rotation, so the shape needs only the scaled offset and an
            // angle of 0.
            b2BodyDef bd;
            bd.type = b2_staticBody;
            bd.position = b2Vec2(t->position().x, t->position().y);
            bd.angle = AngleOf(t->rotation());
            p->body = world.CreateBody(&bd);
            p->ownBody = true;
            Vector3 o3 = Quaternion::identity() * Vector3(off.x, off.y, 0.0f);
            pos = b2Vec2(o3.x, o3.y);
        }
        if (!c->BuildShape(scale, FromB2(pos), angle, shape)) {
            // Only a body made for this part may be destroyed here; an owner's body also serves
            // other parts. The part stays registered, and a later rebuild or a change of scale or
            // owner tries again.
            if (p->ownBody) world.DestroyBody(p->body);
            p->body = nullptr;
            p->ownBody = false;
            return;
        }
        b2FixtureDef fd;
        fd.shape = shape.shape();
        // The density only sets how mass is spread between the shapes of a body. ApplyMass then
        // scales the total to the rigidbody's mass.
        fd.density = 1.0f;
        fd.friction = 0.4f;
        fd.isSensor = c->isTrigger();
        fd.userData.pointer = reinterpret_cast<uintptr_t>(p);
        p->fixture = p->body->CreateFixture(&fd);
        // A new fixture changes the mass distribution of the body, so the mass has to be worked
        // out again.
        if (p->owner) ApplyMass(p->owner);
    }

    // Destroying an own body takes its fixture with it, while on a shared body only the fixture
    // goes and the owner's mass is recomputed. Does nothing for a part without a body, so it can
    // be called twice.
    void DestroyFixture(PhysicsPart2D* p) {
        if (!p->body) return;
        if (p->ownBody) {
            world.DestroyBody(p->body);
        } else if (p->fixture) {
            p->body->DestroyFixture(p->fixture);
            if (p->owner) ApplyMass(p->owner);
        }
        p->body = nullptr;
        p->fixture = nullptr;
        p->ownBody = false;
    }

    // Expects a detached part: it adds the part to the owner's list without looking for an earlier
    // entry. A null owner leads to a static body.
    void Attach(PhysicsPart2D* p, PhysicsBody2D* owner) {
        p->owner = owner;
        if (owner) owner->parts.push_back(p);
        CreateFixture(p);
    }

    // The fixture goes first because DestroyFixture still needs the owner to recompute its mass.
    void Detach(PhysicsPart2D* p) {
        DestroyFixture(p);
        if (p->owner) std::erase(p->owner->parts, p);
        p->owner = nullptr;
    }

    void RemovePart(PhysicsPart2D* p) {
        Detach(p);
        // The collider is reached through the part, so its pointers are cleared before SwapRemove
        // drops the record.
        p->collider->part_ = nullptr;
        p->collider->world_ = nullptr;
        physics_detail::SwapRemove(parts, p->index);
    }

    // Lets Box2D derive mass and inertia from the shapes, then scales both to the rigidbody's
    // mass. If the shapes give mass 4 and inertia 2 and the rigidbody's mass is 10, the inertia
    // becomes 2 * 10 / 4 = 5.
    void ApplyMass(PhysicsBody2D* b) {
        Rigidbody2D* rb = b->rb;
        if (rb->bodyType() != RigidbodyType2D::Dynamic) return;
        b->body->ResetMassData();
        b2MassData md;
        b->body->GetMassData(&md);
        // The lower limit keeps the mass positive when the component holds zero or a negative
        // value.
        float m = std::max(rb->mass(), 1e-4f);
        if (md.mass > 0.0f) {
            md.I *= m / md.mass;
        } else {
            // With no mass from shapes there is no ratio to scale by, so the inertia is taken as a
            // tenth of the mass.
            md.I = 0.1f * m;
        }
        md.mass = m;
        b->body->SetMassData(&md);
    }

    void ApplySettings(PhysicsBody2D* b) {
        Rigidbody2D* rb = b->rb;
        b2Body* body = b->body;
        body->SetType(TypeOf(rb->bodyType()));
        body->SetGravityScale(rb->gravityScale());
        body->SetLinearDamping(rb->drag());
        body->SetAngularDamping(rb->angularDrag());
        body->SetFixedRotation(rb->freezeRotation());
        // Has to follow SetType and SetFixedRotation, since Box2D resets the mass data from the
        // shapes when either of them changes.
        ApplyMass(b);
        if (body->IsEnabled() != rb->simulated()) body->SetEnabled(rb->simulated());
    }

    // ---------------------------------------------------------- sync

    void SyncBody(PhysicsBody2D* b) {
        Transform* t = b->rb->transform();
        // An unchanged version means code has not moved the transform since the last sync or
        // write-back, so the simulated pose is left alone.
        if (t->version() == b->version) return;
        b->version = t->version();
        b->body->SetTransform(b2Vec2(t->position().x, t->position().y), AngleOf(t->rotation()));
        // SetTransform does not wake a sleeping body, which would otherwise hang at its new place
        // without reacting.
        b->body->SetAwake(true);
    }

    void SyncPart(PhysicsPart2D* p) {
        Transform* t = p->collider->transform();
        if (t->version() == p->version) return;
        p->version = t->version();
        // Looked up again after a transform change, so a collider that now sits under another
        // rigidbody moves to that body.
        PhysicsBody2D* nearest = NearestBody(p->collider);
        Vector3 s3 = t->lossyScale();
        Vector2 scale{std::abs(s3.x), std::abs(s3.y)};
        // The size is built into the fixture, so a new scale calls for a new shape just as a new
        // owner does.
        if (nearest != p->owner || scale != p->scale) {
            Detach(p);
            Attach(p, nearest);
            return;
        }
        if (p->ownBody) {
            // The offset is already part of the shape, so moving the static body is enough.
            p->body->SetTransform(b2Vec2(t->position().x, t->position().y), AngleOf(t->rotation()));
            return;
        }
        if (!p->owner || !p->fixture) return;
        // A child that moved relative to its body: rebuild its fixture there.
        Transform* bt = p->owner->rb->transform();
        float ba = AngleOf(bt->rotation());
        Vector2 off = Vector2::Scale(p->collider->offset(), Vector2(s3.x, s3.y));
        Vector3 d = t->position() + t->rotation() * Vector3(off.x, off.y, 0.0f) - bt->position();
        float cs = std::cos(-ba), sn = std::sin(-ba);
        b2Vec2 rel(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
        float ra = AngleOf(t->rotation()) - ba;
        // When the body and its child move together, the relative pose changes only by rounding,
        // and these limits avoid a rebuild for that. The first compares squared lengths, so 1e-10
        // stands for a distance of 0.00001.
        if ((rel - p->relPosition).LengthSquared() > 1e-10f || std::abs(ra - p->relAngle) > 1e-6f) {
            DestroyFixture(p);
            // The owner stays the same, so the part keeps its entry in the owner's list and Attach
            // must not be used here.
            CreateFixture(p);
        }
    }

    void SyncAll() {
        // Bodies go first, so that fixtures rebuilt by SyncPart are added to bodies already at
        // their new pose.
        for (auto& b : bodies)
            SyncBody(b.get());
        for (size_t i = 0; i < parts.size(); ++i)
            SyncPart(parts[i].get());
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            PhysicsBody2D* b = bp.get();
            Rigidbody2D* rb = b->rb;
            b2Body* body = b->body;
            if (!rb->simulated()) continue;
            // True for kinematic bodies as well, since these also move under their velocity.
            bool dynamic = rb->bodyType() != RigidbodyType2D::Static;
            // Sleeping and static bodies have not moved and are skipped, unless a single
            // write-back was asked for with writeBackOnce.
            if (!(dynamic && body->IsAwake()) && !b->writeBackOnce) continue;
            b->writeBackOnce = false;
            Transform* t = rb->transform();
            b2Vec2 p = body->GetPosition();
            // Box2D knows nothing of depth, so z is carried over from the transform. The rotation
            // is replaced by a pure turn about z.
            float z = t->position().z;
            t->SetPositionAndRotation(
                Vector3(p.x, p.y, z),
                Quaternion::AngleAxis(body->GetAngle() * Mathf::Rad2Deg, Vector3::forward()));
            // Records the version after the write. Without this the next sync would take the
            // engine's own write for a move by code, set the pose again and wake the body.
            b->version = t->version();
            // Moving the body's transform also moves the colliders below it, so their versions are
            // brought up to date for the same reason.
            for (PhysicsPart2D* part : b->parts)
                part->version = part->collider->transform()->version();
        }
    }

    // ---------------------------------------------------------- contacts

    void Scan() {
        // Collects the pairs touching now. Dispatch then turns them into enter, stay and exit
        // events.
        pairs.BeginScan();
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            // Box2D lists a contact as soon as the bounding boxes overlap, so the shapes
            // themselves must also be touching.
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            // Only pairs with at least one trigger are noted; two solid colliders make no calls
            // here.
            if (!fa->IsSensor() && !fb->IsSensor()) continue;
            PhysicsPart2D* pa = PartOf(fa);
            PhysicsPart2D* pb = PartOf(fb);
            if (pa && pb) pairs.Note(pa->collider, pb->collider);
        }
    }

    // Delivers the trigger calls for each pair event. The empty function passed to DeliverPair
    // leaves its first callback without effect, and each component call runs through Guarded with
    // the method's name.
    void Dispatch() {
        pairs.Dispatch([&](const PairRec& rec, ContactEvent ev) {
            physics_detail::DeliverPair(
                rec, scratch, [](int) {},
                [&](Component* comp, Collider2D* o, int) {
                    switch (ev) {
                        case ContactEvent::Enter:
                            Guarded(comp, "OnTriggerEnter2D", [&] { comp->OnTriggerEnter2D(o); });
                            break;
                        case ContactEvent::Stay:
                            Guarded(comp, "OnTriggerStay2D", [&] { comp->OnTriggerStay2D(o); });
                            break;
                        case ContactEvent::Exit:
                            Guarded(comp, "OnTriggerExit2D", [&] { comp->OnTriggerExit2D(o); });
                            break;
                    }
                });
        });
    }

    // ---------------------------------------------------------- queries

    bool Accept(const PhysicsPart2D* p, int mask, bool triggers) const {
        return p && p->collider && (triggers || !p->collider->isTrigger()) && LayerIn(p->collider, mask);
    }

    std::vector<PhysicsPart2D*> PartsAt(Vector2 point, int mask, bool triggers) {
        struct Cb : b2QueryCallback {
            const Impl* impl;
            b2Vec2 p;
            int mask;
            bool triggers;
            std::vector<PhysicsPart2D*> out;
            bool ReportFixture(b2Fixture* f) override {
                PhysicsPart2D* part = PartOf(f);
                // The bounding box test only finds candidates, so TestPoint decides whether the
                // point really lies in the shape.
                if (impl->Accept(part, mask, triggers) && f->TestPoint(p)) out.push_back(part);
                // Returning true keeps the query going, since all colliders at the point are
                // wanted.
                return true;
            }
        } cb;
        cb.impl = this;
        cb.p = ToB2(point);
        cb.mask = mask;
        cb.triggers = triggers;
        b2AABB box;
        // A box of 0.0001 to each side gives the broadphase an area to search around the point.
        box.lowerBound = cb.p - b2Vec2(1e-4f, 1e-4f);
        box.upperBound = cb.p + b2Vec2(1e-4f, 1e-4f);
        world.QueryAABB(&cb, box);
        // Broadphase order is not stable; registration order is.
        std::sort(cb.out.begin(), cb.out.end(),
                  [](auto* a, auto* b) { return a->collider->serial() < b->collider->serial(); });
        return cb.out;
    }
};

// ================================================================ PhysicsWorld2D

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Components may outlive the world, so their pointers into it are cleared before the records
    // go.
    for (auto& p : impl_->parts) {
        p->collider->part_ = nullptr;
        p->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        b->rb->body_ = nullptr;
        b->rb->world_ = nullptr;
    }
    // The b2World destroys every body and fixture with itself.
}

PhysicsWorld2D* PhysicsWorld2D::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetService<PhysicsWorld2D>() : nullptr;
}

size_t PhysicsWorld2D::colliderCount() const {
    return impl_->parts.size();
}
Vector2 PhysicsWorld2D::gravity() const {
    return FromB2(impl_->world.GetGravity());
}
void PhysicsWorld2D::SetGravity(Vector2 g) {
    impl_->world.SetGravity(ToB2(g));
}

void PhysicsWorld2D::AddCollider(Collider2D* c) {
    // A collider that already has a part is ignored, so adding it twice makes no second fixture.
    if (!c || c->part_ || !c->gameObject()) return;
    auto part = std::make_unique<PhysicsPart2D>();
    PhysicsPart2D* p = part.get();
    p->collider = c;
    // Attach below uses the current transform, so this version keeps the next sync from repeating
    // the work.
    p->version = c->transform()->version();
    p->index = impl_->parts.size();
    impl_->parts.push_back(std::move(part));
    c->part_ = p;
    c->world_ = this;
    c->serial_ = impl_->nextSerial++;
    impl_->Attach(p, NearestBody(c));
}

void PhysicsWorld2D::RemoveCollider(Collider2D* c) {
    if (c && c->part_) impl_->RemovePart(c->part_);
}

// Replaces the fixture but keeps the part, its owner and its serial, so the collider holds its
// place in query order. The owner is not looked up again here.
void PhysicsWorld2D::RebuildCollider(Collider2D* c) {
    if (!c || !c->part_) return;
    PhysicsPart2D* p = c->part_;
    PhysicsBody2D* owner = p->owner;
    impl_->Detach(p);
    impl_->Attach(p, owner);
}

void PhysicsWorld2D::AddBody(Rigidbody2D* rb) {
    if (!rb || rb->body_ || !rb->gameObject()) return;
    auto bp = std::make_unique<PhysicsBody2D>();
    PhysicsBody2D* b = bp.get();
    b->rb = rb;
    Transform* t = rb->transform();
    b2BodyDef bd;
    bd.type = TypeOf(rb->bodyType());
    bd.position = b2Vec2(t->position().x, t->position().y);
    bd.angle = AngleOf(t->rotation());
    // Velocities set before the body existed are stored on the component and handed over here. The
    // component counts in degrees per second and Box2D in radians, so 180 becomes about 3.142.
    bd.linearVelocity = ToB2(rb->velocity_);
    bd.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b->body = impl_->world.CreateBody(&bd);
    b->version = t->version();
    b->index = impl_->bodies.size();
    impl_->bodies.push_back(std::move(bp));
    rb->body_ = b;
    rb->world_ = this;
    // Parts that now belong to the new body are detached from their former owner or static body
    // before being attached here.
    const std::vector<PhysicsPart2D*> moved = physics_detail::TakenOverBy<Rigidbody2D>(impl_->parts, b);
    for (PhysicsPart2D* p : moved)
        impl_->Detach(p);
    for (PhysicsPart2D* p : moved)
        impl_->Attach(p, b);
    // Runs last so that the mass covers the attached fixtures. It also sets gravity scale, damping
    // and fixed rotation, which the body definition above leaves out.
    impl_->ApplySettings(b);
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* rb) {
    if (!rb || !rb->body_) return;
    PhysicsBody2D* b = rb->body_;
    // Saved on the component so that a later AddBody starts with the same motion.
    rb->velocity_ = FromB2(b->body->GetLinearVelocity());
    rb->angularVelocity_ = b->body->GetAngularVelocity() * Mathf::Rad2Deg;
    // A copy, because the body record and its list are gone by the time the parts are attached
    // again.
    std::vector<PhysicsPart2D*> parts = b->parts;
    for (PhysicsPart2D* p : parts) {
        // DestroyBody frees the fixtures too, so the parts must let go of them first. A later
        // DestroyFixture would otherwise work on freed memory.
        p->fixture = nullptr;  // destroyed with the body below
        p->body = nullptr;
        p->owner = nullptr;
    }
    b->parts.clear();
    impl_->world.DestroyBody(b->body);
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    physics_detail::SwapRemove(impl_->bodies, b->index);
    // Each former part either moves to another body, or to a static one, through Attach, or leaves
    // the world through RemovePart.
    physics_detail::ReattachOrRemove<Rigidbody2D>(
        parts, [&](PhysicsPart2D* p, PhysicsBody2D* to) { impl_->Attach(p, to); },
        [&](PhysicsPart2D* p) { impl_->RemovePart(p); });
}

void PhysicsWorld2D::BodySettingsChanged(Rigidbody2D* rb) {
    if (rb && rb->body_) impl_->ApplySettings(rb->body_);
}

void PhysicsWorld2D::SyncTransforms() {
    impl_->SyncAll();
}

void PhysicsWorld2D::Simulate(float dt) {
    // Moves made by code have to reach Box2D before the step, or the write-back would overwrite
    // them.
    impl_->SyncAll();
    // A world without bodies has nothing to step (a 3D scene steps an empty 2D
    // world every physics step); the step would change nothing but timings.
    if (impl_->world.GetBodyCount() > 0) impl_->world.Step(dt, 8, 3);
    impl_->WriteBack();
}

void PhysicsWorld2D::DispatchContacts() {
    // A trigger callback may call this again. A nested scan would change the pairs while they are
    // being delivered, so it is turned away.
    if (impl_->pairs.dispatching()) return;
    impl_->Scan();
    impl_->Dispatch();
}

Collider2D* PhysicsWorld2D::OverlapPoint(Vector2 point, int layerMask) {
    auto parts = impl_->PartsAt(point, layerMask, queriesHitTriggers_);
    // The list is ordered by serial, so the collider registered first wins where several overlap.
    return parts.empty() ? nullptr : parts.front()->collider;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (PhysicsPart2D* p : impl_->PartsAt(point, layerMask, queriesHitTriggers_))
        out.push_back(p->collider);
    return out;
}

namespace {
// Collects ray hits in one of two modes. The returned number steers Box2D: -1 skips the fixture, 1
// goes on with the full ray, and a fraction shortens the ray to that point.
struct RayCb : b2RayCastCallback {
    const std::function<bool(PhysicsPart2D*)>* accept = nullptr;
    bool all = false;
    std::vector<std::pair<PhysicsPart2D*, std::pair<b2Vec2, std::pair<b2Vec2, float>>>> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        PhysicsPart2D* p = PartOf(f);
        if (!(*accept)(p)) return -1.0f;
        if (all) {
            hits.push_back({p, {point, {normal, fraction}}});
            return 1.0f;
        }
        // The ray has been cut at the previous hit, so whatever is reported now is at least as
        // near and replaces it. One entry remains at the end, the nearest.
        hits.clear();
        hits.push_back({p, {point, {normal, fraction}}});
        return fraction;
    }
};
}  // namespace

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     int layerMask) {
    std::vector<RaycastHit2D> out;
    Vector2 dir = direction.normalized();
    // The negated comparison also rejects a NaN distance, which `distance < 0` would let through.
    if (dir == Vector2::zero() || !(distance >= 0.0f)) return out;
    float len = std::min(distance, kMaxQueryDistance);
    bool triggers = queriesHitTriggers_;
    std::function<bool(PhysicsPart2D*)> accept = [&](PhysicsPart2D* p) {
        return impl_->Accept(p, layerMask, triggers);
    };
    std::vector<PhysicsPart2D*> inside;
    if (queriesStartInColliders_) {
        inside = impl_->PartsAt(origin, layerMask, triggers);
        // Colliders around the origin come first, at distance 0 and with a normal facing back
        // along the ray.
        for (PhysicsPart2D* p : inside)
            out.push_back(MakeHit(p, origin, -dir, 0.0f, len));
    }
    // Placed after the inside test, so a ray of length zero still reports the colliders it starts
    // in. Box2D itself expects a ray with some length.
    if (len <= 0.0f) return out;
    RayCb cb;
    cb.accept = &accept;
    cb.all = true;
    impl_->world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * len));
    std::vector<RaycastHit2D> rest;
    for (auto& [p, rec] : cb.hits) {
        // Already reported at distance 0, so it is not listed again.
        if (std::find(inside.begin(), inside.end(), p) != inside.end()) continue;
        rest.push_back(MakeHit(p, FromB2(rec.first), FromB2(rec.second.first), rec.second.second, len));
    }
    // Box2D reports hits in no useful order, so they are sorted from near to far.
    std::stable_sort(rest.begin(), rest.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

RaycastHit2D PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    Vector2 dir = direction.normalized();
    if (dir == Vector2::zero() || !(distance >= 0.0f)) return {};
    float len = std::min(distance, kMaxQueryDistance);
    bool triggers = queriesHitTriggers_;
    if (queriesStartInColliders_) {
        auto inside = impl_->PartsAt(origin, layerMask, triggers);
        // A collider around the origin is nearer than anything along the ray, so the search can
        // stop here.
        if (!inside.empty()) return MakeHit(inside.front(), origin, -dir, 0.0f, len);
    }
    if (len <= 0.0f) return {};
    std::function<bool(PhysicsPart2D*)> accept = [&](PhysicsPart2D* p) {
        return impl_->Accept(p, layerMask, triggers);
    };
    RayCb cb;
    cb.accept = &accept;
    impl_->world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * len));
    if (cb.hits.empty()) return {};
    auto& [p, rec] = cb.hits.front();
    return MakeHit(p, FromB2(rec.first), FromB2(rec.second.first), rec.second.second, len);
}

// Sweeps the collider's shape along the direction and fills `results` from near to far. Returns
// how many entries were written, at most the size of the span; entries beyond that are left
// untouched.
int PhysicsWorld2D::Cast(const Collider2D* c, Vector2 direction, std::span<RaycastHit2D> results,
                         float distance) {
    if (!c || !c->part_ || !c->part_->fixture || results.empty()) return 0;
    Vector2 dir = direction.normalized();
    if (dir == Vector2::zero() || !(distance >= 0.0f)) return 0;
    float len = std::min(distance, kMaxQueryDistance);
    PhysicsPart2D* self = c->part_;
    const b2Shape* shapeB = self->fixture->GetShape();
    const b2Transform& xfB = self->body->GetTransform();
    b2Vec2 translation = ToB2(dir * len);
    // Candidates: everything the swept box of the shape touches.
    b2AABB box;
    shapeB->ComputeAABB(&box, xfB, 0);
    b2AABB swept = box;
    // Covers the box at the start, at the end and in between, whichever way the motion goes. A box
    // from x 0 to 1 moved by 3 gives 0 to 4, and moved by -3 gives -3 to 1.
    swept.lowerBound = b2Min(box.lowerBound, box.lowerBound + translation);
    swept.upperBound = b2Max(box.upperBound, box.upperBound + translation);
    struct Cb : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } query;
    impl_->world.QueryAABB(&query, swept);
    std::vector<RaycastHit2D> hits;
    for (b2Fixture* f : query.found) {
        PhysicsPart2D* p = PartOf(f);
        if (!p || p == self) continue;
        if (self->owner && p->owner == self->owner) continue;  // colliders of the same body
        // The mask ~0 has each bit set, so layers do not filter a cast; the trigger setting still
        // does.
        if (!impl_->Accept(p, ~0, queriesHitTriggers_)) continue;
        const b2Transform& xfA = f->GetBody()->GetTransform();
        // Shapes that overlap at the start are handled apart from the sweep, as a hit at distance
        // 0 or not at all, depending on the setting. b2Distance supplies only the contact point.
        if (b2TestOverlap(f->GetShape(), 0, shapeB, 0, xfA, xfB)) {
            if (!queriesStartInColliders_) continue;
            b2DistanceInput di;
            di.proxyA.Set(f->GetShape(), 0);
            di.proxyB.Set(shapeB, 0);
            di.transformA = xfA;
            di.transformB = xfB;
            di.useRadii = true;
            b2SimplexCache cache;
            // An empty cache makes b2Distance start afresh; the count has to be set because the
            // struct does not initialise it.
            cache.count = 0;
            b2DistanceOutput dout;
            b2Distance(&dout, &cache, &di);
            hits.push_back(MakeHit(p, FromB2(dout.pointA), -dir, 0.0f, len));
            continue;
        }
        b2ShapeCastInput in;
        // Proxy A is the candidate, which stays still, and proxy B is the cast shape, which moves
        // by the translation. Lambda is then the fraction of the way covered at contact.
        in.proxyA.Set(f->GetShape(), 0);
        in.proxyB.Set(shapeB, 0);
        in.transformA = xfA;
        in.transformB = xfB;
        in.translationB = translation;
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in)) continue;
        if (out.lambda < 0.0f || out.lambda > 1.0f) continue;
        hits.push_back(MakeHit(p, FromB2(out.point), FromB2(out.normal), out.lambda, len));
    }
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    size_t n = std::min(hits.size(), results.size());
    for (size_t i = 0; i < n; ++i)
        results[i] = hits[i];
    return static_cast<int>(n);
}

// Tests the one fixture directly, so neither layers nor the trigger setting matter. False when the
// collider has no fixture.
bool PhysicsWorld2D::ColliderOverlapPoint(const Collider2D* c, Vector2 point) {
    return c && c->part_ && c->part_->fixture && c->part_->fixture->TestPoint(ToB2(point));
}

Bounds PhysicsWorld2D::ColliderBounds(const Collider2D* c) {
    Bounds out;
    // Without a fixture the result is a default Bounds.
    if (!c || !c->part_ || !c->part_->fixture) return out;
    b2AABB box;
    // Computed from the shape itself, because the boxes in the broadphase are enlarged by a
    // margin.
    c->part_->fixture->GetShape()->ComputeAABB(&box, c->part_->body->GetTransform(), 0);
    float z = c->transform()->position().z;
    // The box is flat, with both corners at the z of the collider's transform.
    out.SetMinMax(Vector3(box.lowerBound.x, box.lowerBound.y, z),
                  Vector3(box.upperBound.x, box.upperBound.y, z));
    return out;
}

}  // namespace engine
