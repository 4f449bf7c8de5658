// Trigger pairs behave the same in the 3D and the 2D world (they share their
// bookkeeping): enter once, stay, exit once; a collider disabled or destroyed
// inside a contact call gets no further call in that step; leaving the world
// ends a contact without an exit call, and coming back is a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

/// Records the trigger calls of either world as "<receiver>:<Call>:<other>".
class TriggerLog : public Behaviour {
public:
    // Must be set before the first trigger call, since Note writes through it unchecked. Listen
    // points it at the fixture's log.
    std::vector<std::string>* out = nullptr;
    // Optional: an empty function is skipped, so a listener without one just records.
    std::function<void(SceneObject* other)> onEnter;

    // The receiver comes first, so one contact leaves different entries on its two sides, such as
    // "runner:Enter:wall" and "wall:Enter:runner".
    void Note(const char* call, const Component* other) {
        out->push_back(GetName() + ":" + call + ":" + other->GetName());
    }
    void Enter(Component* other) {
        // Logged before the callback runs, because the callback may destroy the other object and
        // its name could then no longer be read.
        Note("Enter", other);
        if (onEnter) onEnter(other->gameObject());
    }
    // The 3D and 2D overrides lead to the same functions and give the same strings, which lets one
    // set of expectations serve both worlds.
    void OnTriggerEnter(Collider* o) override { Enter(o); }
    void OnTriggerStay(Collider* o) override { Note("Stay", o); }
    void OnTriggerExit(Collider* o) override { Note("Exit", o); }
    void OnTriggerEnter2D(Collider2D* o) override { Enter(o); }
    void OnTriggerStay2D(Collider2D* o) override { Note("Stay", o); }
    void OnTriggerExit2D(Collider2D* o) override { Note("Exit", o); }
};

// Supplies the typed tests with the operations that differ between the worlds. World2D must offer
// the same static functions with the same signatures, or the suite does not compile for it.
struct World3D {
    static SceneObject* Box(TestWorld& w, const std::string& name, Vector3 pos, float size, bool trigger,
                            SceneObject* parent) {
        SceneObject* o = w.Create(name, parent);
        o->transform()->SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(Vector3::one() * size);
        c->SetIsTrigger(trigger);
        return o;
    }
    // A kinematic body is not moved by gravity or contacts, so the overlap lasts until a test ends
    // it.
    static void AddBody(SceneObject* o) { o->AddComponent<Rigidbody>()->SetIsKinematic(true); }
    static void DisableCollider(SceneObject* o) { o->GetComponent<Collider>()->SetEnabled(false); }
    static size_t ColliderCount() { return PhysicsWorld::Current()->colliderCount(); }
};

struct World2D {
    static SceneObject* Box(TestWorld& w, const std::string& name, Vector3 pos, float size, bool trigger,
                            SceneObject* parent) {
        SceneObject* o = w.Create(name, parent);
        o->transform()->SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider2D>();
        c->SetSize(Vector2(size, size));
        c->SetIsTrigger(trigger);
        return o;
    }
    // Box2D pairs need a dynamic body on one side; without gravity it stays where code puts it.
    static void AddBody(SceneObject* o) { o->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f); }
    static void DisableCollider(SceneObject* o) { o->GetComponent<Collider2D>()->SetEnabled(false); }
    static size_t ColliderCount() { return PhysicsWorld2D::Current()->colliderCount(); }
};

template <class W>
class TriggerPairs : public ::testing::Test {
protected:
    TestWorld world;
    std::vector<std::string> log;
    // Plain pointers to objects of the world. After a handler has destroyed the wall, its pointer
    // must not be used; the tests then go by the log, the collider count or a lookup by name.
    SceneObject *runner = nullptr, *model = nullptr, *wall = nullptr;
    // Counts Enter calls for the wall received by the runner or the model; the wall's own calls
    // are not included.
    int hits = 0;

    SceneObject* Box(const std::string& name, Vector3 pos, bool trigger, SceneObject* parent = nullptr,
                     float size = 1.0f) {
        return W::Box(world, name, pos, size, trigger, parent);
    }
    TriggerLog* Listen(SceneObject* o) {
        auto* l = o->AddComponent<TriggerLog>();
        l->out = &log;
        return l;
    }
    // Matches whole entries and ignores their order, so the tests do not depend on which pair is
    // reported first.
    size_t Count(const std::string& entry) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }

    /// A runner with a body and a child model collider of its own, both over a trigger wall: the wall is
    /// met through the runner's pair, the model's pair, and the model's pair again on the body's object.
    void Build(std::function<void(SceneObject* wall)> onWall) {
        runner = Box("runner", {0, 0, 0}, false);
        W::AddBody(runner);
        // The model has no body of its own and sits under the runner, so its contacts are reported
        // on the runner too, and it moves when the runner does.
        model = Box("model", {0, 0, 0}, false, runner, 1.2f);
        // The handler keeps its own copy of onWall, as it is called during later steps, after
        // Build has returned. Contacts with anything not named "wall" are not counted.
        auto handler = [this, onWall](SceneObject* other) {
            if (other->name != "wall") return;
            ++hits;
            onWall(other);
        };
        Listen(runner)->onEnter = handler;
        Listen(model)->onEnter = handler;
        // With size 1 at x = 0.3 the wall spans -0.2 to 0.8 and overlaps both the runner (-0.5 to
        // 0.5) and the model (-0.6 to 0.6), so both pairs begin in the same step.
        wall = Box("wall", {0.3f, 0, 0}, true);
        Listen(wall);
    }
};

