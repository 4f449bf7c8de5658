#pragma once
// A pooled text (or coin) that flies in a straight line to a target object,
// `speed` world units a frame, toward where the target stood when the flight
// began. The frame after it arrives it sends the target "FontFlyOver" with
// `NUM` and goes back to the object pool under "PointFly".
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class FontFlyToTarget : public engine::Behaviour {
public:
    /// Pool name the flying objects are taken from and given back under.
    static constexpr const char* kPoolName = "PointFly";
    /// Message sent to the target on arrival, with `NUM` (an int).
    static constexpr const char* kArrivedMessage = "FontFlyOver";

    engine::Ref<engine::SceneObject> target;
    /// Distance per frame.
    float speed = 12.0f;
    /// The amount reported on arrival.
    int NUM = 0;
    bool IsInited = false;
    /// Unit direction of the flight.
    engine::Vector3 movedir;
    /// Distance left.
    float flyLength = 0.0f;
    /// Arrived: report and go back to the pool on the next frame.
    bool nextFrameDestroy = false;
    /// Not read.
    int FlyStartLevel = 0;

    /// Ready for another flight: no target, nothing left to fly or report.
    void ResetData();

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
