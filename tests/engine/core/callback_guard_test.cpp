// Every kind of call into user code is guarded on its own: a callback that
// throws is logged with its component and object, and the same callback of a
// neighbour still runs in the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Global because the engine makes the calls and the probes have no other way back to the test.
std::vector<std::string> g_calls;  // "<object>:<call>", in call order
std::string g_failOn;              // the call that throws on objects named "Bad"

// The call is recorded before the throw, so the thrower counts as called too. Only an object named
// "Bad" throws, and only for the call in g_failOn.
void Hit(const SceneObject* obj, const std::string& call) {
    const std::string name = obj ? obj->name : "?";
    g_calls.push_back(name + ":" + call);
    if (name == "Bad" && call == g_failOn) throw std::runtime_error("boom");
}

/// Every component callback, recorded; throws on the object "Bad" for the call under test.
class Probe : public Behaviour {
public:
    void Awake() override { Hit(gameObject(), "Awake"); }
    void OnEnable() override { Hit(gameObject(), "OnEnable"); }
    void Start() override { Hit(gameObject(), "Start"); }
    void FixedUpdate() override { Hit(gameObject(), "FixedUpdate"); }
    void Update() override { Hit(gameObject(), "Update"); }
    void LateUpdate() override { Hit(gameObject(), "LateUpdate"); }
    void OnDisable() override { Hit(gameObject(), "OnDisable"); }
    void OnDestroy() override { Hit(gameObject(), "OnDestroy"); }
    void OnTriggerEnter(Collider*) override { Hit(gameObject(), "OnTriggerEnter"); }
    void OnCollisionEnter(Collision*) override { Hit(gameObject(), "OnCollisionEnter"); }
    void OnTriggerEnter2D(Collider2D*) override { Hit(gameObject(), "OnTriggerEnter2D"); }
    void OnMouseDown() override { Hit(gameObject(), "OnMouseDown"); }
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        // The image is passed on before the throw, so the failure under test does not also cost
        // the frame its picture.
        Graphics::Blit(src, dst, nullptr, -1);
        Hit(gameObject(), "OnRenderImage");
    }
    void OnPostRender() override { Hit(gameObject(), "OnPostRender"); }
    void Ping() { Hit(gameObject(), "Ping"); }
    // The wait moves Hit into a later frame, so the exception comes out when the engine resumes
    // the coroutine and not inside StartCoroutine.
    Coroutine Later() {
        co_await NextFrame{};
        Hit(gameObject(), "Coroutine");
    }
    // Animation events and persistent event calls refer to Ping by a string, so it has to be
    // described.
    static void Describe(TypeInfo& info) { info.Method("Ping", &Probe::Ping); }
};

/// A state hook that records on its animator's object.
class ProbeHook : public StateMachineBehaviour {
public:
    // The hook finds its object through the animator passed in, which is how the log can name
    // 'Left/Bad'.
    void OnStateEnter(Animator* a, const AnimatorStateInfo&, int) override {
        Hit(a->gameObject(), "OnStateEnter");
    }
    void OnStateUpdate(Animator* a, const AnimatorStateInfo&, int) override {
        Hit(a->gameObject(), "OnStateUpdate");
    }
    void OnStateExit(Animator* a, const AnimatorStateInfo&, int) override {
        Hit(a->gameObject(), "OnStateExit");
    }
};

// Both states carry the hook, so one "Go" trigger yields an exit from Idle and an enter into
// Other. The Ping event at 0.05 s lies beyond the first 0.02 s frame, so it has not fired when the
// arranging step is done.
const char* kController = R"({
  "kind": "animator",
  "parameters": [{"name": "Go", "type": "Trigger"}],
  "clips": [{"name": "Idle", "loop": true, "length": 1,
             "events": [{"time": 0.05, "functionName": "Ping"}]},
            {"name": "Other", "loop": true, "length": 1}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
              "states": [{"name": "Idle", "clip": "Idle", "behaviours": [{"type": "ProbeHook"}]},
                         {"name": "Other", "clip": "Other", "behaviours": [{"type": "ProbeHook"}]}],
              "transitions": [{"from": "Idle", "to": "Other", "conditions": [{"parameter": "Go"}]}]}]
})";

/// The thrower "Left/Bad" and its neighbour "Right/Good".
struct Rig {
    TestWorld world;
    std::unique_ptr<AnimatorController> controller;
    Event event;
    SceneObject *bad = nullptr, *good = nullptr;

