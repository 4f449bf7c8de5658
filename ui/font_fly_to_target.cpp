/*
 * Flies an object to a target in fixed steps per frame. The first update that finds a target fixes
 * direction and distance, later ones spend that distance, and arrival only sets a flag, which the
 * next update turns into message, reset and recycling.
 */
#include "ui/font_fly_to_target.h"

#include <any>

#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "fx/object_pool.h"

void FontFlyToTarget::ResetData() {
    IsInited = false;
    target = nullptr;
    NUM = 0;
    flyLength = 0.0f;
    nextFrameDestroy = false;
}

void FontFlyToTarget::Update() {
    if (nextFrameDestroy) {
        // The report comes a frame after the arrival so that the last step is drawn.
        if (engine::SceneObject* t = target.get()) t->SendMessage(kArrivedMessage, std::any(NUM));
        // Runs before recycling so that the pool gets the object without a pending arrival; the
        // message has already taken its copy of `NUM`.
        ResetData();
        ObjectPool::GetInstance().RecycleObj(kPoolName, gameObject());
        return;
    }
    engine::SceneObject* t = target.get();
    if (!t) return;
    engine::Transform* self = transform();
    if (!IsInited) {
        IsInited = true;
        const engine::Vector3 to = t->transform()->position() - self->position();
        flyLength = to.magnitude();
        movedir = to.normalized();
    }
    // With 30 left and a speed of 12 the steps are 12, 12 and 6: the last covers just the
    // remainder.
    if (flyLength - speed <= 0.0f) {
        self->SetPosition(self->position() + movedir * flyLength);
        nextFrameDestroy = true;
    } else {
        self->SetPosition(self->position() + movedir * speed);
        flyLength -= speed;
    }
}

void FontFlyToTarget::Describe(engine::TypeInfo& info) {
    info.Field("target", &FontFlyToTarget::target);
    info.Field("speed", &FontFlyToTarget::speed);
    info.Field("NUM", &FontFlyToTarget::NUM);
    info.Field("IsInited", &FontFlyToTarget::IsInited);
    info.Field("movedir", &FontFlyToTarget::movedir);
    info.Field("flyLength", &FontFlyToTarget::flyLength);
    info.Field("nextFrameDestroy", &FontFlyToTarget::nextFrameDestroy);
    info.Field("FlyStartLevel", &FontFlyToTarget::FlyStartLevel);
}
