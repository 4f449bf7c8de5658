#include "game/register_types.h"

#include "engine/core/type_info_impl.h"
#include "game/event_sender.h"
#include "game/player_info.h"
#include "game/v_camera_change.h"

void RegisterGameTypes() {
    engine::TypeRegistry::Register<EventSender>("EventSender");
    engine::TypeRegistry::Register<PlayerInfo>("PlayerInfo");
    engine::TypeRegistry::Register<VCameraChange>("VCameraChange");
}
