#pragma once
// The GPU copies of meshes, textures and render targets: uploaded on first use
// and again when they change, released when their owner goes (ReleaseMesh,
// ReleaseTexture, ReleaseTarget) or with the backend.
#include <unordered_map>

#include "engine/render/gl/gl_common.h"

namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace engine::gl {

class GlResources {
public:
    GlResources(GlRenderStats& stats, GlState& state);
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    /// A 1 x 1 white texture: what an unset sampler reads.
    [[nodiscard]] GLuint white() const { return white_; }
    void SetScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }

    /// The framebuffer of a render texture, made (or remade at a new size) on demand.
    GlTarget& TargetFor(RenderTexture* rt);
    /// Binds a render texture's framebuffer, or the screen for null; gives its size.
    void BindTarget(RenderTexture* rt, int& w, int& h);
    /// The GL texture of a texture (uploaded when new or changed); 0 when it has none. With `srgb`,
    /// a colour texture authored in sRGB (Texture2D::sRGB) comes as a copy in an sRGB format, which the
    /// sampler decodes to linear light before it filters; other textures come as they are.
    GLuint TextureFor(Texture* tex, int* w = nullptr, int* h = nullptr, bool srgb = false);
    /// The uploaded mesh (uploaded now when new or changed); null when it cannot be drawn.
    GlMesh* MeshFor(Mesh* m);
    /// An uploaded mesh, by the mesh's key; MeshFor made it this frame.
    GlMesh& Uploaded(const Mesh* m);

    void ReleaseMesh(const Mesh* m);
    void ReleaseTexture(const Texture* t);
    void ReleaseTarget(const RenderTexture* rt);

private:
    GlRenderStats& stats_;
    GlState& state_;
    int screenW_ = 1, screenH_ = 1;
    std::unordered_map<uint64_t, GlTexture> textures_;
    std::unordered_map<uint64_t, GlTexture> srgbTextures_;  // the sRGB copies, made on first use
    std::unordered_map<uint64_t, GlMesh> meshes_;
    std::unordered_map<uint64_t, GlTarget> targets_;
    GLuint white_ = 0;
};

}  // namespace engine::gl