using Worlds = ::testing::Types<World3D, World2D>;
class WorldNames {
public:
    // GoogleTest calls this for each type in the list and uses the result in the suite name, as in
    // TriggerPairs/3D.
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, World3D> ? "3D" : "2D";
    }
};
TYPED_TEST_SUITE(TriggerPairs, Worlds, WorldNames);

}  // namespace

TYPED_TEST(TriggerPairs, AWallThatStaysIsMetThroughEveryColliderAndEntersOnce) {
    // In a typed test the fixture is a base class that depends on the type parameter, so its
    // members are found only through this->.
    this->Build([](SceneObject*) {});
    this->world.Step(5);
    EXPECT_EQ(this->hits, 3);
    EXPECT_EQ(this->Count("runner:Enter:wall"), 2u) << "its own pair and, as the body, the model's";
    EXPECT_EQ(this->Count("model:Enter:wall"), 1u);
    EXPECT_EQ(this->Count("wall:Enter:runner"), 1u);
    EXPECT_EQ(this->Count("wall:Enter:model"), 1u);
    // Five steps give one Enter and then four Stays; the step that enters sends no Stay.
    EXPECT_EQ(this->Count("wall:Stay:runner"), 4u);

    this->runner->transform()->SetPosition({10, 0, 0});
    this->world.Step(3);
    EXPECT_EQ(this->Count("wall:Exit:runner"), 1u);
    EXPECT_EQ(this->Count("wall:Exit:model"), 1u);
    // Still 4: the step that finds the pair apart sends Exit in place of a Stay.
    EXPECT_EQ(this->Count("wall:Stay:runner"), 4u);
}

TYPED_TEST(TriggerPairs, AWallDisabledAtTheFirstCallGetsNoOther) {
    this->Build([](SceneObject* w) { TypeParam::DisableCollider(w); });
    this->world.Step(5);
    // Left alone, the wall would bring three Enter calls, as in the test above. The first one
    // disables its collider, so the other two must be dropped although their pairs began in the
    // same step. Which call comes first is left open.
    EXPECT_EQ(this->hits, 1);
    EXPECT_EQ(this->Count("wall:Stay:runner") + this->Count("wall:Exit:runner"), 0u);
    EXPECT_EQ(this->Count("runner:Exit:wall") + this->Count("model:Exit:wall"), 0u);
    // The runner's and the model's colliders remain.
    EXPECT_EQ(TypeParam::ColliderCount(), 2u);
}

TYPED_TEST(TriggerPairs, AWallDestroyedAtTheFirstCallGetsNoOther) {
    this->Build([](SceneObject* w) { Engine::Get().Destroy(w); });
    this->world.Step(5);
    EXPECT_EQ(this->hits, 1);
    EXPECT_FALSE(Engine::Get().FindActive("wall"));
    EXPECT_EQ(TypeParam::ColliderCount(), 2u);
}

TYPED_TEST(TriggerPairs, AWallDestroyedImmediatelyAtTheFirstCallGetsNoOther) {
    // Here the wall goes while the world is still handing out that step's calls, so the pairs left
    // over must not reach for it again.
    this->Build([](SceneObject* w) { Engine::Get().DestroyImmediate(w); });
    this->world.Step(5);
    EXPECT_EQ(this->hits, 1);
    EXPECT_EQ(TypeParam::ColliderCount(), 2u);
}

TYPED_TEST(TriggerPairs, LeavingTheWorldEndsAContactWithoutExitAndComingBackIsANewOne) {
    SceneObject* r = this->Box("runner", {0, 0, 0}, false);
    TypeParam::AddBody(r);
    TriggerLog* l = this->Listen(r);
    l->SetEnabled(false);  // trigger calls reach disabled components
    // The zone has no listener, so the log holds only what the runner receives.
    SceneObject* zone = this->Box("zone", {0, 0, 0}, true);
    this->world.Step();
    EXPECT_EQ(this->Count("runner:Enter:zone"), 1u);

    zone->SetActive(false);
    // Checked before any step: deactivating the object takes its collider out of the world at
    // once.
    EXPECT_EQ(TypeParam::ColliderCount(), 1u);
    this->world.Step(2);
    EXPECT_EQ(this->Count("runner:Exit:zone"), 0u);
    EXPECT_EQ(this->Count("runner:Stay:zone"), 0u);

    zone->SetActive(true);
    this->world.Step();
    // The total has gone from 1 to 2, so the old pair was forgotten when the zone left and did not
    // carry on as a Stay.
    EXPECT_EQ(this->Count("runner:Enter:zone"), 2u);
}
