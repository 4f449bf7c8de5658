#include "ui/font_fly.h"

#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void FontFly::Start() {
    htime.ResetCoolTime(holdTime, 0.0f);
}

void FontFly::Update() {
    if (flyLength > 0.0f) {
        // Rise in whole steps per frame, not per second: the text's path is
        // the same at any frame rate.
        transform()->Translate({0.0f, speed, 0.0f}, engine::Space::World);
        flyLength -= speed;
        return;
    }
    htime.Update(engine::Time::deltaTime());
    if (htime.IsColdDown()) engine::Destroy(gameObject());
}

void FontFly::Describe(engine::TypeInfo& info) {
    info.Field("flyLength", &FontFly::flyLength);
    info.Field("speed", &FontFly::speed);
    info.Field("holdTime", &FontFly::holdTime);
    info.Field("htime", &FontFly::htime);
}
