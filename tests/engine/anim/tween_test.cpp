/*
 * Drives tweens by stepping a test world a known number of frames and comparing the values they
 * write with ones worked out by hand. A tween is set up by chained setters before the first step;
 * after that the steps move it, and the returned handle queries, pauses or ends it. At 0.02 s a
 * frame, 50 steps make one second, and the expected numbers rest on that except where a test
 * shortens the frame. The accessor lambdas capture locals by reference, which must outlive the
 * steps that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

class TweenTest : public ::testing::Test {
protected:
    TestWorld world;  // 0.02 s frames
    SceneObject* obj = world.Create("Target");
    Transform* t = obj->transform();
};

}  // namespace

// ------------------------------------------------------------------ easing

class EaseEndpoints : public ::testing::TestWithParam<int> {};

// The checks 1e-4 inside the ends catch a curve that special-cases 0 and 1 but jumps right beside
// them; the 0.02 tolerance leaves room for curves that are steep near an end.
TEST_P(EaseEndpoints, StartAtZeroAndEndAtOne) {
    Ease e = static_cast<Ease>(GetParam());
    EXPECT_FLOAT_EQ(EvaluateEase(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    EXPECT_NEAR(EvaluateEase(e, 1e-4f), 0.0f, 0.02f);
    EXPECT_NEAR(EvaluateEase(e, 1.0f - 1e-4f), 1.0f, 0.02f);
}

// Range leaves out its upper bound, hence the + 1. A value added to the enum after InOutBounce
// would go untested until this bound moves.
INSTANTIATE_TEST_SUITE_P(All, EaseEndpoints,
                         ::testing::Range(static_cast<int>(Ease::Linear),
                                          static_cast<int>(Ease::InOutBounce) + 1));

TEST(EaseShapes, KnownValues) {
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    // InOutQuad packs both curves into halves, so its first half is 2 * t * t: 2 * 0.25 * 0.25 =
    // 0.125.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutQuad, 0.5f), 0.5f);
    EXPECT_NEAR(EvaluateEase(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f) << "OutBack overshoots";
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f) << "InBack pulls back first";
}

// ------------------------------------------------------------------ basic tweens

TEST_F(TweenTest, FloatTweenStartsAtOnceAndEndsExactlyWithOneCompletion) {
    float v = 2.0f;
    int completions = 0;
    // Going from 2 to 12 in 1 s is 0.2 a frame: 2.2 after one frame, 7 after 25.
    Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 12.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++completions; });
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsPlaying());
    world.Step(1);
    EXPECT_NEAR(v, 2.2f, 1e-4) << "the frame it is made in moves it";
    world.Step(24);
    EXPECT_NEAR(v, 7.0f, 1e-3);
    world.Step(25);
    EXPECT_FLOAT_EQ(v, 12.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
    world.Step(10);
    EXPECT_EQ(completions, 1);
    tw.Kill();  // harmless on a dead tween
    tw.Complete();
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndVectorsAndColoursTween) {
    Vector3 p;
    Color c(1, 0, 0, 1);
    // The handle is dropped and no ease is set: the tween still runs, and OutQuad at half time
    // gives 0.75, hence 7.5 and -7.5.
    Tweens::To([&] { return p; }, [&](Vector3 x) { p = x; }, Vector3(10, 0, -10), 1.0f);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(0, 0, 1, 0), 1.0f).SetEase(Ease::Linear);
    world.Step(25);
    EXPECT_NEAR(p.x, 7.5f, 1e-3);
    EXPECT_NEAR(p.z, -7.5f, 1e-3);
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
}

TEST_F(TweenTest, DelayHoldsAndTheStartIsReadWhenItEnds) {
    float v = 0.0f;
    Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f)
                   .SetDelay(0.1f)
                   .SetEase(Ease::Linear);
    world.Step(4);
    EXPECT_FLOAT_EQ(v, 0.0f);
    v = 0.5f;  // changed during the delay: the tween starts from here
    // Ten frames are 0.2 s, of which 0.1 s is delay, so the tween is halfway from 0.5 to 1: 0.75.
    // Had it read its start when it was made, the value would be 0.5.
    world.Step(6);
    EXPECT_NEAR(v, 0.75f, 1e-3);
    world.Step(5);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, YoyoLoopsGoThereAndBackAndCompleteOnce) {
    float v = 0.0f;
    int completions = 0;
    // A loop is one pass, so two Yoyo loops are one trip there and one back, 1 s in all.
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    world.Step(25);  // end of the first pass
    EXPECT_NEAR(v, 4.0f, 1e-3);
    world.Step(13);  // 0.76 s: on the way back
    // 0.26 s into the 0.5 s way back: 4 - 2.08 = 1.92.
    EXPECT_NEAR(v, 4.0f - 4.0f * 0.26f / 0.5f, 1e-3);
    world.Step(12);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(completions, 1);
    world.Step(30);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartAndIncrementalLoops) {
    float a = 0.0f, b = 0.0f;
    // SetLoops without a type starts each pass from 0 again. Incremental starts a pass where the
    // last one ended, so in the middle of pass two the values are 0.5 and 1.5.
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.2f).SetEase(Ease::Linear).SetLoops(3);
    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.2f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    world.Step(15);  // 0.3 s: halfway through the second pass
    EXPECT_NEAR(a, 0.5f, 1e-3);
    EXPECT_NEAR(b, 1.5f, 1e-3);
    world.Step(20);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 3.0f);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    float v = 0.0f;
    Tween tw =
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo);
    world.Step(500);
    EXPECT_TRUE(tw.IsPlaying());
    tw.Complete();  // cannot complete an endless tween
    EXPECT_TRUE(tw.IsActive());
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    float frozen = v;
    world.Step(3);
    EXPECT_FLOAT_EQ(v, frozen);
}

TEST_F(TweenTest, PausePlayCompleteAndKillWithComplete) {
    float v = 0.0f;
    int completions = 0;
    Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++completions; });
    world.Step(10);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    float held = v;
    world.Step(10);
    EXPECT_FLOAT_EQ(v, held);
    tw.Play();
    // Ten frames before the pause and five after make 0.3 s; the paused frames do not count.
    world.Step(5);
    EXPECT_NEAR(v, 0.3f, 1e-3);
    tw.Kill(true);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());

    // Without auto-kill a finished tween stays active, which is what lets Restart play it again.
    Tween keep = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 0.0f, 0.1f).SetAutoKill(false);
    world.Step(10);
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(keep.IsComplete());
    keep.Restart();
    EXPECT_TRUE(keep.IsPlaying());
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeStands) {
    float scaled = 0.0f, unscaled = 0.0f;
    Tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 0.2f);
    Tweens::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 0.2f).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    world.Step(10);
    Time::SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

// ------------------------------------------------------------------ targets

TEST_F(TweenTest, DiesWithItsTargetWithoutTouchingItAgain) {
    int sets = 0, completions = 0, kills = 0;
    float v = 0.0f;
    SceneObject* holder = world.Create("Holder");
    // The target is passed explicitly, since the lambdas alone do not tell the engine whose life
    // the tween depends on.
    Tween tw = Tweens::To(
                   Ref<Object>(holder), [&] { return v; },
                   [&](float x) {
                       ++sets;
                       v = x;
                   },
                   1.0f, 1.0f)
                   .OnComplete([&] { ++completions; })
                   .OnKill([&] { ++kills; });
    Tween move = Tweens::DOMove(holder->transform(), Vector3(5, 0, 0), 1.0f);
    world.Step(5);
    EXPECT_EQ(sets, 5);
    Engine::Get().Destroy(holder);
    world.Step(1);  // destruction happens after the frame's tweens
    // Recorded after that step, because the tween may still set the value in the frame in which
    // its target goes.
    int setsAtDeath = sets;
    world.Step(60);
    EXPECT_EQ(sets, setsAtDeath);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
    SceneObject* other = world.Create("Other");
    Tweens::DOMove(t, Vector3(1, 1, 1), 1.0f);
    Tweens::DOScale(t, 2.0f, 1.0f);
    Tweens::DOMove(other->transform(), Vector3(1, 1, 1), 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // Kill returns how many tweens it ended: the move and the scale of t, but not the tween on the
    // other transform.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 1);
    world.Step(5);
    EXPECT_EQ(t->position(), Vector3::zero());
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, TransformTweens) {
    SceneObject* parent = world.Create("Parent");
    // The offset parent keeps local and world space apart. Passing false below keeps the child's
    // local position, so it starts at x = 10 in world space.
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    t->SetParent(parent->transform(), false);
    Tweens::DOLocalMove(t, Vector3(0, 2, 0), 0.2f).SetEase(Ease::Linear);
    Tweens::DOScale(t, 3.0f, 0.2f).SetEase(Ease::Linear);
    Tweens::DORotate(t, Vector3(0, 350, 0), 0.2f).SetEase(Ease::Linear);  // the short way: -10 degrees
    world.Step(5);
    EXPECT_EQ(t->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(t->position(), Vector3(10, 1, 0));
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    // eulerAngles may report -5 as 355; DeltaAngle folds both to the same signed difference.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, t->eulerAngles().y), -5.0f, 0.01f);
    world.Step(5);
    EXPECT_EQ(t->position(), Vector3(10, 2, 0));
    // A relative end is added to the start. Taken as absolute, 0 would pull x away from 10.
    Tweens::DOMoveX(t, 0.0f, 0.1f).SetRelative();
    world.Step(5);
    EXPECT_EQ(t->position(), Vector3(10, 2, 0)) << "relative 0 moves nowhere";
}

TEST_F(TweenTest, FadeAndFloatGoThroughAccessors) {
    struct FakeMaterial : Object {
        Color color{0.2f, 0.4f, 0.6f, 1.0f};
        float rim = 0.0f;
    };
    FakeMaterial mat;
    Tweens::DOFade(
        Ref<Object>(&mat), [&] { return mat.color; }, [&](Color c) { mat.color = c; }, 0.0f, 2.0f)
        .SetEase(Ease::Linear);
    Tweens::DOFloat(
        Ref<Object>(&mat), [&] { return mat.rim; }, [&](float v) { mat.rim = v; }, 0.4f, 1.2f)
        .SetEase(Ease::Linear);
    world.Step(50);
    EXPECT_NEAR(mat.color.a, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(mat.color.r, 0.2f) << "only the alpha moves";
    EXPECT_NEAR(mat.rim, 0.4f / 1.2f, 1e-4);
    world.Step(10);
    EXPECT_FLOAT_EQ(mat.rim, 0.4f);
    EXPECT_FALSE(Tweens::DOFade(Ref<Object>(), nullptr, nullptr, 0.0f, 1.0f).IsActive());
}

// ------------------------------------------------------------------ shake and path

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToOrigin) {
    Tweens::SetRandomSeed(7);
    t->SetLocalPosition(Vector3(1, 2, 3));
    Tween shake = Tweens::DOShakePosition(t, 0.2f, 0.2f, 10, 90.0f, false, true);
    float maxOff = 0.0f;
    int moved = 0;
    // Shorter frames give more samples: 39 * 0.005 = 0.195 s, just inside the 0.2 s shake. Three
    // more steps pass its end.
    world.SetFrameTime(0.005f);
    for (int i = 0; i < 39; ++i) {
        world.Step(1);
        Vector3 off = t->localPosition() - Vector3(1, 2, 3);
        // The bound holds per axis, so the largest component is tracked and not the length, which
        // a diagonal offset could push past 0.2.
        maxOff = std::max({maxOff, std::fabs(off.x), std::fabs(off.y), std::fabs(off.z)});
        if (off.sqrMagnitude() > 1e-8f) ++moved;
    }
    EXPECT_GT(moved, 20);
    EXPECT_LE(maxOff, 0.2f + 1e-5f);
    world.Step(3);
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(shake.IsActive());
}

// TweenTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PathTypes : public TweenTest, public ::testing::WithParamInterface<PathType> {};

TEST_P(PathTypes, PassesEveryWaypointAndEndsOnTheLast) {
    // The path starts at the object's position, the origin, so with straight legs it is 2 + 2 +
    // 2.236 = 6.236 long, about 0.0062 a frame.
    std::vector<Vector3> wps{{2, 0, 0}, {2, 0, 2}, {0, 1, 2}};
    // No ease is set. OutQuad starts at twice the average speed, so its first steps of about
    // 0.0125 would break the bound on maxStep.
    Tweens::DOPath(t, wps, 1.0f, GetParam());
    world.SetFrameTime(0.001f);
    // With steps of about 0.006, a waypoint passed between two frames still comes within the 0.01
    // checked below.
    std::vector<float> closest(wps.size(), 1e9f);
    Vector3 last = t->position();
    float maxStep = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        world.Step(1);
        for (size_t k = 0; k < wps.size(); ++k)
            closest[k] = std::min(closest[k], Vector3::Distance(t->position(), wps[k]));
        maxStep = std::max(maxStep, Vector3::Distance(last, t->position()));
        last = t->position();
    }
    for (size_t k = 0; k < wps.size(); ++k)
        EXPECT_LT(closest[k], 0.01f) << "waypoint " << k;
    EXPECT_EQ(t->position(), wps.back());
    // Constant speed: no frame jumps much more than the average step.
    EXPECT_LT(maxStep, 0.0065f + 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Both, PathTypes, ::testing::Values(PathType::Linear, PathType::CatmullRom));

TEST_F(TweenTest, TweenPathHoldsWaypointsAndItsTweenDiesWithIt) {
    auto* path = obj->AddComponent<TweenPath>();
    path->wps = {{1, 0, 0}, {1, 1, 0}};
    path->duration = 1.0f;
    EXPECT_EQ(path->path().size(), 2u);
    Tween tw = path->DOPlay();
    world.Step(25);
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    // The component is destroyed but its object lives on, so a tween left running would show as
    // movement in the next 25 frames.
    Engine::Get().DestroyImmediate(path);
    EXPECT_FALSE(tw.IsActive());
    world.Step(25);
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));

    SceneObject* walker = world.Create("Walker");
    // The object is inactive while the component is added and filled, so autoPlay finds its
    // waypoints, duration and start position ready when SetActive(true) comes.
    walker->SetActive(false);
    auto* auto_ = walker->AddComponent<TweenPath>();
    auto_->wps = {{0, 0, 4}};
    auto_->duration = 0.4f;
    auto_->relative = true;
    auto_->autoPlay = true;
    walker->transform()->SetPosition(Vector3(0, 3, 0));
    walker->SetActive(true);
    world.Step(25);
    EXPECT_EQ(walker->transform()->position(), Vector3(0, 3, 4));
}

// ------------------------------------------------------------------ sequences

TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacks) {
    std::vector<std::string> log;
    float side = 0.0f;
    Sequence seq = Tweens::NewSequence();
    // Join starts the side tween together with the x move, and its 0.4 s sets the end to which
    // later appends attach. So the callback falls at 0.4 s, the interval ends at 0.6 s and the y
    // move at 0.8 s. InsertCallback takes an absolute time and adds no length.
    seq.Append(Tweens::DOMoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear))
        .Join(Tweens::To([&] { return side; }, [&](float v) { side = v; }, 1.0f, 0.4f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("after x"); })
        .AppendInterval(0.2f)
        .Append(Tweens::DOMoveY(t, 1.0f, 0.2f).SetEase(Ease::Linear))
        .InsertCallback(0.1f, [&] { log.push_back("at 0.1"); });
    seq.OnComplete([&] { log.push_back("done"); });
    EXPECT_NEAR(seq.Duration(), 0.8f, 1e-5);
    world.Step(5);  // 0.1 s
    EXPECT_NEAR(t->position().x, 0.5f, 1e-3);
    EXPECT_NEAR(side, 0.25f, 1e-3);
    world.Step(10);  // 0.3 s
    EXPECT_NEAR(t->position().x, 1.0f, 1e-4);
    EXPECT_NEAR(t->position().y, 0.0f, 1e-4);
    // The x move ended at 0.2 s, yet "after x" is still missing, as it waits for the joined tween
    // too.
    EXPECT_EQ(log, (std::vector<std::string>{"at 0.1"}));
    world.Step(10);  // 0.5 s: past the joined 0.4 s tween, where Append put the callback
    EXPECT_EQ(log, (std::vector<std::string>{"at 0.1", "after x"}));
    world.Step(10);  // 0.7 s: the y move is halfway
    EXPECT_NEAR(t->position().y, 0.5f, 1e-3);
    EXPECT_NEAR(side, 1.0f, 1e-4);
    world.Step(10);
    EXPECT_EQ(t->position(), Vector3(1, 1, 0));
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(std::count(log.begin(), log.end(), "after x"), 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceRefusesStartedTweens) {
    Tween started = Tweens::DOMoveX(t, 1.0f, 1.0f);
    world.Step(1);
    Sequence seq = Tweens::NewSequence();
    // After its first frame the tween runs by itself and can no longer be taken over, so the
    // sequence stays empty.
    seq.Append(started);
    EXPECT_NEAR(seq.Duration(), 0.0f, 1e-6);
    EXPECT_TRUE(started.IsPlaying()) << "it keeps running on its own";
}
