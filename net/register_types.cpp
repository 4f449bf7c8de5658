/*
 * Puts two component types of the net code into the engine's registry under fixed names.
 */
#include "net/register_types.h"

#include "engine/core/type_info_impl.h"
#include "net/get_net_time.h"
#include "net/socket_event_handle.h"

void RegisterNetTypes() {
    engine::TypeRegistry::Register<SocketEventHandle>("SocketEventHandle");
    engine::TypeRegistry::Register<GetNetTime>("GetNetTime");
}
