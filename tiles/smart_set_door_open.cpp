/*
 * Gives each child an AutoMove between two local points, the place it stands in and one shifted by
 * Offset, with delays set by its pair.
 */
#include "tiles/smart_set_door_open.h"

#include <cmath>

#include "components/auto_move.h"
#include "core/compment_helper.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void SmartSetDoorOpen::SetPos() {
    const auto& children = gameObject()->children();
    const int c = static_cast<int>(children.size());
    if (c == 0) return;
    // Index of the last pair: 5 children give 2, for pairs 0, 1 and a lone door.
    const int h = (c - 1) / 2;
    for (int i = 0; i < c; ++i) {
        engine::SceneObject* door = children[static_cast<size_t>(i)].get();
        auto* mover = CompmentHelper::GetOrAddCompment<AutoMove>(door);
        // The place a door has when the tool runs is taken as closed, so the row has to stand
        // closed beforehand.
        const engine::Vector3 l = door->transform()->localPosition();
        const engine::Vector2 closed(l.x, l.y);
        const float s = (i % 2 == 1) ? Offset : -Offset;  // neighbours slide apart
        const engine::Vector2 open = changeX ? engine::Vector2(l.x + s, l.y) : engine::Vector2(l.x, l.y + s);
        if (isStartOpen) {
            // The mover's points are local (it moves the local position), so the
            // open place is taken as local too: a row under a moved parent stays in its row.
            door->transform()->SetLocalPosition(engine::Vector3(open.x, open.y, l.z));
            // The door already stands at posList[0], so the mover is set to index 1, the closed
            // place.
            mover->PosIndex = 1;
        }
        mover->isClosePath = false;
        mover->LockX = !changeX;
        mover->LockY = changeX;
        mover->posList = {open, closed};
        mover->delayTime = OffsetDoors * static_cast<float>(i / 2);
        // Start and end delay add up to OffsetDoors * h. With 6 doors and 0.1, pair 1 waits 0.1
        // before and 0.1 after. A negative OffsetDoors would make the end delay negative, hence
        // the clamp.
        const float endDelay = OffsetDoors * static_cast<float>(h) - mover->delayTime;
        mover->enddelayTime = endDelay > 0.0f ? endDelay : 0.0f;
    }
}

void SmartSetDoorOpen::Describe(engine::TypeInfo& info) {
    info.Field("Offset", &SmartSetDoorOpen::Offset);
    info.Field("OffsetDoors", &SmartSetDoorOpen::OffsetDoors);
    info.Field("openTime", &SmartSetDoorOpen::openTime);
    info.Field("openHoldTime", &SmartSetDoorOpen::openHoldTime);
    info.Field("changeX", &SmartSetDoorOpen::changeX);
    info.Field("isStartOpen", &SmartSetDoorOpen::isStartOpen);
}
