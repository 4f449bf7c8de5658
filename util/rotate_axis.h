#pragma once
// The axis about which a component turns. The values run z, y, x (not x, y,
// z); each axis names the plane of the other two, in this order:
//   z: (x, y)    y: (x, z)    x: (y, z)
#include <cstdint>

enum class rotateAxis : int32_t { z = 0, y = 1, x = 2 };