    /// Both objects under their parents, each with a probe.
    void Pair() {
        // The parents give the pair distinct paths for the log to show. Bad is made first, so a
        // throw that escaped its AddComponent would keep Good from being set up at all.
        bad = world.Create("Bad", world.Create("Left"));
        bad->AddComponent<Probe>();
        good = world.Create("Good", world.Create("Right"));
        // Moved away from the origin, where Bad stands, so the shapes added around one do not
        // touch the other.
        good->transform()->SetPosition({10, 0, 0});
        good->AddComponent<Probe>();
    }
    // Bad goes first here as well, so its failure comes before the neighbour's turn when
    // listeners, tweens and hooks are added in this order.
    void Each(const std::function<void(SceneObject*)>& f) {
        f(bad);
        f(good);
    }
};

// One kind of callback: the scene it needs, the action that sets it off and the log line expected
// from the failure.
struct Row {
    // Serves both as the value of g_failOn and as the ending looked for in g_calls. "Ping" has two
    // rows, one called by an animation event and one by a persistent event call.
    const char* call;
    // Runs while g_failOn is empty, so nothing throws during setup.
    std::function<void(Rig&)> arrange;  ///< builds the scene
    std::function<void(Rig&)> act;      ///< runs the frame in which the call is made
    const char* logged;                 ///< the failure's log line holds this
};

void Step(Rig& r) {
    r.world.Step();
}
void Nothing(Rig&) {}
// The extra frame gets Awake, OnEnable and Start out of the way before the call under test.
void PairAndStep(Rig& r) {
    r.Pair();
    r.world.Step();
}

void Animated(Rig& r) {
    std::string err;
    r.controller = AnimatorController::FromJsonText(kController, "test/probe", err);
    // A failed assertion returns from this function only; the test has to ask HasFatalFailure
    // afterwards.
    ASSERT_TRUE(r.controller) << err;
    r.Pair();
    r.Each(
        [&](SceneObject* o) { o->AddComponent<Animator>()->runtimeAnimatorController = r.controller.get(); });
    // Brings both animators into Idle without a failure, so later rows start from a running state.
    r.world.Step();
}

