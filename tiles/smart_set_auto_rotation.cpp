/*
 * Sets every child to the start angle and gives each one after the first an AutoRotation whose
 * swing and pause depend on its index.
 */
#include "tiles/smart_set_auto_rotation.h"

#include <cmath>

#include "components/auto_rotation.h"
#include "core/compment_helper.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/rotation_helper.h"

void SmartSetAutoRotation::SetPos() {
    const auto& children = gameObject()->children();
    const int c = static_cast<int>(children.size());
    // The pause is a portion's turning time; without a speed there is none, and
    // dividing by 0 would write an infinite pause into the level.
    const bool haveSpeed = rotateSpeed != 0.0f;
    // A lone child gets no AutoRotation, so a missing speed matters only from two children on.
    if (!haveSpeed && c > 1)
        engine::log::Warn("SmartSetAutoRotation on '{}': rotateSpeed is 0; the blades get no pause",
                          gameObject()->name);
    for (int i = 0; i < c; ++i) {
        engine::SceneObject* blade = children[static_cast<size_t>(i)].get();
        RotationHelper::SetRotation(blade->transform(), startRotation);
        // The first blade gets the start angle and nothing more.
        if (i == 0) continue;
        auto* r = CompmentHelper::GetOrAddCompment<AutoRotation>(blade);
        // With Offset -30, blade 2 swings 60: the size is taken without its sign.
        const float swing = std::fabs(Offset * static_cast<float>(i));
        r->IsYOYORotate = true;
        r->IsWaitRotate = true;
        r->rotate = rotateSpeed;
        r->MoveRoate = swing;
        r->YoyoRoate = swing;
        // With Offset 30, rotateSpeed 2 and 4 children, one share is 15 * 0.0166666, about 0.25;
        // blade 1 waits three shares (0.75) and blade 3 one.
        r->WaitRotateLastTime = haveSpeed ? (Offset / rotateSpeed) * 0.0166666f * static_cast<float>(c - i) : 0.0f;
    }
}

void SmartSetAutoRotation::Describe(engine::TypeInfo& info) {
    info.Field("startRotation", &SmartSetAutoRotation::startRotation);
    info.Field("Offset", &SmartSetAutoRotation::Offset);
    info.Field("rotateSpeed", &SmartSetAutoRotation::rotateSpeed);
    info.Field("isFanMode", &SmartSetAutoRotation::isFanMode);
}
