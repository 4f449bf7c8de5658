/*
 * Names a timer's elapsed time and length for the type system.
 */
#include "core/cool_time.h"

#include "engine/core/type_info_impl.h"

void CoolTime::Describe(engine::TypeInfo& info) {
    info.Field("mLeft", &CoolTime::mLeft);
    info.Field("mMax", &CoolTime::mMax);
}
