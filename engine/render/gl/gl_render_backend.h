#pragma once
// The OpenGL 3.3 core backend. It needs a current GL context when it is made
// and whenever it is called (the window's). Meshes and textures are uploaded
// once and again only when they change; draws that share shader, material,
// mesh and texture are drawn instanced (one call for every road piece of a
// kind); vertices made for the frame (UI, sprites, lines, particles) are
// streamed and consecutive ones of the same look merged into one call.
// Shader sources are GLSL 330 files next to the shader metadata:
// resources/shaders/<shader name>.glsl. GL headers stay in the .cpp.
#include <memory>

#include "engine/render/render_backend.h"

namespace engine {

/// How much the backend spends on the look of the 3D pass.
struct GlRenderOptions {
    /// Samples per pixel of the 3D pass (resolved before post effects and UI); 0 or 1: none.
    int msaaSamples = 4;
    /// The same on a software rasteriser (Mesa's llvmpipe, softpipe, swrast), where every sample
    /// is paid for by the CPU.
    int softwareMsaaSamples = 0;
    /// Side of the directional light's shadow map in texels; 0: no shadows.
    int shadowMapSize = 1024;
    /// How far from the camera (view depth) shadows are drawn; they fade out towards it.
    float shadowDistance = 40.0f;
    /// Lights and fogs the 3D pass in linear space: sRGB-authored colours (textures, vertex and
    /// material colours, light, ambient and fog colours) are decoded before lighting and each
    /// fragment encoded back to sRGB as it is written, so an unlit colour comes out as authored.
    /// Alpha blending still mixes the stored sRGB values; the UI is never converted. Off: the
    /// gamma-space maths of before.
    bool linearLighting = false;
    /// Draws each camera's fog (from the scene's lighting); off: no fog whatever the level says.
    bool fog = true;
    /// Lights draws with the point lights that reach them; off: the directional light and ambient only.
    bool pointLights = true;
};

/// What the GL backend did, for tests, benchmarks and the frame log.
struct GlRenderStats {
    long long frames = 0;
    long long drawCalls = 0;  ///< GL draw calls since the start (draws, overlays and blits)
    // Of the frame being drawn (reset by BeginFrame): after a frame, those of that frame.
    int frameDrawCalls = 0;
    int frameItems = 0;      ///< draw items handed in
    int frameInstances = 0;  ///< mesh instances drawn
    int frameBlits = 0;
    int frameStateChanges = 0;  ///< program, blend and depth switches
    int frameShadowCasters = 0;  ///< mesh instances drawn into shadow maps
    int frameResolves = 0;       ///< multisampled 3D passes resolved into their target
    long long meshUploads = 0;
    long long textureUploads = 0;
    long long shaderCompiles = 0;
};

class GlRenderBackend : public RenderBackend {
public:
    explicit GlRenderBackend(GlRenderOptions options = {});
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    [[nodiscard]] const char* name() const override { return "opengl"; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void Clear(RenderTexture* target, const RectInt& area, bool color, bool depth, Color clearColor) override;
    void Draw(RenderTexture* target, const CameraState& camera, const std::vector<DrawItem>& items) override;
    void DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) override;
    void Blit(Texture* source, RenderTexture* dest, Material* material, int pass) override;
    bool ReadPixels(RenderTexture* source, const RectInt& area, std::vector<Color32>& out) override;
    void ReleaseTarget(RenderTexture* rt) override;
    void ReleaseMesh(const Mesh* mesh) override;
    void ReleaseTexture(const Texture* texture) override;
    void EndFrame() override;

    [[nodiscard]] const GlRenderStats& stats() const;
    [[nodiscard]] const GlRenderOptions& options() const;
    /// New settings, used from the next draw (sample counts above what GL offers are lowered to it).
    void SetOptions(const GlRenderOptions& options);
    /// Samples per pixel the 3D pass is drawn with now (0: not multisampled).
    [[nodiscard]] int msaaSamples() const;
    /// Drops every compiled shader (they are loaded again on their next use).
    void ReloadShaders();
    /// Compiles now every shader file of the shader folder, so that the first
    /// draw with one (a fade at the runner's death) does not stall a frame.
    /// Returns how many compiled from their own source.
    int PrecompileShaders();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
