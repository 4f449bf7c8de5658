/*
 * Checks the order and timing of component calls from creation through activation, frames and
 * deactivation to destruction and scene unload, and that pooled memory is given back. Small
 * behaviours append "<object>.<call>" to one shared list, and the tests compare it with an exact
 * sequence. The fixture empties the list before each test, and many tests empty it again to drop
 * the calls made by their own set-up. Adding a component to an active object runs Awake at once,
 * so tests that need to prepare a component first deactivate its object.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../pool_leak_check.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object_pool.h"
#include "engine/core/type_info_impl.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// One list for all components, so calls from different objects and types keep their order relative
// to each other.
std::vector<std::string> calls;

/// Records every call as "<object>.<call>"; each call can run an action.
class Recorder : public Behaviour {
public:
    std::string label;
    // Optional actions, run after the call has been noted. Each is tested before use, since
    // calling an empty std::function throws.
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onFixed, onUpdate, onLate;
    // Silences only the notes of FixedUpdate, Update and LateUpdate; their actions still run, and
    // the other calls are still noted.
    bool recordFrames = true;

    // A label tells apart several recorders on one object. It can only be set once AddComponent
    // has returned, so calls made inside AddComponent fall back to the object name.
    void Note(const char* what) { calls.push_back((label.empty() ? GetName() : label) + "." + what); }
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override {
        if (recordFrames) Note("FixedUpdate");
        if (onFixed) onFixed(*this);
    }
    void Update() override {
        if (recordFrames) Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (recordFrames) Note("LateUpdate");
        if (onLate) onLate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    TestWorld world;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(Lifecycle, CreationOnActiveObjectAwakesAndEnablesBeforeReturning) {
    SceneObject* a = world.Create("A");
    auto* r1 = a->AddComponent<Recorder>();
    r1->label = "r1";
    calls.clear();
    auto* r2 = a->AddComponent<Recorder>();  // label set after Awake: the call uses the object name
    (void)r2;
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwakenedButNotEnabled) {
    SceneObject* a = world.Create("A");
    a->SetActive(false);
    auto* r = a->AddComponent<Recorder>();
    // Has to happen while the object is inactive; on an active object AddComponent would already
    // have run OnEnable.
    r->SetEnabled(false);
    EXPECT_TRUE(calls.empty());  // inactive: Awake waits for activation
    a->SetActive(true);
    EXPECT_EQ(calls, (V{"A.Awake"}));
    world.Step();
    EXPECT_EQ(calls, (V{"A.Awake"}));  // no Start, no updates while disabled
    // Enabling brings OnEnable at once, and the next frame runs Start before its first
    // FixedUpdate.
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

// A1 is a child of A, so it comes right after A and before B, though B was created earlier. The
// components are added in yet another order, B, A1, A, so neither kind of creation order could
// give the expected list.
TEST_F(Lifecycle, FrameOrderAcrossObjectsIsSceneOrderParentsFirst) {
    SceneObject* a = world.Create("A");
    SceneObject* b = world.Create("B");
    SceneObject* a1 = world.Create("A1", a);
    for (SceneObject* o : {b, a1, a})
        o->AddComponent<Recorder>()->recordFrames = false;
    a->GetComponent<Recorder>()->recordFrames = true;
    a1->GetComponent<Recorder>()->recordFrames = true;
    b->GetComponent<Recorder>()->recordFrames = true;
    calls.clear();
    world.Step();
    // Start too runs in scene order, whatever the order of creation.
    EXPECT_EQ(calls,
              (V{"A.Start", "A1.Start", "B.Start", "A.FixedUpdate", "A1.FixedUpdate", "B.FixedUpdate",
                 "A.Update", "A1.Update", "B.Update", "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectDeactivatingItselfInAwakeStopsItsOwnCreation) {
    // A runner hides itself in Awake: its later components and children wait for activation.
    SceneObject* a = world.Create("A");
    a->SetActive(false);
    auto* first = a->AddComponent<Recorder>();
    first->label = "first";
    // The object goes inactive in the middle of its own activation, so even this recorder gets no
    // OnEnable.
    first->onAwake = [](Recorder& r) { r.gameObject()->SetActive(false); };
    auto* second = a->AddComponent<Recorder>();
    second->label = "second";
    SceneObject* child = world.Create("Child", a);
    child->AddComponent<Recorder>();
    a->SetActive(true);
    EXPECT_EQ(calls, (V{"first.Awake"}));
    EXPECT_FALSE(a->activeSelf());
    first->onAwake = nullptr;
    // The second activation picks up where the first stopped: "first" is already awake and gets
    // only OnEnable, while "second" and the child get both calls.
    a->SetActive(true);
    EXPECT_EQ(calls, (V{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable", "Child.Awake",
                        "Child.OnEnable"}));
}

TEST_F(Lifecycle, ActivationInsidePhysicsStepStartsBeforeFirstFixedUpdate) {
    SceneObject* runner = world.Create("Runner");
    runner->SetActive(false);
    runner->AddComponent<Recorder>();
    SceneObject* belly = world.Create("Belly");
    auto* b = belly->AddComponent<Recorder>();
    b->recordFrames = false;
    int steps = 0;
    b->onFixed = [&](Recorder&) {
        // A default frame holds one physics step, so the second step falls in the second frame.
        if (++steps == 2) runner->SetActive(true);
    };
    world.Step(2);
    // Belly only triggers the activation; its own notes are taken out so that the list holds just
    // the runner's calls.
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](auto& s) { return s.rfind("Belly", 0) == 0; }),
                calls.end());
    // Woken in the frame's only physics step: no FixedUpdate in that step, Start before Update.
    EXPECT_EQ(calls,
              (V{"Runner.Awake", "Runner.OnEnable", "Runner.Start", "Runner.Update", "Runner.LateUpdate"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (V{"Runner.FixedUpdate", "Runner.Update", "Runner.LateUpdate"}));
}

TEST_F(Lifecycle, ActivationInEarlierOfTwoStepsStartsBeforeTheSecond) {
    world.SetFrameTime(0.04f);  // two physics steps per frame
    SceneObject* runner = world.Create("Runner");
    runner->SetActive(false);
    runner->AddComponent<Recorder>();
    SceneObject* belly = world.Create("Belly");
    auto* b = belly->AddComponent<Recorder>();
    b->recordFrames = false;
    // Runs in both steps of the frame. The second SetActive(true) finds the runner already active
    // and adds no calls.
    b->onFixed = [&](Recorder&) { runner->SetActive(true); };
    world.Step();
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](auto& s) { return s.rfind("Belly", 0) == 0; }),
                calls.end());
    EXPECT_EQ(calls, (V{"Runner.Awake", "Runner.OnEnable", "Runner.Start", "Runner.FixedUpdate",
                        "Runner.Update", "Runner.LateUpdate"}));
}

// B's own active flag is never touched; it sleeps and wakes with its parent. Waking finishes Awake
// and OnEnable on one object before going on to the next, and both directions go parent first.
TEST_F(Lifecycle, ActivationLaterWakesTheWholeSubtree) {
    SceneObject* a = world.Create("A");
    SceneObject* b = world.Create("B", a);
    a->SetActive(false);
    a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    world.Step(3);
    EXPECT_TRUE(calls.empty());
    a->SetActive(true);
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    a->SetActive(false);
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.OnDisable", "B.OnDisable"}));
}

TEST_F(Lifecycle, EnablingMidFrameStartsAtTheNextPass) {
    SceneObject* a = world.Create("T");
    a->SetActive(false);
    auto* target = a->AddComponent<Recorder>();
    // Disabled before the activation, so the target has its Awake but neither OnEnable nor Start
    // when the frame begins.
    target->SetEnabled(false);
    a->SetActive(true);
    SceneObject* b = world.Create("B");
    auto* trigger = b->AddComponent<Recorder>();
    trigger->recordFrames = false;
    // Fires in every frame, but enabling a component that is already enabled makes no second
    // OnEnable.
    trigger->onUpdate = [&](Recorder&) { target->SetEnabled(true); };
    world.Step();
    // Drops the trigger's notes by their first letter, which is why the target's object is called
    // T.
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](auto& s) { return s[0] == 'B'; }), calls.end());
    // Enabled during Update: OnEnable now, no Update or LateUpdate before its Start.
    EXPECT_EQ(calls, (V{"T.Awake", "T.OnEnable"}));
    world.Step();
    EXPECT_EQ(calls, (V{"T.Awake", "T.OnEnable", "T.Start", "T.FixedUpdate", "T.Update", "T.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateIsCalledFromTheNextPass) {
    SceneObject* a = world.Create("A");
    auto* spawner = a->AddComponent<Recorder>();
    spawner->recordFrames = false;
    // Limits the spawning to one object; otherwise the second frame would add another New.Awake
    // and New.OnEnable.
    bool done = false;
    spawner->onUpdate = [&](Recorder&) {
        if (done) return;
        done = true;
        SceneObject* n = world.Create("New");
        n->AddComponent<Recorder>();
    };
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (V{"A.Start", "New.Awake", "New.OnEnable"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (V{"New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate"}));
}

// The child asks for its own destruction in Update, and its parent looks for it in LateUpdate of
// the same frame. It must still be found there and be gone once Step returns.
TEST_F(Lifecycle, DestroyDuringFrameKeepsObjectListedUntilTheEnd) {
    SceneObject* parent = world.Create("P");
    SceneObject* a = world.Create("A", parent);
    auto* r = a->AddComponent<Recorder>();
    r->recordFrames = false;
    Ref<SceneObject> ref(a);
    bool checkedLate = false;
    r->onUpdate = [&](Recorder& self) { world.engine().Destroy(self.gameObject()); };
    auto* watcher = parent->AddComponent<Recorder>();
    watcher->recordFrames = false;
    watcher->onLate = [&](Recorder&) {
        // If the object were already gone, this return would leave checkedLate false and the test
        // would fail below.
        if (!ref) return;
        EXPECT_EQ(parent->transform()->childCount(), 1);  // still listed after Destroy
        EXPECT_EQ(parent->transform()->Find("A"), a->transform());
        checkedLate = true;
    };
    calls.clear();
    world.Step();
    EXPECT_TRUE(checkedLate);
    EXPECT_FALSE(ref);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(calls, (V{"P.Start", "A.Start", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingParentDisablesThenDestroysTheSubtree) {
    SceneObject* p = world.Create("P");
    SceneObject* c = world.Create("C", p);
    p->AddComponent<Recorder>()->recordFrames = false;
    c->AddComponent<Recorder>()->recordFrames = false;
    Ref<SceneObject> pr(p), cr(c);
    // Follows the component as well as the objects, since it must go together with its owner.
    Ref<Component> comp(c->GetComponent<Recorder>());
    world.Step();
    calls.clear();
    world.engine().Destroy(p);
    EXPECT_TRUE(pr);  // deferred
    world.Step();
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    EXPECT_FALSE(comp);
    // The whole subtree is disabled before the first OnDestroy, so OnDisable can still count on
    // objects that have not been torn down.
    EXPECT_EQ(calls, (V{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

namespace {
/// Destroys another object at once from its OnDisable or its OnDestroy.
class DestroysOther : public Behaviour {
public:
    // Cleared by std::exchange before the destruction starts, so the victim is destroyed at most
    // once.
    SceneObject* victim = nullptr;
    bool inDisable = true;
    void OnDisable() override {
        calls.push_back(GetName() + ".OnDisable");
        if (inDisable && victim) Engine::Get().DestroyImmediate(std::exchange(victim, nullptr));
    }
    void OnDestroy() override {
        calls.push_back(GetName() + ".OnDestroy");
        if (!inDisable && victim) Engine::Get().DestroyImmediate(std::exchange(victim, nullptr));
    }
};
}  // namespace

// A root's teardown call removes another root that the unload has yet to reach. The unload must
// skip the removed object and still finish the ones after it.
TEST_F(Lifecycle, UnloadGoesOnWhenACallDestroysALaterRoot) {
    struct Case {
        bool inDisable;
        V expected;
    };
    // From OnDisable, B is torn down completely inside A's call, before C is disabled. From
    // OnDestroy, all three roots are already disabled, so B gets only its OnDestroy inside A's
    // call.
    const Case cases[] = {
        {true, {"A.OnDisable", "B.OnDisable", "B.OnDestroy", "C.OnDisable", "A.OnDestroy", "C.OnDestroy"}},
        {false, {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}},
    };
    for (const Case& c : cases) {
        Scene* scene = world.engine().CreateScene("Doomed");
        // New objects go into the active scene, so the switch must come before the three roots are
        // created.
        world.engine().SetActiveScene(scene);
        auto* a = world.Create("A")->AddComponent<DestroysOther>();
        SceneObject* b = world.Create("B");
        b->AddComponent<DestroysOther>();
        world.Create("C")->AddComponent<DestroysOther>();
        a->victim = b;
        a->inDisable = c.inDisable;
        calls.clear();
        world.engine().UnloadScene(scene);
        EXPECT_EQ(calls, c.expected) << (c.inDisable ? "from OnDisable" : "from OnDestroy");
    }
}

TEST_F(Lifecycle, InactiveObjectsTakeNoCallsAndDestroyedOnesNoFurther) {
    SceneObject* a = world.Create("A");
    a->AddComponent<Recorder>();
    world.Step();
    a->SetActive(false);
    calls.clear();
    world.Step(2);
    EXPECT_TRUE(calls.empty());
    // Destroys within the call, so the list can be checked without another step.
    world.engine().DestroyImmediate(a);
    EXPECT_EQ(calls, (V{"A.OnDestroy"}));  // no OnDisable: it was already disabled
    world.Step();
    EXPECT_EQ(calls, (V{"A.OnDestroy"}));
}

TEST_F(Lifecycle, TimedDestroyWaitsItsSeconds) {
    SceneObject* a = world.Create("A");
    Ref<SceneObject> ref(a);
    // At 0.02 s a frame, 0.1 s is up around the fifth frame. The checks after four and six frames
    // leave out the fifth, where float rounding could decide.
    world.engine().Destroy(a, 0.1f);
    world.Step(4);  // 0.08 s
    EXPECT_TRUE(ref);
    world.Step(2);
    EXPECT_FALSE(ref);
}

// A comes before B in scene order, so B.Update in the list shows that the same update pass went on
// after the exception.
TEST_F(Lifecycle, FailingCallIsLoggedAndTheFrameGoesOn) {
    log::Capture cap;
    SceneObject* a = world.Create("A");
    auto* bad = a->AddComponent<Recorder>();
    bad->recordFrames = false;
    bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    SceneObject* b = world.Create("B");
    b->AddComponent<Recorder>()->recordFrames = true;
    calls.clear();
    world.Step();
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "B.Update"), calls.end());
}

namespace {
// Teardown calls declared here and there in a hierarchy of types: an unload
// skips only the components whose type declares neither call.
class Quiet : public Behaviour {
public:
    void Awake() override {}  // other calls do not count
};
class OnlyDestroy : public Behaviour {
public:
    void OnDestroy() override { calls.push_back(GetName() + ".OnDestroy"); }
};
// Declares nothing itself; the OnDestroy it inherits must still count as a teardown call.
class InheritsDestroy : public OnlyDestroy {};
class OnlyDisable : public Behaviour {
public:
    void OnDisable() override { calls.push_back(GetName() + ".OnDisable"); }
};
class HiddenDisable : public Behaviour {
    void OnDisable() override { calls.push_back(GetName() + ".OnDisable"); }
};
// Checked at compile time, so a wrong answer stops the build rather than a test run.
static_assert(QuietTeardown<Quiet>() && QuietTeardown<Transform>() && QuietTeardown<Behaviour>());
static_assert(!QuietTeardown<OnlyDestroy>() && !QuietTeardown<InheritsDestroy>() && !QuietTeardown<OnlyDisable>());
static_assert(!QuietTeardown<HiddenDisable>(), "a private override still counts");
}  // namespace

// Makes components in four ways: by type, by a registered create function, by a registered clone
// function and as a raw pointer handed over. Quiet ones are mixed in between, so that a wrongly
// skipped teardown shows up as a missing entry.
TEST_F(Lifecycle, UnloadMakesEveryDeclaredTeardownCallHoweverTheComponentWasMade) {
    TypeRegistry::Register<InheritsDestroy>("LifecycleInheritsDestroy");
    TypeRegistry::Register<OnlyDisable>("LifecycleOnlyDisable");
    const TypeInfo* inherits = TypeRegistry::Find("LifecycleInheritsDestroy");
    const TypeInfo* disable = TypeRegistry::Find("LifecycleOnlyDisable");
    ASSERT_TRUE(inherits && inherits->create && inherits->clone && disable && disable->create);

    // One frame runs before the count, so blocks the world allocates in that frame belong to the
    // baseline.
    world.Step();
    const size_t blocksBefore = ObjectPool::LiveBlocks();
    Scene* scene = world.engine().CreateScene("Doomed");
    world.engine().SetActiveScene(scene);
    std::vector<Ref<SceneObject>> refs;
    auto make = [&](const char* name, SceneObject* parent = nullptr) {
        SceneObject* o = world.Create(name, parent);
        // Every object is kept as a Ref in order of creation; an index into refs below depends on
        // that order.
        refs.emplace_back(o);
        return o;
    };
    make("q1")->AddComponent<Quiet>();
    make("d")->AddComponent<OnlyDestroy>();
    SceneObject* q2 = make("q2");
    q2->AddComponent<Quiet>();
    make("made", q2)->AddComponentRaw(inherits->create());  // a quiet parent, a child that is not
    SceneObject* e = make("e");
    // This object gets two components that each note OnDisable under the object's name, which is
    // why "e.OnDisable" is expected twice.
    e->AddComponentRaw(disable->create());
    e->AddComponent<HiddenDisable>();
    // refs[3] is "made", the fourth object created. Adding or moving a make call above this line
    // changes which object is cloned.
    make("cloned")->AddComponentRaw(inherits->clone(*refs[3]->GetComponent<InheritsDestroy>()));
    make("raw")->AddComponentRaw(std::make_unique<Recorder>());  // made untyped: counts as having both
    make("q3")->AddComponent<Quiet>();
    world.Step();
    calls.clear();
    // The unload may pass over q1 and q3, but it has to go into q2 even though q2's own component
    // is quiet, because its child "made" has an OnDestroy.
    world.engine().UnloadScene(scene);
    // Every OnDisable of a root first, then per root its subtree's remaining OnDisables and OnDestroys.
    EXPECT_EQ(calls, (V{"e.OnDisable", "e.OnDisable", "raw.OnDisable", "d.OnDestroy", "made.OnDestroy",
                        "cloned.OnDestroy", "raw.OnDestroy"}));
    // Skipping the teardown calls must not skip the destruction, so the quiet objects have to be
    // gone too.
    for (const auto& r : refs)
        EXPECT_FALSE(r);
    // The scene's objects, components and component lists all went back to the pool.
    EXPECT_EQ(ObjectPool::LiveBlocks(), blocksBefore);
}

namespace {
/// Makes a test world, leaks one component from it, and tears the world down, under a leak check.
void LeakOneComponentUnderCheck() {
    // The check is driven by hand here, with its start and end calls placed around the leak, so it
    // can be seen to fail inside a test that passes.
    engine::testing::PoolLeakCheck check;
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    check.OnTestStart(info);
    Component* leaked = nullptr;
    {
        // The inner scope tears the world down before OnTestEnd looks. The kept component goes
        // with its world, which leaves exactly one live block to report.
        TestWorld leaky;
        leaky.Create("Kept")->AddComponent<Quiet>();
        leaked = std::make_unique<Quiet>().release();  // made and never adopted by an object
    }
    check.OnTestEnd(info);
    // Has to come after OnTestEnd, or the check would find nothing left over.
    delete leaked;  // NOLINT: the leak made above, freed so that this test itself leaves none
}
}  // namespace

TEST(PoolLeakCheck, FailsATestWhoseWorldLeftAPooledBlockLive) {
    // Rounds the component's size up to a multiple of the grain. For instance, a size of 40 with a
    // grain of 16 would give (40 + 15) / 16 * 16 = 48.
    const size_t slot = (sizeof(Quiet) + ObjectPool::kGrain - 1) / ObjectPool::kGrain * ObjectPool::kGrain;
    const size_t before = ObjectPool::LiveBlocksOfSlot(slot);
    // Turns the expected failure into a pass: the helper must raise one non-fatal failure whose
    // message contains this text.
    EXPECT_NONFATAL_FAILURE(LeakOneComponentUnderCheck(), "1 pooled block(s) made during this test are still live");
    // Compared with the earlier count, not with zero, since other live blocks may share the slot.
    EXPECT_EQ(ObjectPool::LiveBlocksOfSlot(slot), before);
    EXPECT_EQ(ObjectPool::LiveBlocksOfSlot(slot + 1), 0u) << "only multiples of the grain are slots";
}
