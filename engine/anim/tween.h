#pragma once
// Tweens in the style of a common tweening package: a value moves from where
// it is to an end over a duration, eased, with delay, loops and callbacks.
//
//   Tweens::DOMove(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tweens::To(getter, setter, 1.0f, 1.2f);   // any float, Vector3 or Color
//
// Tweens start at once (the frame they are made in advances them), move with
// scaled frame time (or unscaled with SetUpdate(true)) at Phase::Tweens, read
// their start value when their delay is over, and die with their target: once
// the target object is destroyed the tween is killed without touching it again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {

class Transform;
class Material;
class SpriteRenderer;
class Graphic;

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };

namespace detail {
class TweenCore;
}

/// Handle of a running tween (copies refer to the same tween). Calls on a dead tween do nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    /// `loops` passes (-1: for ever); Yoyo runs every other pass backwards, Incremental keeps adding.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// true: moves with unscaled frame time (runs while the game's time scale is 0).
    Tween& SetUpdate(bool unscaledTime);
    /// The end value counts from the start value.
    Tween& SetRelative(bool relative = true);
    /// The tween dies with this object.
    Tween& SetTarget(Ref<Object> target);
    /// false: the tween stays alive (paused at its end) after completing, so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    /// Runs once, when the last loop ends (not when killed).
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    /// Stops the tween where it is (`complete`: jumps to its end first, calling OnComplete).
    void Kill(bool complete = false);
    void Pause();
    void Play();
    /// Back to the start and playing (needs SetAutoKill(false) once complete).
    void Restart();
    /// Jumps to the end (a tween looping for ever is left alone).
    void Complete();
    /// Jumps to `seconds` (delay included).
    void Goto(float seconds, bool andPlay = false);

    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsComplete() const;
    /// Seconds run, delay included.
    [[nodiscard]] float Elapsed() const;
    /// Seconds of one pass (includeLoops: all passes and the delay; infinite when looping for ever).
    [[nodiscard]] float Duration(bool includeLoops = true) const;
    explicit operator bool() const { return IsActive(); }

    [[nodiscard]] const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

/// Tweens laid out on one time line. Added tweens belong to the sequence from then on.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(const Tween& t);
    /// Runs with the last appended (or joined) tween.
    Sequence& Join(const Tween& t);
    Sequence& Insert(float atSeconds, const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

struct Tweens {
    // ---- any value, through a getter and a setter ----
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration);
    /// The same, dying with `target`.
    static Tween To(Ref<Object> target, std::function<float()> getter, std::function<void(float)> setter,
                    float end, float duration);

    // ---- transforms (the tween dies with the transform's object) ----
    static Tween DOMove(Transform* t, Vector3 end, float duration);
    static Tween DOMoveX(Transform* t, float end, float duration);
    static Tween DOMoveY(Transform* t, float end, float duration);
    static Tween DOMoveZ(Transform* t, float end, float duration);
    static Tween DOLocalMove(Transform* t, Vector3 end, float duration);
    static Tween DOLocalMoveY(Transform* t, float end, float duration);
    static Tween DOScale(Transform* t, Vector3 end, float duration);
    static Tween DOScale(Transform* t, float end, float duration);
    /// World Euler angles in degrees.
    static Tween DORotate(Transform* t, Vector3 endEuler, float duration);
    static Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration);
    /// Shakes the local position about where it is and comes back there.
    static Tween DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                 float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween DOShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                                 float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    /// Moves through the waypoints (from where it is) at constant speed; world space, or local with
    /// DOLocalPath.
    static Tween DOPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                        PathType type = PathType::Linear);
    static Tween DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                             PathType type = PathType::Linear);

    // ---- colours and material-like properties, through accessors ----
    /// Tweens the alpha of a colour read and written through accessors (sprite, image, text, material
    /// "_Color").
    static Tween DOFade(Ref<Object> target, std::function<Color()> getter, std::function<void(Color)> setter,
                        float endAlpha, float duration);
    static Tween DOColor(Ref<Object> target, std::function<Color()> getter, std::function<void(Color)> setter,
                         Color end, float duration);
    /// Tweens a float property (a material float, say) through accessors.
    static Tween DOFloat(Ref<Object> target, std::function<float()> getter, std::function<void(float)> setter,
                         float end, float duration);

    // ---- typed: materials, sprites and UI graphics (Image, Text); the tween dies with its target ----
    /// The alpha of the material's "_Color" (or of `colorProperty`). A material without the
    /// property gets no tween and a log line.
    static Tween DOFade(Material* m, float endAlpha, float duration);
    static Tween DOFade(Material* m, const std::string& colorProperty, float endAlpha, float duration);
    static Tween DOColor(Material* m, Color end, float duration);
    /// A float property of the material ("_RimMin"...); none (with a log line) when it has no such property.
    static Tween DOFloat(Material* m, const std::string& property, float end, float duration);
    static Tween DOFade(SpriteRenderer* r, float endAlpha, float duration);
    static Tween DOColor(SpriteRenderer* r, Color end, float duration);
    /// Any UI graphic's colour: Image, Text...
    static Tween DOFade(Graphic* g, float endAlpha, float duration);
    static Tween DOColor(Graphic* g, Color end, float duration);

    static Sequence NewSequence();

    /// Kills every tween whose target is `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    [[nodiscard]] static int TotalActiveTweens();
    [[nodiscard]] static int TotalPlayingTweens();
    [[nodiscard]] static bool IsTweening(const Object* target);

    /// Ease of new tweens (OutQuad, as in the package this follows).
    static inline Ease defaultEase = Ease::OutQuad;
    /// Seeds the shakes' random directions (for reproducible runs).
    static void SetRandomSeed(uint32_t seed);
};

/// Runs the tweens of one engine (the anim module owns it).
class TweenRunner {
public:
    void Add(std::shared_ptr<detail::TweenCore> t);
    void Update(float scaledSeconds, float unscaledSeconds);
    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    [[nodiscard]] int activeCount() const;
    [[nodiscard]] int playingCount() const;
    [[nodiscard]] bool IsTweening(const Object* target) const;

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
