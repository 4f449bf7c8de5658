/*
 * Steps small 3D scenes and checks which contact calls the engine makes on the components in them.
 * Boxes come from the fixture, and listeners attached to them append strings to one shared log, so
 * the order of entries is the order of the calls. A listener must be attached before the step
 * whose calls it should see. Collider counts and attached bodies are read straight after a change,
 * without a step in between. A derived fixture drives a runner with two colliders into a wall and
 * lets the first contact call disable or destroy that wall, which must cancel the second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

/// Records trigger and collision calls as "<receiver>:<Call>:<other>".
class ContactLog : public Behaviour {
public:
    // Note() dereferences this without a check, so it must be set before the first contact call;
    // Listen() does that right after adding the component.
    std::vector<std::string>* out = nullptr;
    std::function<void(Collider*)> onEnter;

    void Note(const char* call, const std::string& other) {
        out->push_back(GetName() + ":" + call + ":" + other);
    }
    void OnTriggerEnter(Collider* o) override {
        Note("Enter", o->GetName());
        // Runs last because the handler may destroy the object behind o. The name is already
        // logged by then, and nothing reads o afterwards.
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay(Collider* o) override { Note("Stay", o->GetName()); }
    void OnTriggerExit(Collider* o) override { Note("Exit", o->GetName()); }
    void OnCollisionEnter(Collision* c) override {
        Note("CEnter", c->collider->GetName());
        // Copied by value so that a test can read it after stepping. Only an enter call writes it,
        // so it keeps the impact and not the later resting contact.
        lastCollision = *c;
    }
    void OnCollisionStay(Collision* c) override { Note("CStay", c->collider->GetName()); }
    void OnCollisionExit(Collision* c) override { Note("CExit", c->collider->GetName()); }
    Collision lastCollision;
};

/// Moves its object along +x by `step` every physics step, as the runner does.
class Mover : public Behaviour {
public:
    float step = 0.5f;
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + Vector3(step, 0, 0)); }
};

class Contacts : public ::testing::Test {
protected:
    TestWorld world;
    std::vector<std::string> log;

    // The transform is placed before the collider is added, so the collider starts out in its
    // final place. The box keeps its default size of one unit per side, which the distances in the
    // tests rely on. It has no body and counts as static until a Rigidbody is added to it or to a
    // parent.
    SceneObject* Box(const std::string& name, Vector3 pos, bool trigger, SceneObject* parent = nullptr) {
        SceneObject* o = world.Create(name, parent);
        o->transform()->SetPosition(pos);
        o->AddComponent<BoxCollider>()->SetIsTrigger(trigger);
        return o;
    }
    ContactLog* Listen(SceneObject* o) {
        auto* l = o->AddComponent<ContactLog>();
        l->out = &log;
        return l;
    }
    size_t Count(const std::string& entry) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }
    // rfind with start position 0 can only match at index 0, which makes this a starts-with test.
    size_t CountPrefix(const std::string& prefix) const {
        return static_cast<size_t>(
            std::count_if(log.begin(), log.end(), [&](auto& s) { return s.rfind(prefix, 0) == 0; }));
    }
};

}  // namespace

TEST_F(Contacts, KinematicRunnerMovedByCodeMeetsStaticTriggerOncePerPair) {
    SceneObject* runner = Box("runner", {-3, 0, 0}, false);
    // The half sizes 0.4 and 0.5 add up to 0.9, the distance between centres below which the boxes
    // overlap.
    runner->GetComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
    runner->AddComponent<Rigidbody>()->SetIsKinematic(true);
    runner->AddComponent<Mover>();
    SceneObject* wall = Box("wall", {0, 0, 0}, true);
    Listen(runner);
    Listen(wall);

    // They overlap while the runner's x is in (-0.9, 0.9).
    int enteredAtStep = -1;
    // Sixteen steps carry the runner to x = 5. That includes the exit at step 8 (x = 1) and leaves
    // further steps in which a repeated enter would show up.
    for (int step = 1; step <= 16; ++step) {
        // Taking the count before and after the step ties the enter to the step that produced it.
        size_t before = Count("runner:Enter:wall");
        world.Step();
        if (before == 0 && Count("runner:Enter:wall") == 1) enteredAtStep = step;
    }
    // x after step n is -3 + 0.5 n; the first overlap (x = -0.5) is step 5.
    EXPECT_EQ(enteredAtStep, 5);
    for (const char* who : {"runner", "wall"}) {
        std::string other = std::string(who) == "runner" ? "wall" : "runner";
        EXPECT_EQ(Count(std::string(who) + ":Enter:" + other), 1u) << who;
        EXPECT_EQ(Count(std::string(who) + ":Exit:" + other), 1u) << who;
        EXPECT_EQ(Count(std::string(who) + ":Stay:" + other), 2u) << who;  // x = 0 and 0.5
    }
    // Enter comes first and exit last for each receiver.
    std::vector<std::string> runnerCalls;
    for (auto& s : log)
        if (s.rfind("runner:", 0) == 0) runnerCalls.push_back(s);
    // One enter, two stays and one exit. It has to be an ASSERT because front() and back() are
    // undefined on an empty vector.
    ASSERT_EQ(runnerCalls.size(), 4u);
    EXPECT_EQ(runnerCalls.front(), "runner:Enter:wall");
    EXPECT_EQ(runnerCalls.back(), "runner:Exit:wall");
}

TEST_F(Contacts, TriggerPairsNeedABodyOnOneSide) {
    // All three boxes overlap, which gives trigger against trigger and trigger against solid. None
    // has a body, so no pair reports anything.
    Listen(Box("a", {0, 0, 0}, true));
    Listen(Box("b", {0.2f, 0, 0}, true));
    Listen(Box("c", {0.4f, 0, 0}, false));
    world.Step(3);
    EXPECT_TRUE(log.empty());
    // The same trigger meets a body at once.
    SceneObject* d = Box("d", {0.1f, 0, 0}, false);
    // A kinematic body is enough to make d's pairs with both triggers report. d needs no listener,
    // since a and b receive the calls on their own objects.
    d->AddComponent<Rigidbody>()->SetIsKinematic(true);
    world.Step();
    EXPECT_EQ(Count("a:Enter:d"), 1u);
    EXPECT_EQ(Count("b:Enter:d"), 1u);
    EXPECT_EQ(CountPrefix("c:"), 0u);  // solid against kinematic: nothing
}

TEST_F(Contacts, TriggerCallsReachDisabledComponents) {
    SceneObject* runner = Box("runner", {0, 0, 0}, false);
    runner->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ContactLog* l = Listen(runner);
    // Turns off the listener only. The collider and the body on the same object stay in the world,
    // so the pair still forms.
    l->SetEnabled(false);
    Box("zone", {0, 0, 0}, true);
    world.Step();
    EXPECT_EQ(Count("runner:Enter:zone"), 1u);
}

// The runner's contact handling is reached twice per wall: through the
// collider on its own object and through the relay on its model's collider.
// Disabling (or destroying) the wall at the first call must stop the second.
class RunnerAndWall : public Contacts {
protected:
    SceneObject* runner = nullptr;
    SceneObject* model = nullptr;
    SceneObject* wall = nullptr;
    int hits = 0;

    void Build(std::function<void(Collider*)> onWall) {
        // The runner's box meets the wall when the centres are closer than 1.0, the model's when
        // they are closer than 1.1. With x = -2.2 + 0.5 n both first hold at step 3 (x = -0.7), so
        // the two enter calls belong to the same step.
        runner = Box("runner", {-2.2f, 0, 0}, false);
        runner->AddComponent<Rigidbody>()->SetIsKinematic(true);
        runner->AddComponent<Mover>();
        model = Box("model", {-2.2f, 0, 0}, false, runner);
        model->GetComponent<BoxCollider>()->SetSize({1.2f, 1.2f, 1.2f});
        // With a body of its own, the model's collider does not belong to the runner's body.
        // Otherwise its contact would also be reported to the runner's object and be counted there
        // again. Freezing all axes keeps gravity from pulling this non-kinematic body away from
        // its parent.
        model->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
        // onWall is captured by value because the handler runs in later steps, when Build() has
        // returned.
        auto handler = [this, onWall](Collider* other) {
            if (other->gameObject()->name != "wall") return;
            ++hits;
            onWall(other);
        };
        Listen(runner)->onEnter = handler;
        Listen(model)->onEnter = handler;  // the relay
        wall = Box("wall", {0, 0, 0}, true);
        Listen(wall);
    }
};

TEST_F(RunnerAndWall, WallDisabledAtFirstContactCountsOnce) {
    Build([](Collider* wallCollider) { wallCollider->SetEnabled(false); });
    // Twelve steps take the runner to x = 3.8, beyond the wall, so the checks also cover the steps
    // in which a stay or an exit would otherwise have come.
    world.Step(12);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(CountPrefix("wall:Stay") + CountPrefix("wall:Exit"), 0u);
    EXPECT_EQ(Count("runner:Stay:wall") + Count("model:Stay:wall"), 0u);
    EXPECT_EQ(Count("runner:Exit:wall") + Count("model:Exit:wall"), 0u);
    // The colliders of the runner and the model remain; the wall's has left the world.
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 2u);
}

TEST_F(RunnerAndWall, WallDestroyedAtFirstContactCountsOnce) {
    Build([](Collider* wallCollider) { Engine::Get().Destroy(wallCollider->gameObject()); });
    world.Step(12);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(Engine::Get().FindActive("wall"));
}

TEST_F(RunnerAndWall, WallDestroyedImmediatelyAtFirstContactCountsOnce) {
    // The wall's collider and its listener are gone before the first call returns, so the rest of
    // the same step must not touch them.
    Build([](Collider* wallCollider) { Engine::Get().DestroyImmediate(wallCollider->gameObject()); });
    world.Step(12);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 2u);
}

TEST_F(RunnerAndWall, BothRunnerCollidersMeetAWallThatStays) {
    Build([](Collider*) {});
    world.Step(12);
    // Without the guard the same counting sees two pairs: one per runner collider.
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(Count("runner:Enter:wall"), 1u);
    EXPECT_EQ(Count("model:Enter:wall"), 1u);
}

TEST_F(Contacts, CollidersOfInactiveObjectsLeaveAndReturn) {
    SceneObject* runner = Box("runner", {0, 0, 0}, false);
    runner->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* zone = Box("zone", {0, 0, 0}, true);
    Listen(runner);
    PhysicsWorld* w = PhysicsWorld::Current();
    EXPECT_EQ(w->colliderCount(), 2u);
    world.Step();
    EXPECT_EQ(Count("runner:Enter:zone"), 1u);

    // Takes effect without a step: the count drops at once, and the ray below can only find the
    // runner.
    zone->SetActive(false);
    EXPECT_EQ(w->colliderCount(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->GetName(), "runner");
    world.Step(2);
    // Leaving the world ends the contact without an exit call.
    EXPECT_EQ(Count("runner:Exit:zone"), 0u);
    EXPECT_EQ(Count("runner:Stay:zone"), 0u);

    zone->SetActive(true);
    EXPECT_EQ(w->colliderCount(), 2u);
    world.Step();
    EXPECT_EQ(Count("runner:Enter:zone"), 2u);  // back in: a new contact
}

TEST_F(Contacts, ChildCollidersBelongToTheNearestBodyAndCallItsObject) {
    SceneObject* car = world.Create("car");
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* bumper = Box("bumper", {0, 0, 1}, true, car);
    SceneObject* cabin = Box("cabin", {0, 1, 0}, false, car);
    SceneObject* trailer = world.Create("trailer", car);
    // The trailer is a child of the car but has its own body, so the search upwards from the cargo
    // ends here and does not reach the car.
    trailer->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* cargo = Box("cargo", {0, 0, -3}, false, trailer);

    Rigidbody* carBody = car->GetComponent<Rigidbody>();
    EXPECT_EQ(bumper->GetComponent<Collider>()->attachedRigidbody(), carBody);
    EXPECT_EQ(cabin->GetComponent<Collider>()->attachedRigidbody(), carBody);
    EXPECT_EQ(cargo->GetComponent<Collider>()->attachedRigidbody(), trailer->GetComponent<Rigidbody>());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 5}, Vector3::back(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->GetName(), "cabin");
    EXPECT_EQ(hit.rigidbody.get(), carBody);
    // For a collider under a body, transform is that of the body's object, while collider still
    // names the box that was hit.
    EXPECT_EQ(hit.transform.get(), car->transform());

    // A trigger under the body calls its own object and the body's object.
    Listen(car);
    Listen(bumper);
    // The gate spans y from -0.7 to 0.3 and z from 0.7 to 1.7. It overlaps the bumper but stays
    // below the cabin, which starts at y = 0.5, so there is one pair and the car gets exactly one
    // enter.
    Box("gate", {0, -0.2f, 1.2f}, true);
    world.Step();
    EXPECT_EQ(Count("car:Enter:gate"), 1u);
    EXPECT_EQ(Count("bumper:Enter:gate"), 1u);

    // Moving the car moves its colliders with it.
    car->transform()->SetPosition({10, 0, 0});
    // Brings the moved colliders into the world before the ray is cast, and ends the contact with
    // the gate, which stayed behind.
    world.Step();
    ASSERT_TRUE(Physics::Raycast({10, 1, 5}, Vector3::back(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->GetName(), "cabin");
    EXPECT_EQ(Count("car:Exit:gate"), 1u);
}

TEST_F(Contacts, BodyAddedAtRunTimeTakesOverExistingColliders) {
    SceneObject* root = Box("root", {0, 0, 0}, false);
    SceneObject* child = Box("child", {0, 2, 0}, false, root);
    EXPECT_EQ(root->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // Takes over the collider on its own object and the one on the child at once. The count stays
    // at 2 because colliders change owner and are not added a second time.
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    EXPECT_EQ(root->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 2u);
    // Removing the body hands them back as static geometry.
    Engine::Get().DestroyImmediate(rb);
    EXPECT_EQ(root->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 2u);
}

TEST_F(Contacts, DynamicBodyLandingReportsCollisionEnterStayWithContacts) {
    SceneObject* ground = Box("ground", {0, -0.5f, 0}, false);
    // The top face lies at -0.5 + 0.5 = 0. The crate's lower face starts at 1.5, so it falls 1.5
    // units and comes to rest with its centre at 0.5.
    ground->GetComponent<BoxCollider>()->SetSize({20, 1, 20});
    SceneObject* crate = Box("crate", {0, 2, 0}, false);
    crate->AddComponent<Rigidbody>();
    ContactLog* l = Listen(crate);
    Listen(ground);
    world.StepSeconds(2.0f);
    EXPECT_EQ(Count("crate:CEnter:ground"), 1u);
    EXPECT_EQ(Count("ground:CEnter:crate"), 1u);
    EXPECT_GT(Count("crate:CStay:ground"), 10u);
    EXPECT_EQ(Count("crate:CExit:ground"), 0u);
    // Ends the test here if no contact point was recorded, since the next line reads the first
    // one.
    ASSERT_FALSE(l->lastCollision.contacts.empty());
    EXPECT_NEAR(l->lastCollision.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground into the crate
    EXPECT_GT(l->lastCollision.relativeVelocity.y, 3.0f);             // the ground "comes up" at the crate
    EXPECT_EQ(l->lastCollision.collider->GetName(), "ground");
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);  // resting on the ground, written back
}
