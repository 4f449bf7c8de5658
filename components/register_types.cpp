#include "components/register_types.h"

#include "components/lock_pos_z.h"
#include "engine/core/type_info_impl.h"

void RegisterComponentsTypes() {
    engine::TypeRegistry::Register<LockPosZ>("LockPosZ");
}
