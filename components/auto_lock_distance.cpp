/*
 * Each physics step covers a fixed share of the remaining gap, so the approach slows as the target
 * gets near.
 */
#include "components/auto_lock_distance.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void AutoLockDistance::FixedUpdate() {
    engine::SceneObject* t = target.get();
    if (!t) {
        engine::Engine::Get().Destroy(this);
        return;
    }
    const engine::Vector3 from = transform()->position();
    const engine::Vector3 to = t->transform()->position();
    // Comparing squares avoids a square root. With a gap of 1 and a rate of 0.2, the step is 0.2.
    if ((to - from).sqrMagnitude() > distance * distance)
        transform()->SetPosition(from + (to - from) * distanceRate);
}

void AutoLockDistance::Describe(engine::TypeInfo& info) {
    info.Field("target", &AutoLockDistance::target);
    info.Field("distance", &AutoLockDistance::distance);
    info.Field("distanceRate", &AutoLockDistance::distanceRate);
}
