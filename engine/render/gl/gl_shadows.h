#pragma once
// The directional light's shadow map: where it lies (fitted around what the
// camera sees up to the shadow distance, in a box whose size never changes as
// the camera turns and whose place moves in whole texels, so that shadow edges
// stand still while the view moves), and the depth texture it is drawn into.
#include "engine/render/gl/gl_common.h"
#include "engine/render/render_backend.h"

namespace engine::gl {

struct ShadowFit {
    Matrix4x4 lightViewProj;  ///< world to the light's clip space
    float radius = 0.0f;      ///< half the side of the square the map covers, world units
    float texelWorld = 0.0f;  ///< one texel of the map in world units
};

/// The map's placement for a camera, a light direction, a shadow distance and a map size in texels.
ShadowFit FitShadowMap(const CameraState& camera, float distance, int mapSize);

/// Depth texture with comparison (read through sampler2DShadow) and its framebuffer.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Makes (or remakes at a new size) the texture; a 1 x 1 map reads as lit everywhere.
    void Ensure(int size);
    /// Binds the framebuffer and clears it to the far depth.
    void BeginPass();
    /// Binds the texture on the shadow unit (leaves unit 0 active).
    void BindForSampling() const;
    [[nodiscard]] int size() const { return size_; }

private:
    GLuint tex_ = 0, fbo_ = 0;
    int size_ = 0;
};

}  // namespace engine::gl
