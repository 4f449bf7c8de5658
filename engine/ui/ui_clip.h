#pragma once
// Clipping of UI geometry to a screen rectangle (RectMask2D): triangles are cut
// on the CPU, so every backend draws masked elements the same way and no
// scissor state travels with the draws.
#include "engine/core/math/math.h"
#include "engine/render/geometry.h"

namespace engine {

/// Keeps the parts of `g`'s triangles whose screen positions (localToScreen x vertex)
/// lie inside `clip`; cut edges get interpolated uvs and colours. Geometry wholly
/// inside is left as it is; wholly outside becomes empty.
void ClipToScreenRect(Geometry& g, const Matrix4x4& localToScreen, const Rect& clip);

}  // namespace engine
