/*
 * Enters four component classes in the engine's type registry, each under a string that equals its
 * class name, spelling included.
 */
#include "core/register_types.h"

#include "core/auto_destroy.h"
#include "core/auto_destroy_manager.h"
#include "core/auto_destroy_object_list.h"
#include "core/fuction_delay_run.h"
#include "engine/core/type_info_impl.h"

void RegisterCoreTypes() {
    engine::TypeRegistry::Register<FuctionDelayRun>("FuctionDelayRun");
    engine::TypeRegistry::Register<AutoDestroy>("AutoDestroy");
    engine::TypeRegistry::Register<AutoDestroyManager>("AutoDestroyManager");
    engine::TypeRegistry::Register<AutoDestroyObjectList>("AutoDestroyObjectList");
}
