#include "ui/register_types.h"

#include "engine/core/type_info_impl.h"

// The image helpers are plain classes and hold no component; the kit's
// components register here as they are added.
void RegisterUiKitTypes() {}