std::vector<Row> Rows() {
    return {
        {"Awake", Nothing, [](Rig& r) { r.Pair(); }, "Awake of Probe on 'Left/Bad' failed: boom"},
        {"OnEnable", Nothing, [](Rig& r) { r.Pair(); }, "OnEnable of Probe on 'Left/Bad' failed: boom"},
        {"Start", [](Rig& r) { r.Pair(); }, Step, "Start of Probe on 'Left/Bad' failed: boom"},
        {"FixedUpdate", PairAndStep, Step, "FixedUpdate of Probe on 'Left/Bad' failed: boom"},
        {"Update", PairAndStep, Step, "Update of Probe on 'Left/Bad' failed: boom"},
        {"LateUpdate", PairAndStep, Step, "LateUpdate of Probe on 'Left/Bad' failed: boom"},
        {"OnDisable", PairAndStep,
         [](Rig& r) {
             // The parents are switched off, not the objects themselves, so OnDisable has to reach
             // the probes through the hierarchy.
             r.bad->parent()->SetActive(false);
             r.good->parent()->SetActive(false);
         },
         "OnDisable of Probe on 'Left/Bad' failed: boom"},
        {"OnDestroy", PairAndStep,
         [](Rig& r) {
             // Destroying a parent takes its child along. The frame is stepped afterwards, so the
             // test does not depend on Destroy acting at once.
             r.world.engine().Destroy(r.bad->parent());
             r.world.engine().Destroy(r.good->parent());
             r.world.Step();
         },
         "OnDestroy of Probe on 'Left/Bad' failed: boom"},
        {"OnTriggerEnter",
         [](Rig& r) {
             r.Pair();
             r.Each([&](SceneObject* o) {
                 o->AddComponent<BoxCollider>()->SetIsTrigger(true);
                 // A kinematic body does not fall, so the box stays where the ball is placed.
                 o->AddComponent<Rigidbody>()->SetIsKinematic(true);
                 SceneObject* ball = r.world.Create("Ball");
                 // The ball starts in the same spot, so the overlap exists from the first physics
                 // step.
                 ball->transform()->SetPosition(o->transform()->position());
                 ball->AddComponent<BoxCollider>();
             });
         },
         Step, "OnTriggerEnter of Probe on 'Left/Bad' failed: boom"},
        {"OnCollisionEnter",
         [](Rig& r) {
             r.Pair();
             r.Each([&](SceneObject* o) {
                 o->AddComponent<BoxCollider>();
                 o->AddComponent<Rigidbody>();
                 SceneObject* floor = r.world.Create("Floor");
                 // This body is free to fall, and the floor is near enough below for contact to
                 // come within the three frames stepped.
                 floor->transform()->SetPosition(o->transform()->position() + Vector3(0, -0.9f, 0));
                 floor->AddComponent<BoxCollider>();
             });
         },
         [](Rig& r) { r.world.Step(3); }, "OnCollisionEnter of Probe on 'Left/Bad' failed: boom"},
        {"OnTriggerEnter2D",
         [](Rig& r) {
             r.Pair();
             r.Each([&](SceneObject* o) {
                 o->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
                 // Without gravity the body stays level with the disc placed on it.
                 o->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
                 SceneObject* disc = r.world.Create("Disc");
                 disc->transform()->SetPosition(o->transform()->position());
                 disc->AddComponent<CircleCollider2D>();
             });
         },
         Step, "OnTriggerEnter2D of Probe on 'Left/Bad' failed: boom"},
        // A press reaches the collider's own object, then its body's: the body is the neighbour here.
        {"OnMouseDown",
         [](Rig& r) {
             SceneObject* cam = r.world.Create("Main Camera");
             cam->transform()->SetPosition({0, 0, -10});
             cam->AddComponent<Camera>();
             // Here Good is the parent with the body and Bad the child with the collider, so one
             // press concerns both and the logged path is 'Good/Bad'.
             r.good = r.world.Create("Good");
             r.good->AddComponent<Rigidbody>()->SetIsKinematic(true);
             r.good->AddComponent<Probe>();
             r.bad = r.world.Create("Bad", r.good);
             r.bad->AddComponent<BoxCollider>();
             r.bad->AddComponent<Probe>();
             r.world.Step();
         },
         [](Rig& r) {
             // The tap is queued before the step, so the frame that follows handles it.
             r.world.input().TapNow({360, 640});
             r.world.Step();
         },
         "OnMouseDown of Probe on 'Good/Bad' failed: boom"},
        {"OnRenderImage",
         [](Rig& r) {
             r.Pair();
             // Each object gets its own camera, as the image callbacks go to components beside a
             // camera.
             r.Each([](SceneObject* o) { o->AddComponent<Camera>(); });
         },
         Step, "OnRenderImage of Probe on 'Left/Bad' failed: boom"},
        {"OnPostRender",
         [](Rig& r) {
             r.Pair();
             r.Each([](SceneObject* o) { o->AddComponent<Camera>(); });
         },
         Step, "OnPostRender of Probe on 'Left/Bad' failed: boom"},
        {"OnStateEnter", Animated,
         [](Rig& r) {
             // The trigger is set only now, so the enter that fails is the one into Other; Idle
             // was entered during setup.
             r.Each([](SceneObject* o) { o->GetComponent<Animator>()->SetTrigger("Go"); });
             r.world.Step();
         },
         "OnStateEnter of ProbeHook on 'Left/Bad' failed: boom"},
        {"OnStateUpdate", Animated, Step, "OnStateUpdate of ProbeHook on 'Left/Bad' failed: boom"},
        {"OnStateExit", Animated,
         [](Rig& r) {
             // The same transition seen from its other end: Idle's hook throws as it is left.
             r.Each([](SceneObject* o) { o->GetComponent<Animator>()->SetTrigger("Go"); });
             r.world.Step();
         },
         "OnStateExit of ProbeHook on 'Left/Bad' failed: boom"},
        {"Ping", Animated, [](Rig& r) { r.world.Step(3); },
         "animation event Ping of Probe on 'Left/Bad' failed: boom"},
        // A click binding: persistent calls to two components.
        {"Ping",
         [](Rig& r) {
             r.Pair();
             r.Each([&](SceneObject* o) {
                 // The call names component type and method as strings and holds a Ref to its
                 // target, so the log can give the full path.
                 r.event.persistent.push_back(
                     Event::PersistentCall{"", "Probe", "Ping", Ref<Component>(o->GetComponent<Probe>())});
             });
         },
         [](Rig& r) { r.event.Invoke(); }, "Ping of Probe on 'Left/Bad' failed: boom"},
        {"Listener",
         [](Rig& r) {
             r.Pair();
             // A listener is a bare function with no component behind it, so its log line cannot
             // name an object.
             r.Each([&](SceneObject* o) { r.event.AddListener([o] { Hit(o, "Listener"); }); });
         },
         [](Rig& r) { r.event.Invoke(); }, "event listener failed: boom"},
        {"Tween",
         [](Rig& r) {
             r.Pair();
             r.Each([](SceneObject* o) {
                 auto* p = o->GetComponent<Probe>();
                 // The tween lasts 0.01 s, less than one 0.02 s frame, so a single step completes
                 // it. The Ref to the probe is what lets the log name its owner.
                 Tweens::To(
                     Ref<Object>(p), [] { return 0.0f; }, [](float) {}, 1.0f, 0.01f)
                     .OnComplete([o] { Hit(o, "Tween"); });
             });
         },
         Step, "tween callback of Probe on 'Left/Bad' failed: boom"},
        {"Coroutine",
         [](Rig& r) {
             r.Pair();
             r.Each([](SceneObject* o) {
                 auto* p = o->GetComponent<Probe>();
                 // Started during setup, so the one step in act is the frame that resumes it and
                 // reaches Hit.
                 p->StartCoroutine(p->Later());
             });
         },
         Step, "Coroutine of Probe on 'Left/Bad' failed: boom"},
        {"Hook",
         [](Rig& r) {
             r.Pair();
             r.Each([&](SceneObject* o) {
                 // The hook belongs to the engine and not to a component, so its failure too is
                 // logged without a path.
                 r.world.engine().AddHook(Phase::AfterFrameSteps, [o] { Hit(o, "Hook"); });
             });
         },
         Step, "frame hook failed: boom"},
    };
}

