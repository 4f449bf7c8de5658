#pragma once
// Data assets: a JSON resource holding one registered plain type, referenced
// from component fields like any other asset (`Ref<MyConfig>`). The type
// derives from `DataAsset`, describes its fields (`static void
// Describe(TypeInfo&)`) and is registered with a JSON kind name through
// `RegisterDataAsset<T>(kind)` (data_asset_impl.h). The file is
//   {"kind": "<kind>", "<field>": <value>, ...}
// with the fields at the top level; "comment" is ignored.
#include "engine/core/asset.h"

namespace engine {

class DataAsset : public Asset {};

}  // namespace engine
