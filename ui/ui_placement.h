#pragma once
// Small UI placement components: the scaler's match by screen shape, a UI
// element kept over a world object, and a toggle showing one of two images.
#include <string>

namespace engine {
class Toggle;
}

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

/// Wide screens (16:9 and wider) match the height, narrower ones the width.
class UIScale : public engine::Behaviour {
public:
    static constexpr float kWideAspect = 1.7777778f;
    /// 1 (height) when width / height is at least 16:9, else 0 (width).
    [[nodiscard]] static float MatchFor(int width, int height);
    void Start() override;
    static void Describe(engine::TypeInfo& /*info*/) {}
};

class LockUIToTarget : public engine::Behaviour {
public:
    /// Screen pixels added to the target's screen point.
    engine::Vector3 offset;
    engine::Ref<engine::SceneObject> targetObject;
    /// Place once on the first frame, then stop following.
    bool IsOnce = false;
    engine::Ref<engine::Transform> trans;
    engine::Vector3 LastPos;

    void UpdatePos();
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool removed_ = false;
};

/// On a toggle: `img1` on the first child's image while on, `img2` while off.
class ToggleSetTowImage : public engine::Behaviour {
public:
    std::string img1;
    std::string img2;

    void FlushImage();
    void OnToggleClick(engine::Toggle* toggle, bool isOn);
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};
