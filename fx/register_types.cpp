#include "fx/register_types.h"

#include "engine/core/type_info_impl.h"
#include "fx/debug_object.h"
#include "fx/thread_helper.h"

void RegisterFxTypes() {
    engine::TypeRegistry::Register<ThreadHelper>("ThreadHelper");
    engine::TypeRegistry::Register<DebugObject>("DebugObject");
}
