/*
 * Switches the active camera object by index, applying the stored index on Awake and again on each
 * ChangeCamera. An index outside the list, such as -1, matches no entry and so deactivates all
 * non-empty ones.
 */
#include "game/v_camera_change.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void VCameraChange::ChangeCamera(int index) {
    usingCamIndex = index;
    FlushUsing();
}

void VCameraChange::FlushUsing() {
    for (size_t i = 0; i < vCameraList.size(); ++i) {
        engine::SceneObject* cam = vCameraList[i].get();
        if (!cam) continue;
        cam->SetActive(static_cast<int>(i) == usingCamIndex);
    }
}

void VCameraChange::Awake() {
    FlushUsing();
}

void VCameraChange::Describe(engine::TypeInfo& info) {
    info.Field("vCameraList", &VCameraChange::vCameraList);
    info.Field("usingCamIndex", &VCameraChange::usingCamIndex);
}
