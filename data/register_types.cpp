#include "data/register_types.h"

#include "data/aes_encrypt_code.h"
#include "data/aes_encrypt_tool.h"
#include "data/json_record_helper.h"
#include "engine/core/type_info_impl.h"

void RegisterDataTypes() {
    engine::TypeRegistry::Register<AESEncryptCode>("AESEncryptCode");
    engine::TypeRegistry::Register<AESEncryptTool>("AESEncryptTool");
    engine::TypeRegistry::Register<JsonRecordHelper>("JsonRecordHelper");
}
