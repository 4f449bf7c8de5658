/*
 * Draws a coloured wire mark at the object's position late in each frame while the debug overlay
 * is on.
 */
#include "tiles/gizmos_point.h"

#include "engine/core/debug_draw.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/random_helper.h"

GizmosPoint::GizmosPoint() : Color(RandomHelper::RandColor()) {}

void GizmosPoint::LateUpdate() {
    if (engine::DebugDraw::enabled()) DrawGizmos();
}

void GizmosPoint::DrawGizmos() const {
    // Asked again because this method is public and can be called without LateUpdate.
    if (!engine::DebugDraw::enabled()) return;
    const engine::Vector3 at = transform()->position();
    engine::Gizmos::color = Color;
    // A sphere takes Size.x alone; y and z count only for the box.
    if (Type == GizmosPointType::Sphere)
        engine::Gizmos::DrawWireSphere(at, Size.x);
    else
        engine::Gizmos::DrawWireCube(at, Size);
}

void GizmosPoint::Describe(engine::TypeInfo& info) {
    info.Field("Color", &GizmosPoint::Color);
    info.Field("Type", &GizmosPoint::Type);
    info.Field("Size", &GizmosPoint::Size);
}
