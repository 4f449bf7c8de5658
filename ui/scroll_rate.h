#pragma once
// The horizontal position of a scroll view: glided to a target, or published
// for other code to read.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ScrollRect;
}

/// Moves the view 5 % of the way to `targetToChange` each physics step and
/// snaps onto it once within 0.008, then removes itself.
class ScrollRectSlowChange : public engine::Behaviour {
public:
    /// 0: the left end, 1: the right end.
    float targetToChange = 1.0f;
    engine::Ref<engine::ScrollRect> rect;

    void Start() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool done_ = false;
};

class ScrollViewRateShow : public engine::Behaviour {
public:
    /// The view's horizontal normalised position this frame.
    float MoveRate = 0.0f;
    engine::Ref<engine::ScrollRect> scrollView;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
