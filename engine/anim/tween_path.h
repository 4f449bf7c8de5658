#pragma once
// An authored path: waypoints that other components read (movers copy them
// and remove the component), and that can also play as a path tween.
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class TypeInfo;

class TweenPath : public Behaviour {
public:
    TweenPath() = default;
    TweenPath(const TweenPath& other);

    /// Waypoints in world space (or offsets from the start with `relative`).
    std::vector<Vector3> wps;
    float duration = 1.0f;
    float delay = 0.0f;
    PathType pathType = PathType::Linear;
    /// Passes (-1: for ever).
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease easeType = Ease::Linear;
    bool relative = false;
    /// Moves the local position instead of the world one.
    bool isLocal = false;
    /// Plays the path on Start.
    bool autoPlay = false;

    [[nodiscard]] const std::vector<Vector3>& path() const { return wps; }
    /// Starts the path tween on this object (it dies with this component).
    Tween DOPlay();
    [[nodiscard]] const Tween& tween() const { return tween_; }
    /// DOPlay for messages and bindings.
    void DOPlayMessage() { DOPlay(); }

    void Start() override;
    void OnDestroy() override;
    static void Describe(TypeInfo& info);

private:
    Tween tween_;
};

}  // namespace engine
