#include "tiles/smart_set_round_pos.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/rotation_helper.h"

void SmartSetRoundPos::SetRotatePos() {
    const auto& children = gameObject()->children();
    const int c = static_cast<int>(children.size());
    float end = 0.0f;
    int n = 0;
    if (startRotation != 0.0f) {
        end = endRotation;
        n = c - 1;  // both ends of the arc get a child
    } else if (endRotation != 0.0f) {
        end = endRotation;
        n = endRotation == 360.0f ? c : c - 1;
    } else {
        endRotation = 360.0f;  // a full circle, no child at 360 on top of the one at 0
        end = 360.0f;
        n = c;
    }
    // One angle per child, counted rather than accumulated: equal start and end
    // angles still end, and a single child (n = 0) sits at the start angle.
    const float step = n > 0 ? (end - startRotation) / static_cast<float>(n) : 0.0f;
    const engine::Vector3 centre = transform()->position();
    for (int k = 0; k < c; ++k) {
        const float a = startRotation + step * static_cast<float>(k);
        const engine::Vector2 d = RotationHelper::RotateVec2(engine::Vector2(0, 1), -a);
        engine::Transform* t = children[static_cast<size_t>(k)]->transform();
        t->SetPosition(RotationHelper::Add2dDirByRotateAxis(axis, centre, d * radios));
        if (IsRotateToR) {
            const float turn = RotationHelper::getDegreeFromZero(engine::Vector2(-d.x, -d.y), false) -
                               RotationHelper::getDegreeFromZero(engine::Vector2(0, -1), false) + rotateOffset;
            RotationHelper::SetRotationByAxis(axis, t, turn, true);
        }
    }
}

void SmartSetRoundPos::Describe(engine::TypeInfo& info) {
    info.Field("startRotation", &SmartSetRoundPos::startRotation);
    info.Field("endRotation", &SmartSetRoundPos::endRotation);
    info.Field("radios", &SmartSetRoundPos::radios);
    info.Field("IsRotateToR", &SmartSetRoundPos::IsRotateToR);
    info.Field("rotateOffset", &SmartSetRoundPos::rotateOffset);
    info.Field("axis", &SmartSetRoundPos::axis);
}