class CallbackGuard : public ::testing::Test {
protected:
    // The controller's JSON and the persistent calls look these types up by name, so they must be
    // registered before a scene is built. This runs before each test and repeats the same
    // registration.
    void SetUp() override {
        TypeRegistry::Register<Probe>("Probe");
        TypeRegistry::Register<ProbeHook>("ProbeHook");
    }
    // Keeps a test that ended early from leaving its failure switched on for the next one.
    void TearDown() override { g_failOn.clear(); }
};

}  // namespace

TEST_F(CallbackGuard, AThrowingCallbackIsLoggedAndItsNeighbourStillRuns) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(std::string(row.call) + " / " + row.logged);
        // A new world for each row, so no object or hook of one row acts in another.
        Rig rig;
        g_failOn.clear();
        row.arrange(rig);
        // Catches a failed assertion inside arrange, which would otherwise go on with a half-built
        // scene.
        if (HasFatalFailure()) return;
        // Setup makes calls of its own, such as Awake; dropping them leaves only what act causes.
        g_calls.clear();
        g_failOn = row.call;
        // Declared after arrange, so the captured lines come from the action alone.
        log::Capture cap;
        row.act(rig);
        // Switched off before the rig is destroyed, so calls made during teardown do not throw.
        g_failOn.clear();
        const auto ran = [&](const char* who) {
            // One call or more is enough, as an action may step several frames.
            return std::count(g_calls.begin(), g_calls.end(), std::string(who) + ":" + row.call) > 0;
        };
        EXPECT_TRUE(ran("Bad")) << "the thrower was called";
        EXPECT_TRUE(ran("Good")) << "the neighbour's call was skipped";
        EXPECT_EQ(cap.Count(row.logged), 1u)
            << "log:\n"
            << fmt::format("{}", fmt::join(cap.AtLeast(log::Level::Warn), "\n"));
    }
}

TEST_F(CallbackGuard, AFailureEveryFrameIsLoggedOnceASecondWithItsRepeatsCounted) {
    Rig rig;
    rig.Pair();
    rig.world.Step();
    g_failOn = "Update";
    log::Capture cap;
    // The failure is logged at the start and again after one and two seconds, which makes three
    // lines. Only the last two have earlier repeats to count.
    rig.world.Step(125);  // 2.5 s of 0.02 s frames
    const char* line = "Update of Probe on 'Left/Bad' failed: boom";
    EXPECT_EQ(cap.Count(line), 3u);
    EXPECT_EQ(cap.Count("more times in the last second)"), 2u) << "the lines after the first count the repeats";
    // Taken over the whole log, so nothing but those three lines was written.
    EXPECT_EQ(cap.Lines().size(), 3u);

    // Another failure of the same callback is news, not a repeat.
    g_failOn = "LateUpdate";
    // Update no longer throws in this frame. The earlier counts had to be taken before it, because
    // the LateUpdate message contains the text of the Update one.
    rig.world.Step();
    EXPECT_EQ(cap.Count("LateUpdate of Probe on 'Left/Bad' failed: boom"), 1u);
}
