/*
 * Registers the rotateAxis enum with the engine, pairing names with values.
 */
#include "util/register_types.h"

#include "engine/core/type_info.h"
#include "util/rotate_axis.h"

void RegisterUtilTypes() {
    engine::RegisterEnum<rotateAxis>({{"z", rotateAxis::z}, {"y", rotateAxis::y}, {"x", rotateAxis::x}});
}
