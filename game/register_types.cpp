#include "game/register_types.h"

#include "engine/core/type_info_impl.h"
#include "game/event_sender.h"

void RegisterGameTypes() {
    engine::TypeRegistry::Register<EventSender>("EventSender");
}
