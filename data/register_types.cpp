/*
 * Ties component classes of the data folder to their names in the engine's type registry, in one
 * function.
 */
#include "data/register_types.h"

#include "data/aes_encrypt_code.h"
#include "data/aes_encrypt_tool.h"
#include "data/color_config.h"
#include "data/json_record_helper.h"
#include "data/material_config.h"
#include "data/obj_map.h"
#include "data/prefab_path_config.h"
#include "engine/core/type_info_impl.h"

// A new component type needs its header included above and a line here; the string is the name it
// is registered under, separate from the C++ identifier.
void RegisterDataTypes() {
    engine::TypeRegistry::Register<AESEncryptCode>("AESEncryptCode");
    engine::TypeRegistry::Register<AESEncryptTool>("AESEncryptTool");
    engine::TypeRegistry::Register<JsonRecordHelper>("JsonRecordHelper");
    engine::TypeRegistry::Register<PrefabPathData>("PrefabPathData");
    engine::TypeRegistry::Register<DirectPrefabPath>("DirectPrefabPath");
    engine::TypeRegistry::Register<ObjMapData>("ObjMapData");
    engine::TypeRegistry::Register<ColorConfig>("ColorConfig");
    engine::TypeRegistry::Register<MaterialConfig>("MaterialConfig");
}
