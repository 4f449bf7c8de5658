/*
 * Animates values over time through cores that can place themselves at a given moment. A factory
 * builds a core and Launch hands it to the runner of the current AnimSystem; the returned handle
 * shares the core, so setters chained on it act before the first step. On an update the runner
 * adds the frame time to a core's elapsed time and calls Goto, which turns it into a pass and an
 * eased fraction for Apply. Start values are read when the delay is over, not at creation. A
 * sequence takes over its children, which the runner then skips, and places them from its own
 * time.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/anim/anim_system.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace detail {

// Every tween is driven by absolute time (delay included): Goto(t) puts it
// where it belongs at t. That one rule serves frame stepping, Complete,
// Restart, yoyo loops and sequences, which simply go to their children's times.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    ObjectId target;
    // Tells a tween that never had a target from one whose target is gone: the first runs on
    // freely, the second is killed.
    bool hasTarget = false;
    float duration = 0.0f;
    float delay = 0.0f;
    // Number of passes; a negative value means endless.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // Copied from the default when the core is built, so changing the default later leaves
    // existing tweens as they are.
    Ease ease = Tweens::defaultEase;
    bool unscaled = false;
    bool relative = false;
    bool autoKill = true;

    bool active = true;
    bool playing = true;
    // True once Startup has been reached. From then on the delay and the relative flag are frozen,
    // and the tween can no longer join a sequence.
    bool started = false;
    bool completed = false;
    // Set when a sequence adopts the tween. The runner then leaves it alone, as two drivers would
    // advance it twice.
    bool inSequence = false;
    // Absolute time of the last Goto, delay included.
    float elapsed = 0.0f;

    std::function<void()> onStart, onUpdate, onComplete, onKill;

    [[nodiscard]] bool TargetAlive() const {
        return !hasTarget || ObjectRegistry::Resolve(target) != nullptr;
    }
    [[nodiscard]] float FullDuration() const {
        if (loops < 0) return std::numeric_limits<float>::infinity();
        // The delay counts once, not per pass: delay 0.5, duration 2 and 3 loops give 6.5.
        return delay + duration * static_cast<float>(std::max(1, loops));
    }

    /// Puts the tween at absolute time `t`. Returns false when its target is gone (it is then killed).
    bool Goto(float t) {
        // Returns true while the tween is still alive, also during the delay; false means it was
        // killed, possibly by one of its own callbacks.
        if (!active) return false;
        if (!TargetAlive()) {
            Die();
            return false;
        }
        // Frame times are floats that do not sum exactly (50 × 0.02f < 1): a hair
        // before a boundary counts as on it.
        const float full = FullDuration();
        // The tolerance grows with the length, as the rounding error of large floats does: 1e-5
        // for tweens up to a second, 1e-3 for one of 100 seconds.
        const float eps = 1e-5f * std::max(1.0f, std::isinf(full) ? 1.0f : full);
        if (!std::isinf(full) && t >= full - eps) t = std::max(t, full);
        if (t < delay && t >= delay - eps) t = delay;
        // Stored before the delay test, so that time keeps adding up while the tween waits.
        elapsed = t;
        if (t < delay) return true;
        if (!started) {
            started = true;
            Startup();
            if (onStart) Call(onStart);
            // onStart may have killed the tween, in which case nothing more may be applied.
            if (!active) return false;
        }
        float local = t - delay;
        int passes = loops < 0 ? std::numeric_limits<int>::max() : std::max(1, loops);
        bool finished = false;
        int loop = 0;
        float frac = 1.0f;
        // The exact end belongs to the last pass, with frac left at 1: three loops of 2 seconds at
        // local 6 give loop 2 at its end, not loop 3 at its beginning. A zero duration comes here
        // too, even when endless, which keeps it away from the division below.
        if (duration <= 0.0f || (loops >= 0 && local >= duration * static_cast<float>(passes))) {
            finished = loops >= 0 || duration <= 0.0f;
            loop = loops < 0 ? 0 : passes - 1;
        } else {
            // With duration 2 and local 5 this gives loop 2 and frac 0.5.
            loop = static_cast<int>(std::floor(local / duration));
            frac = (local - static_cast<float>(loop) * duration) / duration;
        }
        // Odd passes run backwards. Flipping before the easing makes the way back retrace the same
        // curve, and two yoyo loops end with loop 1 and frac 0, that is, at the start value.
        if (loopType == LoopType::Yoyo && (loop % 2) == 1) frac = 1.0f - frac;
        Apply(EvaluateEase(ease, frac), loop, local);
        if (!active) return false;
        if (onUpdate) Call(onUpdate);
        // The completed flag keeps onComplete to one call, even if Goto is called again at or past
        // the end.
        if (finished && !completed) {
            completed = true;
            playing = false;
            if (onComplete) Call(onComplete);
        }
        return active;
    }

    void Die() {
        if (!active) return;
        // Cleared before onKill runs, so a callback that kills the same tween again returns at
        // once instead of recursing.
        active = false;
        playing = false;
        if (onKill) Call(onKill);
    }

    void Call(const std::function<void()>& fn) {
        auto copy = fn;  // a callback may replace itself
        Guarded(ObjectRegistry::Resolve(target), "tween callback", copy);
    }

    /// Reads start values (once, when the delay is over).
    virtual void Startup() {}
    /// Applies eased progress `e` of pass `pass` (0-based), `local` seconds after the delay.
    virtual void Apply(float e, int pass, float local) = 0;
    /// Sequences restart their children.
    virtual void Rewind() {
        // With started cleared, the next Goto past the delay runs Startup and onStart again.
        started = false;
        completed = false;
    }
};

namespace {

template <class T>
T LerpValue(const T& a, const T& b, float t) {
    // The fraction is not clamped, so Back and Elastic curves can carry the value past either end.
    return a + (b - a) * t;
}

template <class T>
class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> g, std::function<void(T)> s, T end)
        : get(std::move(g)), set(std::move(s)), endRaw(end) {}

    void Startup() override {
        // An empty getter starts the tween from a default-made value.
        start = get ? get() : T{};
        // For a relative tween the given end is an offset: start 3 and endRaw 2 end at 5. endRaw
        // itself is kept unchanged, so a later Startup can work from it again.
        end = relative ? start + endRaw : endRaw;
        // Left out for relative tweens, whose offset is meant as given; the rotation hook would
        // otherwise shorten a relative turn of 360 degrees to none.
        if (adjustEnd && !relative) end = adjustEnd(start, end);
    }
    void Apply(float e, int pass, float) override {
        T delta = end - start;
        // Incremental loops add the whole distance once per finished pass: from 0 to 10, halfway
        // through pass 2, the value is 5 + 20 = 25.
        int increment = loopType == LoopType::Incremental ? pass : 0;
        T v = LerpValue(start, end, e) + delta * static_cast<float>(increment);
        if (set) set(v);
    }

    std::function<T()> get;
    std::function<void(T)> set;
    std::function<T(const T&, const T&)> adjustEnd;
    T endRaw;
    T start{}, end{};
};

/// Shakes through random offsets that shrink to nothing (with fade-out) and ends where it began.
class ShakeTween final : public TweenCore {
public:
    ShakeTween(Transform* t, Vector3 s, int v, float r, bool snap, bool fade)
        : transform(t), strength(s), vibrato(std::max(1, v)), randomness(r), snapping(snap), fadeOut(fade) {}

    void Startup() override;
    void Apply(float e, int, float) override {
        // The transform may have been destroyed, and points is empty if it was already gone at
        // Startup.
        Transform* t = transform.get();
        if (!t || points.size() < 2) return;
        // Spreads the progress evenly over the segments: with 11 points, e = 0.25 gives x = 2.5,
        // halfway between points 2 and 3. The index stops at the last segment, so e = 1 reads its
        // far end and not past the vector.
        float x = e * static_cast<float>(points.size() - 1);
        size_t i = std::min(points.size() - 2, static_cast<size_t>(x));
        Vector3 off = Vector3::LerpUnclamped(points[i], points[i + 1], x - static_cast<float>(i));
        // Rounds the offset, not the final position, so an origin off the whole-number grid stays
        // off it.
        if (snapping) off = Vector3(std::round(off.x), std::round(off.y), std::round(off.z));
        t->SetLocalPosition(origin + off);
    }

    Ref<Transform> transform;
    Vector3 strength;
    // Kicks per second, at least 1; Startup multiplies it by the duration.
    int vibrato;
    float randomness;
    bool snapping, fadeOut;
    // Local position read at Startup. Every step writes origin plus offset, so other changes to
    // the local position during the shake are overwritten.
    Vector3 origin;
    std::vector<Vector3> points;
};

/// Moves along a polyline (Catmull-Rom curves sampled into one) at constant speed.
class PathTween final : public TweenCore {
public:
    PathTween(Transform* t, std::vector<Vector3> w, PathType p, bool l)
        : transform(t), waypoints(std::move(w)), type(p), local(l) {}

    void Startup() override {
        Transform* t = transform.get();
        if (!t) return;
        // The path begins where the transform stands when the delay is over, so the waypoints need
        // not include that point.
        Vector3 start = local ? t->localPosition() : t->position();
        std::vector<Vector3> nodes{start};
        for (const Vector3& w : waypoints)
            nodes.push_back(relative ? start + w : w);
        samples.clear();
        // A curve needs at least three nodes to bend; the start and a single waypoint make a
        // straight line.
        if (type == PathType::Linear || nodes.size() < 3) {
            samples = nodes;
        } else {
            const int sub = 16;
            for (size_t i = 0; i + 1 < nodes.size(); ++i) {
                // The curve runs from p1 to p2, with p0 and p3 shaping its ends. At the first and
                // last segment the missing neighbour is replaced by the end node itself.
                Vector3 p0 = nodes[i == 0 ? 0 : i - 1], p1 = nodes[i], p2 = nodes[i + 1];
                Vector3 p3 = nodes[std::min(nodes.size() - 1, i + 2)];
                for (int k = 0; k < sub; ++k) {
                    float u = static_cast<float>(k) / sub, u2 = u * u, u3 = u2 * u;
                    samples.push_back(0.5f * ((2.0f * p1) + (-1.0f * p0 + p2) * u +
                                              (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                                              (-1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3));
                }
            }
            // Each segment leaves out its own end, which the next one supplies as u = 0, so the
            // very last node is added here. Three nodes give 2 × 16 + 1 = 33 samples.
            samples.push_back(nodes.back());
        }
        // Distance from the start to each sample, which lets Apply turn progress into length.
        // Samples (0,0,0), (3,0,0), (3,4,0) give 0, 3, 7.
        cumulative.assign(samples.size(), 0.0f);
        for (size_t i = 1; i < samples.size(); ++i)
            cumulative[i] = cumulative[i - 1] + Vector3::Distance(samples[i - 1], samples[i]);
    }
    void Apply(float e, int, float) override {
        Transform* t = transform.get();
        if (!t || samples.empty()) return;
        // The last sample is the answer for e of 1 or more and for a path without length, so an
        // overshooting ease rests at the end.
        Vector3 p = samples.back();
        float total = cumulative.back();
        if (total > 0.0f && e < 1.0f) {
            float d = std::max(0.0f, e) * total;
            // Finds the first sample beyond distance d. With distances 0, 3, 7 and e = 0.5, d is
            // 3.5 and i is 2; the point lies (3.5 - 3) / 4 = 0.125 of the way along the second
            // segment. The index is kept between 1 and the last sample so that i - 1 and i both
            // exist.
            auto it = std::upper_bound(cumulative.begin(), cumulative.end(), d);
            size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - cumulative.begin()));
            if (i >= samples.size()) i = samples.size() - 1;
            float seg = cumulative[i] - cumulative[i - 1];
            p = Vector3::LerpUnclamped(samples[i - 1], samples[i],
                                       seg > 0.0f ? (d - cumulative[i - 1]) / seg : 1.0f);
        }
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    }

    Ref<Transform> transform;
    std::vector<Vector3> waypoints;
    PathType type;
    bool local;
    std::vector<Vector3> samples;
    std::vector<float> cumulative;
};

class CallbackTween final : public TweenCore {
public:
    explicit CallbackTween(std::function<void()> f) : fn(std::move(f)) {}
    void Apply(float, int, float) override {
        if (fn) Call(fn);
    }
    std::function<void()> fn;
};

std::mt19937& Rng() {
    // One generator serves all shakes. The fixed seed makes it yield the same numbers on each run
    // until SetRandomSeed changes it.
    static std::mt19937 rng(12345u);
    return rng;
}

}  // namespace

void ShakeTween::Startup() {
    Transform* t = transform.get();
    if (!t) return;
    origin = t->localPosition();
    // At least 2, so that there is one kick and n - 1 below is not zero. Vibrato 10 over 1 second
    // gives n = 10: nine kicks between two zero points, so the shake starts and ends at the
    // origin.
    int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    points.assign(1, Vector3::zero());
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Vector3 dir = Vector3(unit(Rng()), unit(Rng()), unit(Rng())).normalized();
    // A zero direction would stay zero through every turn, and the shake would not move at all.
    if (dir == Vector3::zero()) dir = Vector3::right();
    for (int i = 1; i < n; ++i) {
        // Each kick goes roughly back the way the last came, turned by up to `randomness` degrees.
        float r = std::clamp(randomness, 0.0f, 180.0f);
        Quaternion turn = Quaternion::Euler(unit(Rng()) * r, unit(Rng()) * r, unit(Rng()) * r);
        dir = (turn * (-1.0f * dir)).normalized();
        // With n = 10 the first kick has full strength and the ninth 1 - 8/9, about 0.11.
        float fade = fadeOut ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(n - 1) : 1.0f;
        // Strength is applied per axis, so a zero component keeps that axis still.
        points.push_back(Vector3::Scale(dir, strength) * fade);
    }
    points.push_back(Vector3::zero());
}

class SequenceCore final : public TweenCore {
public:
    struct Child {
        std::shared_ptr<TweenCore> tween;
        float at;
    };
    std::vector<Child> children;
    float lastEnd = 0.0f;     ///< where Append puts the next tween
    float lastStart = 0.0f;   ///< where Join puts it
    float prevLocal = -1.0f;  ///< sequence time of the last Apply
    // Pass of the last Apply; a change tells that a new loop has begun.
    int prevPass = 0;

    // Children bring their own easing, so the sequence's time has to run evenly whatever the
    // default ease is.
    SequenceCore() { ease = Ease::Linear; }

    void Place(const std::shared_ptr<TweenCore>& t, float at) {
        t->inSequence = true;
        // A tween paused before it was added would otherwise still count as paused.
        t->playing = true;
        children.push_back(Child{t, at});
        // An endless child counts as a single pass, or the sequence would never end. The length is
        // read here once, so a child's loops and delay should be set before it is added. A child
        // at 1 with delay 0.5 and duration 2 ends at 3.5.
        float end = at + (t->loops < 0 ? t->duration + t->delay : t->FullDuration());
        duration = std::max(duration, end);
    }
    void Apply(float e, int pass, float) override {
        float seqTime = e * duration;
        if (pass != prevPass) {
            // A new pass of a restarting loop: children play again from their starts.
            for (auto& c : children)
                c.tween->Rewind();
            prevPass = pass;
        }
        for (auto& c : children) {
            TweenCore& t = *c.tween;
            if (!t.active) continue;
            float childTime = seqTime - c.at;
            // Children not yet reached stay untouched. One that has started is still placed when
            // time runs back before it, and the clamp below holds it at its time 0.
            if (childTime < 0.0f && !t.started) continue;
            float full = t.loops < 0 ? t.duration + t.delay : t.FullDuration();
            // Callbacks do not go through Goto, which would apply a finished child again on every
            // step. The started flag limits them to one call until the next Rewind.
            if (dynamic_cast<CallbackTween*>(&t)) {
                if (!t.started && childTime >= 0.0f) {
                    t.started = true;
                    t.Apply(1.0f, 0, 0.0f);
                }
                continue;
            }
            // A child past its end keeps writing its end value, and children are placed in the
            // order they were added. Where two drive the same property, the later one therefore
            // wins once it has begun.
            t.Goto(std::clamp(childTime, 0.0f, full));
            // A child's callback may have killed this sequence.
            if (!active) return;
        }
    }
    void Rewind() override {
        TweenCore::Rewind();
        for (auto& c : children)
            c.tween->Rewind();
    }
};

}  // namespace detail

using detail::TweenCore;

// ------------------------------------------------------------------ handle

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Ignored once started, because elapsed time already includes the old delay and a change would
    // make the value jump.
    if (core_ && !core_->started) core_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Zero becomes one pass, and every negative count is stored as -1, for endless.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (core_) core_->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Only Startup reads this flag, so a later change could have no effect on the end value.
    if (core_ && !core_->started) core_->relative = relative;
    return *this;
}
Tween& Tween::SetTarget(Ref<Object> target) {
    if (core_) {
        core_->target = target.id();
        // An invalid target unties the tween, which then no longer dies with an object nor is
        // found by a kill for that target.
        core_->hasTarget = target.id().valid();
    }
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (core_) core_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (core_) core_->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core_ || !core_->active) return;
    // Complete may already have killed the tween, in which case Die does nothing, so onKill still
    // runs once. An endless tween has no end to jump to and is killed where it stands.
    if (complete) Complete();
    core_->Die();
}
void Tween::Pause() {
    if (core_ && core_->active) core_->playing = false;
}
void Tween::Play() {
    // A completed tween does not resume; it needs Restart, or Goto to an earlier time.
    if (core_ && core_->active && !core_->completed) core_->playing = true;
}
void Tween::Restart() {
    // A tween with auto-kill is dead once the runner has finished it, so restarting after the end
    // needs SetAutoKill(false).
    if (!core_ || !core_->active) return;
    core_->Rewind();
    core_->playing = true;
    core_->Goto(0.0f);
}
void Tween::Complete() {
    if (!core_ || !core_->active || core_->loops < 0) return;
    core_->Goto(core_->FullDuration());
    // A child is spared because its sequence still drives it.
    if (core_->autoKill && core_->active && !core_->inSequence) core_->Die();
}
void Tween::Goto(float seconds, bool andPlay) {
    if (!core_ || !core_->active) return;
    // Going back makes the tween unfinished again, so onComplete can run a second time. The start
    // value is kept, as started stays set.
    if (seconds < core_->elapsed) core_->completed = false;
    core_->Goto(std::max(0.0f, seconds));
    core_->playing = andPlay && !core_->completed;
}
bool Tween::IsActive() const {
    return core_ && core_->active;
}
bool Tween::IsPlaying() const {
    // Also true while the delay is still running.
    return core_ && core_->active && core_->playing && !core_->completed;
}
bool Tween::IsComplete() const {
    // Stays true after the tween is killed, as Die leaves the flag alone.
    return core_ && core_->completed;
}
float Tween::Elapsed() const {
    return core_ ? core_->elapsed : 0.0f;
}
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    // The delay is included only together with the loops, and the result is infinity for an
    // endless tween.
    return includeLoops ? core_->FullDuration() : core_->duration;
}

// ------------------------------------------------------------------ sequence

namespace {
detail::SequenceCore* Seq(const std::shared_ptr<TweenCore>& c) {
    // An unchecked cast: the core must really be a SequenceCore.
    return static_cast<detail::SequenceCore*>(c.get());
}

bool Adoptable(const Tween& t) {
    auto& c = t.core();
    // A started tween has already read its start value and run on its own clock, so it could no
    // longer be placed by the sequence from its beginning.
    if (!c || !c->active || c->inSequence || c->started) {
        log::Warn("Sequence: a tween that is dead, started or in another sequence cannot be added");
        return false;
    }
    return true;
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
    if (!core_ || core_->started || !Adoptable(t)) return *this;
    auto* s = Seq(core_);
    // Goes after everything so far, including inserted tweens that outlast the last appended one.
    // Appending A of 1 second and then B of 2 puts A at 0 and B at 1; a Join after that also
    // starts at 1.
    float at = s->duration;
    s->Place(t.core(), at);
    s->lastStart = at;
    s->lastEnd = s->duration;
    return *this;
}
Sequence& Sequence::Join(const Tween& t) {
    if (!core_ || core_->started || !Adoptable(t)) return *this;
    auto* s = Seq(core_);
    // Leaves lastStart alone, so several joins in a row share one start.
    s->Place(t.core(), s->lastStart);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& t) {
    if (!core_ || core_->started || !Adoptable(t)) return *this;
    Seq(core_)->Place(t.core(), std::max(0.0f, atSeconds));
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // No child is needed for a gap: the longer duration moves the next Append back, or holds off
    // completion if nothing follows.
    if (core_ && !core_->started) core_->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (!core_ || core_->started) return *this;
    float d = std::max(0.0f, seconds);
    for (auto& c : Seq(core_)->children)
        c.at += d;
    core_->duration += d;
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Does not touch lastStart, so a Join after a callback still lines up with the last appended
    // tween.
    return InsertCallback(core_ ? core_->duration : 0.0f, std::move(fn));
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (!core_ || core_->started) return *this;
    auto cb = std::make_shared<detail::CallbackTween>(std::move(fn));
    // Place extends the sequence if the time lies beyond its end; a callback at 5 in a sequence of
    // 3 seconds makes it last 5.
    Seq(core_)->Place(cb, std::max(0.0f, atSeconds));
    return *this;
}

// ------------------------------------------------------------------ runner

void TweenRunner::Add(std::shared_ptr<TweenCore> t) {
    tweens_.push_back(std::move(t));
}

void TweenRunner::Update(float scaledSeconds, float unscaledSeconds) {
    // Tweens made during this pass (in callbacks) wait for the next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // Holds its own pointer, since a callback that adds a tween may move the vector's storage.
        std::shared_ptr<TweenCore> t = tweens_[i];
        if (!t->active || t->inSequence) continue;
        if (!t->TargetAlive()) {
            t->Die();
            continue;
        }
        // A completed tween without auto-kill stays in the list, idle, and can be restarted
        // through its handle.
        if (!t->playing || t->completed) continue;
        t->Goto(t->elapsed + (t->unscaled ? unscaledSeconds : scaledSeconds));
        if (t->completed && t->autoKill) t->Die();
    }
    // Removal waits until after the loop so that indices stay put. Tweens adopted by a sequence go
    // as well; the sequence holds its own pointer to them.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return !t->active || t->inSequence; });
}

int TweenRunner::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // Works on a copy because the callbacks run by Kill may add tweens to the list.
    auto list = tweens_;
    for (auto& t : list) {
        // Children are left to their sequence. A sequence itself has no target unless SetTarget
        // gave it one, so it is not found here by the targets of its children.
        if (!t->active || t->inSequence || !t->hasTarget || !(t->target == target->id())) continue;
        Tween(t).Kill(complete);
        ++count;
    }
    return count;
}

int TweenRunner::KillAll(bool complete) {
    int count = 0;
    auto list = tweens_;
    for (auto& t : list) {
        if (!t->active || t->inSequence) continue;
        Tween(t).Kill(complete);
        ++count;
    }
    tweens_.clear();
    return count;
}

int TweenRunner::activeCount() const {
    // Paused tweens count too, as do completed ones kept alive; a sequence counts as one, whatever
    // it holds.
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->active && !t->inSequence; }));
}

int TweenRunner::playingCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) {
        return t->active && !t->inSequence && t->playing && !t->completed;
    }));
}

bool TweenRunner::IsTweening(const Object* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) {
        // A paused tween gives false, and so does a target that is animated only inside a
        // sequence.
        return t->active && !t->inSequence && t->hasTarget && t->target == target->id() && t->playing;
    });
}

// ------------------------------------------------------------------ factories

namespace {

Tween Launch(std::shared_ptr<TweenCore> core, float duration, const Object* target) {
    core->duration = std::max(0.0f, duration);
    if (target) {
        core->target = target->id();
        core->hasTarget = true;
    }
    AnimSystem* sys = AnimSystem::Current();
    if (!sys) {
        static bool warned = false;
        if (!warned) log::Error("Tweens: the anim module is not installed; tweens do not run");
        warned = true;
        // Without a system the handle still has a core, but an inactive one, so it reports itself
        // as not active and sequences refuse it. The error is logged only the first time.
        core->active = false;
        return Tween(core);
    }
    // Adding does not step the tween, so a delay, ease or relative flag chained on the returned
    // handle is in place before the first Goto.
    sys->tweens().Add(core);
    return Tween(std::move(core));
}

template <class T>
Tween MakeValue(const Object* target, std::function<T()> g, std::function<void(T)> s, T end, float d) {
    return Launch(std::make_shared<detail::ValueTween<T>>(std::move(g), std::move(s), end), d, target);
}

Tween Dead() {
    // A handle without a core. The setters and queries test for that, so a call chain on a missing
    // object does nothing.
    return Tween();
}

}  // namespace

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    // Without a target nothing ends this tween when an object dies. Whatever the getter and setter
    // capture must stay valid until it has finished or been killed.
    return MakeValue<float>(nullptr, std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
    return MakeValue<Vector3>(nullptr, std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    return MakeValue<Color>(nullptr, std::move(g), std::move(s), end, d);
}
Tween Tweens::To(Ref<Object> target, std::function<float()> g, std::function<void(float)> s, float end,
                 float d) {
    if (!target) return Dead();
    return MakeValue<float>(target.get(), std::move(g), std::move(s), end, d);
}

// Transform tweens hold a Ref, so a setter never runs on a destroyed transform
// even inside a sequence that outlives it.
namespace {
template <class T, class G, class S>
Tween TransformTween(Transform* t, G get, S set, T end, float d,
                     std::function<T(const T&, const T&)> adjustEnd = nullptr) {
    if (!t) return Dead();
    Ref<Transform> r(t);
    auto core = std::make_shared<detail::ValueTween<T>>(
        [r, get]() -> T {
            Transform* x = r.get();
            return x ? get(x) : T{};
        },
        [r, set](T v) {
            if (Transform* x = r.get()) set(x, v);
        },
        end);
    // Safe to set after construction, as it is first used in Startup.
    core->adjustEnd = std::move(adjustEnd);
    return Launch(core, d, t);
}

Vector3 WithAxis(Vector3 p, int axis, float v) {
    p[axis] = v;
    return p;
}

/// Euler end angles reached the short way from the start ones.
Vector3 Unwrapped(const Vector3& from, const Vector3& to) {
    // Going from 350 to 10 gives an end of 370, a turn of 20 degrees instead of 340 the other way.
    return {from.x + Mathf::DeltaAngle(from.x, to.x), from.y + Mathf::DeltaAngle(from.y, to.y),
            from.z + Mathf::DeltaAngle(from.z, to.z)};
}
}  // namespace

Tween Tweens::DOMove(Transform* t, Vector3 end, float d) {
    return TransformTween<Vector3>(
        t, [](Transform* x) { return x->position(); }, [](Transform* x, Vector3 v) { x->SetPosition(v); },
        end, d);
}
Tween Tweens::DOMoveX(Transform* t, float end, float d) {
    return TransformTween<float>(
        t, [](Transform* x) { return x->position().x; },
        [](Transform* x, float v) { x->SetPosition(WithAxis(x->position(), 0, v)); }, end, d);
}
Tween Tweens::DOMoveY(Transform* t, float end, float d) {
    return TransformTween<float>(
        t, [](Transform* x) { return x->position().y; },
        [](Transform* x, float v) { x->SetPosition(WithAxis(x->position(), 1, v)); }, end, d);
}
Tween Tweens::DOMoveZ(Transform* t, float end, float d) {
    return TransformTween<float>(
        t, [](Transform* x) { return x->position().z; },
        [](Transform* x, float v) { x->SetPosition(WithAxis(x->position(), 2, v)); }, end, d);
}
Tween Tweens::DOLocalMove(Transform* t, Vector3 end, float d) {
    return TransformTween<Vector3>(
        t, [](Transform* x) { return x->localPosition(); },
        [](Transform* x, Vector3 v) { x->SetLocalPosition(v); }, end, d);
}
Tween Tweens::DOLocalMoveY(Transform* t, float end, float d) {
    return TransformTween<float>(
        t, [](Transform* x) { return x->localPosition().y; },
        [](Transform* x, float v) { x->SetLocalPosition(WithAxis(x->localPosition(), 1, v)); }, end, d);
}
Tween Tweens::DOScale(Transform* t, Vector3 end, float d) {
    return TransformTween<Vector3>(
        t, [](Transform* x) { return x->localScale(); }, [](Transform* x, Vector3 v) { x->SetLocalScale(v); },
        end, d);
}
Tween Tweens::DOScale(Transform* t, float s, float d) {
    return DOScale(t, Vector3(s, s, s), d);
}

Tween Tweens::DORotate(Transform* t, Vector3 end, float d) {
    return TransformTween<Vector3>(
        t, [](Transform* x) { return x->eulerAngles(); },
        [](Transform* x, Vector3 v) { x->SetEulerAngles(v); }, end, d, Unwrapped);
}
Tween Tweens::DOLocalRotate(Transform* t, Vector3 end, float d) {
    return TransformTween<Vector3>(
        t, [](Transform* x) { return x->localEulerAngles(); },
        [](Transform* x, Vector3 v) { x->SetLocalEulerAngles(v); }, end, d, Unwrapped);
}

Tween Tweens::DOShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                              bool snapping, bool fadeOut) {
    if (!t) return Dead();
    auto core = std::make_shared<detail::ShakeTween>(t, strength, vibrato, randomness, snapping, fadeOut);
    core->duration = std::max(0.0f, d);
    core->ease = Ease::Linear;  // the shake's own points carry the motion
    return Launch(core, d, t);
}
Tween Tweens::DOShakePosition(Transform* t, float d, float strength, int vibrato, float randomness,
                              bool snapping, bool fadeOut) {
    return DOShakePosition(t, d, Vector3(strength, strength, strength), vibrato, randomness, snapping,
                           fadeOut);
}

Tween Tweens::DOPath(Transform* t, std::vector<Vector3> waypoints, float d, PathType type) {
    if (!t) return Dead();
    auto core = std::make_shared<detail::PathTween>(t, std::move(waypoints), type, false);
    // Replaces the default ease so that speed along the path is constant; SetEase on the handle
    // can still change it.
    core->ease = Ease::Linear;
    return Launch(core, d, t);
}
Tween Tweens::DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float d, PathType type) {
    if (!t) return Dead();
    // The last argument selects local space, both for reading the start and for writing the
    // position.
    auto core = std::make_shared<detail::PathTween>(t, std::move(waypoints), type, true);
    core->ease = Ease::Linear;
    return Launch(core, d, t);
}

Tween Tweens::DOFade(Ref<Object> target, std::function<Color()> g, std::function<void(Color)> s,
                     float endAlpha, float d) {
    if (!target || !g || !s) return Dead();
    // Built before the call: one lambda copies the getter, the other then takes it.
    std::function<float()> alpha = [g]() { return g().a; };
    std::function<void(float)> setAlpha = [g = std::move(g), s = std::move(s)](float a) {
        // Reads the colour afresh on each step and changes only its alpha, so a change to red,
        // green or blue made meanwhile is kept.
        Color c = g();
        c.a = a;
        s(c);
    };
    return MakeValue<float>(target.get(), std::move(alpha), std::move(setAlpha), endAlpha, d);
}
Tween Tweens::DOColor(Ref<Object> target, std::function<Color()> g, std::function<void(Color)> s, Color end,
                      float d) {
    if (!target || !g || !s) return Dead();
    return MakeValue<Color>(target.get(), std::move(g), std::move(s), end, d);
}
Tween Tweens::DOFloat(Ref<Object> target, std::function<float()> g, std::function<void(float)> s, float end,
                      float d) {
    // Unlike To, this refuses an empty getter or setter and returns a handle without a core.
    if (!target || !g || !s) return Dead();
    return MakeValue<float>(target.get(), std::move(g), std::move(s), end, d);
}

Sequence Tweens::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // The sequence is in the runner from the start with a duration of 0, so it must be filled
    // before the next update. Left empty, it would complete and be killed on that step.
    Tween t = Launch(core, 0.0f, nullptr);
    return Sequence(t.core());
}

int Tweens::Kill(const Object* target, bool complete) {
    AnimSystem* s = AnimSystem::Current();
    return s ? s->tweens().Kill(target, complete) : 0;
}
int Tweens::KillAll(bool complete) {
    AnimSystem* s = AnimSystem::Current();
    return s ? s->tweens().KillAll(complete) : 0;
}
int Tweens::TotalActiveTweens() {
    AnimSystem* s = AnimSystem::Current();
    return s ? s->tweens().activeCount() : 0;
}
int Tweens::TotalPlayingTweens() {
    AnimSystem* s = AnimSystem::Current();
    return s ? s->tweens().playingCount() : 0;
}
bool Tweens::IsTweening(const Object* target) {
    AnimSystem* s = AnimSystem::Current();
    return s && s->tweens().IsTweening(target);
}
void Tweens::SetRandomSeed(uint32_t seed) {
    // A shake draws its numbers in Startup, so the seed also affects shakes already created but
    // not yet started.
    detail::Rng().seed(seed);
}

}  // namespace engine
