/*
 * Places children by index, in a straight row or in a grid whose plane is chosen by an axis. Both
 * overwrite local positions, so running a tool twice gives the same layout.
 */
#include "tiles/smart_set_pos.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/rotation_helper.h"

void SmartSetPos::SetPos() {
    const auto& children = gameObject()->children();
    for (size_t i = 0; i < children.size(); ++i) {
        const float f = static_cast<float>(i);
        // With startPos.x 1 and XposOffset 0.5, child 3 lands at x 2.5; a depth the child had
        // before is lost.
        children[i]->transform()->SetLocalPosition(
            engine::Vector3(startPos.x + XposOffset * f, startPos.y + YposOffset * f, 0.0f));
    }
}

void SmartSetPos::Describe(engine::TypeInfo& info) {
    info.Field("startPos", &SmartSetPos::startPos);
    info.Field("XposOffset", &SmartSetPos::XposOffset);
    info.Field("YposOffset", &SmartSetPos::YposOffset);
}

void SmartSetGridPos::SetPos() {
    const auto& children = gameObject()->children();
    for (size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        // A GridX of 0 would divide by zero, so it is handled apart. With GridX 10, child 23 is in
        // row 2, column 3.
        const int row = GridX == 0 ? 0 : index / GridX;
        const int column = GridX == 0 ? index : index % GridX;
        const engine::Vector2 p(startPos.x + XposOffset * static_cast<float>(column),
                                startPos.y - YposOffset * static_cast<float>(row));
        // The plane point becomes a local 3D position about zero, with the axis choosing the
        // plane.
        children[i]->transform()->SetLocalPosition(
            RotationHelper::Add2dDirByRotateAxis(axis, engine::Vector3(0, 0, 0), p));
    }
}

void SmartSetGridPos::Describe(engine::TypeInfo& info) {
    info.Field("axis", &SmartSetGridPos::axis);
    info.Field("startPos", &SmartSetGridPos::startPos);
    info.Field("XposOffset", &SmartSetGridPos::XposOffset);
    info.Field("YposOffset", &SmartSetGridPos::YposOffset);
    info.Field("GridX", &SmartSetGridPos::GridX);
}
