/*
 * Tests the animation runtime by stepping a small world and checking states, poses, events and
 * hooks. One JSON controller feeds the fixture: its curves move Body and Arm by path, its events
 * call methods on the EventLog beside the Animator, and its state hooks can write parameters back.
 * Play takes effect at once, while transitions are taken as the world steps, so the expected
 * numbers follow from counting 0.02 s steps. Later parts give malformed controllers to the parser
 * and play the same clips through the Animation component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

/// Receives animation events through registered methods of each argument form.
class EventLog : public Behaviour {
public:
    // Holds the calls in the order they arrived, with the argument appended for Note and Whole, so
    // a test can compare the whole sequence at once.
    std::vector<std::string> calls;
    std::vector<int> footArgs;
    void OnFoot(int which) {
        footArgs.push_back(which);
        calls.push_back("OnFoot");
    }
    void Landed() { calls.push_back("Landed"); }
    void Note(const std::string& s) { calls.push_back("Note:" + s); }
    void Whole(const AnimationEvent& e) { calls.push_back("Whole:" + std::to_string(e.intParameter)); }
    // Events name their target by string, so a method has to be registered here under the same
    // name that the clip's functionName uses.
    static void Describe(TypeInfo& info) {
        info.Method("OnFoot", &EventLog::OnFoot);
        info.Method("Landed", &EventLog::Landed);
        info.Method("Note", &EventLog::Note);
        info.Method("Whole", &EventLog::Whole);
    }
};

/// A state hook like the attack-end hook: sets a parameter on entry, counts calls.
class CountingHook : public StateMachineBehaviour {
public:
    // Static because the hooks are created from the controller's JSON and the tests hold no
    // pointer to them. The counts cover the hooks of all animators together, so SetUp has to zero
    // them for each test.
    static inline int enters = 0, exits = 0;
    int setOnEnter = 0;
    void OnStateEnter(Animator* a, const AnimatorStateInfo&, int) override {
        ++enters;
        // Zero means leave the parameter alone. Idle's hook uses 0 and Dead's uses 4, so
        // AnimationType stays at its default of 1 until Dead is entered.
        if (setOnEnter) a->SetInteger("AnimationType", setOnEnter);
    }
    void OnStateExit(Animator*, const AnimatorStateInfo&, int) override { ++exits; }
    static void Describe(TypeInfo& info) { info.Field("setOnEnter", &CountingHook::setOnEnter); }
};

// Many expected values below derive from these numbers. Idle raises Body's y from 0 to 1 at 0.5 s
// and back to 0 at 1 s, Dead turns Body by 90 degrees in 1 s, and Wave grows Arm by 1 per second.
// A null in a key leaves that axis free. Run reuses Idle's clip at double speed, and Upper names
// no default state.
const char* kController = R"({
  "kind": "animator",
  "parameters": [
    {"name": "Speed", "type": "Float"},
    {"name": "Jump", "type": "Trigger"},
    {"name": "Die", "type": "Trigger"},
    {"name": "Grounded", "type": "Bool", "default": true},
    {"name": "AnimationType", "type": "Int", "default": 1}
  ],
  "clips": [
    {"name": "Idle", "loop": true, "length": 1,
     "curves": [{"path": "Body", "property": "localPosition",
                 "keys": [{"time": 0, "value": [null, 0, null]}, {"time": 0.5, "value": [null, 1, null]},
                          {"time": 1, "value": [null, 0, null]}]}],
     "events": [{"time": 0, "functionName": "OnFoot", "intParameter": 1},
                {"time": 0.5, "functionName": "OnFoot", "intParameter": 2}]},
    {"name": "Jump", "length": 0.4,
     "events": [{"time": 0.4, "functionName": "Landed"}]},
    {"name": "Dead", "length": 1,
     "curves": [{"path": "Body", "property": "localRotation",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [90, 0, 0]}]}]},
    {"name": "Wave", "loop": true, "length": 2,
     "curves": [{"path": "Body/Arm", "property": "localScale",
                 "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [3, 3, 3]}]}]}
  ],
  "layers": [
    {"name": "Base Layer", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "clip": "Idle", "behaviours": [{"type": "CountingHook", "setOnEnter": 0}]},
       {"name": "Run", "clip": "Idle", "speed": 2},
       {"name": "Jump", "clip": "Jump", "tag": "Air"},
       {"name": "Dead", "clip": "Dead", "behaviours": [{"type": "CountingHook", "setOnEnter": 4}]}
     ],
     "transitions": [
       {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
       {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1},
       {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
       {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.5}]},
       {"from": "Idle", "to": "Dead", "conditions": [{"parameter": "Grounded", "mode": "IfNot"}]}
     ],
     "anyStateTransitions": [{"to": "Dead", "conditions": [{"parameter": "Die"}]}]},
    {"name": "Upper", "weight": 1,
     "states": [{"name": "Rest"}, {"name": "Wave", "clip": "Wave"}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both types must be registered before the controller is parsed, since a hook type the
        // registry does not know makes parsing fail.
        TypeRegistry::Register<EventLog>("EventLog");
        TypeRegistry::Register<CountingHook>("CountingHook");
        CountingHook::enters = CountingHook::exits = 0;
        std::string err;
        controller = AnimatorController::FromJsonText(kController, "test/fighter", err);
        ASSERT_TRUE(controller) << err;
        root = world.Create("Fighter");
        // The object names and nesting must match the curve paths "Body" and "Body/Arm", which are
        // relative to the object that carries the Animator.
        body = world.Create("Body", root);
        arm = world.Create("Arm", body);
        events = root->AddComponent<EventLog>();
        animator = root->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller.get();
    }
    float BodyY() const { return body->transform()->localPosition().y; }

    TestWorld world;
    // The fixture owns the controller and the animator is given a plain pointer to it, so a test
    // may reset it to imitate an unloaded asset.
    std::unique_ptr<AnimatorController> controller;
    SceneObject *root = nullptr, *body = nullptr, *arm = nullptr;
    EventLog* events = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateAndLoopsItsClip) {
    // Read before any step: the default state is already current, without waiting for a frame.
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Run"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_TRUE(info.loop);
    world.Step(75);  // 1.5 s
    info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 1.5f, 1e-4);
    EXPECT_NEAR(BodyY(), 1.0f, 1e-3) << "at 0.5 s into the second pass the curve is at its top";
    // 88 steps in all. At 0.76 s the curve is 0.26 s into its 0.5 s fall, so y is 1 - 0.26 / 0.5 =
    // 0.48.
    world.Step(13);  // 1.76 s: 0.76 into the pass
    EXPECT_NEAR(BodyY(), 0.48f, 1e-3);
    EXPECT_FLOAT_EQ(body->transform()->localPosition().x, 0.0f) << "free axes are left alone";
}

TEST(AnimatorHash, IsCrc32) {
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // 0xCBF43926 is the standard check value of CRC-32 for these nine digits. Its top bit is set,
    // so the signed hash is negative and is cast before comparing.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalizedTime) {
    world.Step(3);
    animator->Play("Dead", 0, 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    EXPECT_EQ(animator->GetInteger("AnimationType"), 4) << "the state's hook ran on entry";
    // 0.5 s of a 1 s clip that turns by 90 degrees gives 45.
    world.Step(25);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_NEAR(body->transform()->localEulerAngles().x, 45.0f, 0.05f);
    // Brings the state to 1.5 s. Dead does not loop, so the normalized time runs past 1 while the
    // pose is clamped to the end of the curve.
    world.Step(50);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4)
        << "keeps counting past the end";
    EXPECT_NEAR(body->transform()->localEulerAngles().x, 90.0f, 0.05f) << "the pose holds the last key";

    // Giving a time restarts the state even when it is already current. The call without a time,
    // just below, must not restart it.
    animator->Play("Dead", 0, 0.25f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5);
    animator->Play("Dead");  // already playing: carries on
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5);
    animator->speed = 2.0f;
    // Five steps are 0.1 s, doubled by the animator's speed to 0.2 s of a 1 s clip, so 0.25
    // becomes 0.45.
    world.Step(5);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.45f, 1e-4);
}

TEST_F(AnimatorTest, UnknownStatesAndParametersAreReportedAndIgnored) {
    log::Capture cap;
    animator->Play("Flying");
    EXPECT_TRUE(cap.Contains("no state 'Flying'"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator->SetTrigger("Fly");
    EXPECT_TRUE(cap.Contains("parameter 'Fly' does not exist"));
    // Setting a parameter through the wrong type is refused rather than converted, so the float
    // keeps its value of 0.
    animator->SetInteger("Speed", 3);
    EXPECT_TRUE(cap.Contains("'Speed' is a float, not a int"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);

    auto* bare = world.Create("Bare")->AddComponent<Animator>();
    // Two calls but one message: the warning is given once per animator, so that code which calls
    // Play every frame does not flood the log.
    bare->Play("Idle");
    bare->Play("Idle");
    EXPECT_EQ(cap.Count("has no controller"), 1u);
    world.Step(2);  // evaluating without a controller is harmless
}

TEST_F(AnimatorTest, TriggersBoolsAndFloatsDriveTransitions) {
    world.Step(1);
    EXPECT_TRUE(animator->GetBool("Grounded")) << "defaults come from the controller";
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->GetBool("Jump"));
    world.Step(1);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Jump"));
    EXPECT_TRUE(info.IsTag("Air"));
    EXPECT_FALSE(animator->GetBool("Jump")) << "the transition consumed the trigger";
    // Jump leaves by exit time after its 0.4 s and lands once.
    world.Step(19);
    // Jump lasts 0.4 s, or 20 steps, and its exit time of 1 is in normalized units, meaning the
    // clip's end. The checks after 19 and after 21 steps leave a step of slack on both sides for
    // rounding.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    world.Step(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Landed sits at 0.4 s, exactly on the clip's last instant, where the state also leaves. It
    // must neither be lost to the transition nor fire twice.
    EXPECT_EQ(std::count(events->calls.begin(), events->calls.end(), "Landed"), 1);

    animator->SetFloat("Speed", 1.0f);
    world.Step(1);
    info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    // The reported length takes the state's speed into account: Idle's 1 s clip at speed 2 lasts
    // 0.5 s.
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    animator->SetFloat("Speed", 0.0f);
    world.Step(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // A trigger set where no transition uses it waits until one does.
    animator->Play("Run");
    // Keeps Speed above the 0.5 limit so Run does not fall back to Idle, whose Jump transition
    // would use up the trigger.
    animator->SetFloat("Speed", 1.0f);
    animator->SetTrigger("Jump");
    world.Step(3);
    EXPECT_TRUE(animator->GetBool("Jump"));
    // Without this reset the trigger would still be waiting when Run returns to Idle below, and
    // Idle's Jump transition could be taken instead of the one to Dead.
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->GetBool("Jump"));

    animator->SetBool("Grounded", false);
    animator->SetFloat("Speed", 0.0f);
    world.Step(2);  // Run -> Idle, then Idle -> Dead on the bool
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
}

TEST_F(AnimatorTest, AnyStateTransitionAndStateHooks) {
    world.Step(1);
    EXPECT_EQ(CountingHook::enters, 1) << "entering the default state";
    // Idle has no transition on Die of its own; the layer's any-state list takes it to Dead. That
    // runs Idle's exit hook and Dead's entry hook, and the latter sets AnimationType to 4.
    animator->SetTrigger("Die");
    world.Step(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    EXPECT_EQ(CountingHook::exits, 1);
    EXPECT_EQ(CountingHook::enters, 2);
    EXPECT_EQ(animator->GetInteger("AnimationType"), 4);
    // Hooks are per animator: a second fighter has its own instances.
    auto* other = world.Create("Other")->AddComponent<Animator>();
    // Shares the controller asset but has neither a Body child nor an EventLog, so Idle's curve
    // and events find no target here. Its hook still runs on entry and brings the shared count to
    // 3.
    other->runtimeAnimatorController = controller.get();
    world.Step(1);
    EXPECT_EQ(CountingHook::enters, 3);
    EXPECT_EQ(other->GetInteger("AnimationType"), 1) << "parameters are per animator";
}

TEST_F(AnimatorTest, EventsFireOncePerPassIncludingAtTheLoopSeam) {
    std::vector<int> frameOfEvent;
    for (int f = 0; f < 120; ++f) {  // 2.4 s: events at 0, 0.5, 1.0, 1.5, 2.0
        // Remembering the size before the step lets the loop below tie each new event to the frame
        // that fired it.
        size_t before = events->footArgs.size();
        world.Step(1);
        for (size_t i = before; i < events->footArgs.size(); ++i)
            frameOfEvent.push_back(f);
    }
    // The clip's end at 1 s and the start of the next pass are the same instant, so the event at
    // time 0 must come once there, not twice and not zero times.
    EXPECT_EQ(events->footArgs, (std::vector<int>{1, 2, 1, 2, 1}));
    ASSERT_EQ(frameOfEvent.size(), 5u);
    // Events lie 0.5 s apart, which is 25 steps. The tolerance of 1 allows for an event that falls
    // on a step boundary and is rounded into the neighbouring frame.
    for (size_t i = 1; i < frameOfEvent.size(); ++i)
        EXPECT_NEAR(frameOfEvent[i] - frameOfEvent[i - 1], 25, 1) << "one event per half pass, none doubled";
}

TEST_F(AnimatorTest, EventsAddedAtRunTimeAndCleared) {
    AnimationClip* jump = controller->FindClip("Jump");
    ASSERT_TRUE(jump);
    ASSERT_EQ(controller->animationClips().size(), 4u);
    EXPECT_EQ(controller->animationClips()[1], jump);
    AnimationEvent note;
    note.time = 0.2f;
    note.functionName = "Note";
    note.stringParameter = "spear";
    // Added before the event at 0.1 s on purpose: the calls must come in time order, whatever the
    // order of adding.
    jump->AddEvent(note);
    AnimationEvent whole;
    whole.time = 0.1f;
    whole.functionName = "Whole";
    whole.intParameter = 7;
    jump->AddEvent(whole);
    // The clip was changed after the animator was given its controller, so Rebind makes it start
    // afresh with the new events.
    animator->Rebind();
    animator->Play("Jump", 0, 0.0f);
    // 12 steps reach 0.24 s, past both added events but short of Landed at 0.4 s.
    world.Step(12);
    // Rebind put Idle back at 0 but Play left it before any frame: only Jump's events fire.
    EXPECT_EQ(events->calls, (std::vector<std::string>{"Whole:7", "Note:spear"}));

    // All clips are cleared, not just Jump: the 30 steps below last 0.6 s, so Jump ends at 0.4 s
    // and Idle takes over, whose OnFoot at time 0 would otherwise be logged.
    for (AnimationClip* c : controller->animationClips())
        c->SetEvents({});
    events->calls.clear();
    animator->Play("Jump", 0, 0.0f);
    world.Step(30);
    EXPECT_TRUE(events->calls.empty());
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStatesAndFindsNewChildren) {
    animator->Play("Dead", 0, 0.5f);
    // Layer 1 plays by itself beside layer 0, so both states run at once and Wave scales Arm while
    // Dead turns Body.
    animator->Play("Wave", 1, 0.0f);
    world.Step(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Upper.Wave"));
    EXPECT_GT(arm->transform()->localScale().x, 1.0f);

    // The fixture's arm pointer is dangling from here on; the rest of the test uses newArm.
    Engine::Get().DestroyImmediate(arm);
    world.Step(1);  // the bound arm is gone: nothing breaks
    // Same name and parent as the destroyed object, so the path "Body/Arm" leads to it once Rebind
    // has looked the targets up again.
    SceneObject* newArm = world.Create("Arm", body);
    animator->Rebind();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Upper names no default state, so the first one in its list serves as the default.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Rest"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-6);
    // Half of Wave's 2 s is 1 s, and one step brings it to 1.02 s. At 1 per second from a scale of
    // 1, that gives 2.02.
    animator->Play("Wave", 1, 0.5f);
    world.Step(1);
    EXPECT_NEAR(newArm->transform()->localScale().x, 2.02f, 1e-3);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePose) {
    animator->Play("Dead", 0, 0.0f);
    world.Step(1);
    // The fade length and the offset are both in seconds here: a 0.2 s fade into Idle, starting
    // 0.5 s into its clip.
    animator->CrossFadeInFixedTime("Idle", 0.2f, 0, 0.5f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Idle"));
    // Idle moves only the position and Dead turns only the rotation. Where one of the two has no
    // curve, the rest pose takes its share of the blend.
    world.Step(5);  // halfway: Idle's y (0.8 at 0.6 s) weighs half against the rest pose's 0
    EXPECT_NEAR(BodyY(), 0.5f * 0.8f, 1e-3);
    EXPECT_NEAR(body->transform()->localEulerAngles().x, 0.5f * 10.8f, 0.05f)
        << "Dead plays on under the fade (0.12 s: 10.8 degrees), half weighed";
    // 11 steps make 0.22 s, just past the fade, so Idle has become the current state and there is
    // no next one.
    world.Step(6);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, DisabledAnimatorStopsAndRestartsFromTheDefault) {
    animator->Play("Dead", 0, 0.0f);
    world.Step(5);
    animator->SetEnabled(false);
    // Disabling freezes the pose where it stands, about 9 degrees after 0.1 s of Dead, and does
    // not put the rest pose back.
    float angle = body->transform()->localEulerAngles().x;
    world.Step(10);
    EXPECT_FLOAT_EQ(body->transform()->localEulerAngles().x, angle);
    // Enabling starts the layers over, so Dead is not resumed. No step is needed before the state
    // can be read.
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// One malformed controller: what becomes the test's name, and message is a piece of text that the
// parser's error must contain.
struct BadController {
    const char* what;
    const char* json;
    const char* message;
};

class BadControllerTest : public ::testing::TestWithParam<BadController> {};

TEST_P(BadControllerTest, IsRefusedWithThePath) {
    // A single case can be run alone through a test filter, so the hook type is registered here.
    // The "bad hook field" case needs it, or it would fail on an unknown type instead.
    TypeRegistry::Register<CountingHook>("CountingHook");
    std::string err;
    EXPECT_FALSE(AnimatorController::FromJsonText(GetParam().json, "bad", err));
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// Error paths lead from the document root with indices counted from zero, so
// /layers/0/transitions/0/conditions/0 is the first condition of the first transition in the first
// layer. Give a new case a single fault, or another check may report first and hide the one it is
// meant for.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadController{"syntax", "{", "not valid JSON"},
        BadController{"no layers", R"({"kind": "animator"})", "missing \"layers\""},
        BadController{"unknown clip", R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})",
                      "/layers/0/states/0/clip: no clip \"Nope\""},
        BadController{"unknown parameter",
                      R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "X"}]}]}]})",
                      "/layers/0/transitions/0/conditions/0: no parameter \"X\""},
        BadController{"unknown destination",
                      R"({"layers": [{"states": [{"name": "A"}],
                          "transitions": [{"from": "A", "to": "Z", "hasExitTime": true}]}]})",
                      "no state \"Z\""},
        BadController{"unknown hook",
                      R"({"layers": [{"states": [{"name": "A", "behaviours": ["NoSuchHook"]}]}]})",
                      "unknown state hook type \"NoSuchHook\""},
        BadController{
            "bad hook field",
            R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "CountingHook", "x": 1}]}]}]})",
            "unknown field 'x'"},
        BadController{"wrong value kind", R"({"clips": [{"name": "C", "length": "long"}], "layers": []})",
                      "/clips/0/length: expected a number"},
        BadController{"keys out of order",
                      R"({"clips": [{"name": "C", "curves": [{"property": "localScale",
                          "keys": [{"time": 1, "value": [1,1,1]}, {"time": 0, "value": [0,0,0]}]}]}], "layers": []})",
                      "keys must be in time order"},
        BadController{"mode against type",
                      R"({"parameters": [{"name": "T", "type": "Trigger"}],
                          "layers": [{"states": [{"name": "A"}],
                          "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "T", "mode": "Greater"}]}]}]})",
                      "does not suit"},
        BadController{
            "transition that can never fire",
            R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
            "needs conditions or an exit time"},
        BadController{"wrong kind", R"({"kind": "material", "layers": []})", "kind is not \"animator\""}),
    [](const ::testing::TestParamInfo<BadController>& i) {
        std::string n = i.param.what;
        // GoogleTest does not accept spaces in parameter names, so "no layers" becomes
        // "no_layers". Names must also stay unique within the suite after this replacement. The
        // cast is needed because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// ------------------------------------------------------------------ legacy animation

TEST_F(AnimatorTest, LegacyAnimationPlaysTheSameClipsByName) {
    // Both components would otherwise write to the same Body and send events to the same EventLog,
    // which would spoil the Landed count.
    animator->SetEnabled(false);
    auto* anim = root->AddComponent<Animation>();
    anim->clips = controller.get();
    EXPECT_EQ(anim->GetClipCount(), 4);
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->Play("Jump"));
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    // 19 steps are 0.38 s and 21 are 0.42 s, on either side of Jump's 0.4 s.
    world.Step(19);
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    world.Step(2);
    EXPECT_FALSE(anim->isPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(std::count(events->calls.begin(), events->calls.end(), "Landed"), 1);

    anim->Play("Idle");
    // 1.2 s is 0.2 s into Idle's second pass, where y has risen to 0.2 / 0.5 = 0.4.
    world.Step(60);
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "a looping clip plays on";
    EXPECT_NEAR(BodyY(), 0.4f, 1e-3);
    anim->Play("Dead");
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    log::Capture cap;
    // A failed Play returns false and logs the name, so a caller can tell it from a clip that was
    // started.
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_TRUE(cap.Contains("no clip 'Nope'"));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimatorTest, LegacyAnimationPlaysItsDefaultClipWhenEnabled) {
    SceneObject* holder = world.Create("Hero");
    // The object is inactive while the component is set up, so that its fields are filled in
    // before it is enabled for the first time.
    holder->SetActive(false);
    auto* anim = holder->AddComponent<Animation>();
    anim->clips = controller.get();
    anim->clip = "Idle";
    // Activation starts the clip at once, with no step in between. The test leaves
    // playAutomatically at its default.
    holder->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
}

TEST(AnimRegistration, ComponentsAreDescribed) {
    TestWorld world;
    const TypeInfo* a = TypeRegistry::Find("Animator");
    ASSERT_TRUE(a);
    // Data files refer to fields by these strings, as a template does with
    // runtimeAnimatorController, so renaming one breaks existing assets.
    for (const char* f : {"runtimeAnimatorController", "speed", "updateMode"})
        EXPECT_TRUE(a->FindField(f)) << f;
    const TypeInfo* l = TypeRegistry::Find("Animation");
    ASSERT_TRUE(l);
    for (const char* f : {"clips", "clip", "playAutomatically"})
        EXPECT_TRUE(l->FindField(f)) << f;
    const TypeInfo* p = TypeRegistry::Find("TweenPath");
    ASSERT_TRUE(p);
    for (const char* f : {"wps", "duration", "pathType", "loops", "relative"})
        EXPECT_TRUE(p->FindField(f)) << f;
    const TypeInfo* v = TypeRegistry::Find("VirtualCamera");
    ASSERT_TRUE(v);
    for (const char* f : {"priority", "follow", "lookAt", "followOffset", "damping", "lens"})
        EXPECT_TRUE(v->FindField(f)) << f;
    const TypeInfo* b = TypeRegistry::Find("CameraBrain");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->FindField("defaultBlend"));
}

TEST_F(AnimatorTest, ControllerGoingAwayLeavesAQuietAnimator) {
    world.Step(3);
    controller.reset();  // an unloaded asset: the animator's reference reads null
    world.Step(3);
    EXPECT_EQ(animator->layerCount(), 0);
    // With no layers left, the query still returns a usable info, one that matches no state name.
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(animator->IsInTransition(0));
    // The capture begins after the steps, so the message found must come from Play or SetTrigger
    // and not from evaluating the animator.
    log::Capture cap;
    animator->Play("Idle");
    animator->SetTrigger("Jump");
    EXPECT_TRUE(cap.Contains("has no controller"));
}
