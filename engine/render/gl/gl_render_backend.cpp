#include "engine/render/gl/gl_render_backend.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl/gl_batching.h"
#include "engine/render/gl/gl_common.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

// The backend's calls in frame order; what they use lives in files of its own:
// gl_shaders (programs from the shader files), gl_resources (GPU copies of
// meshes, textures, targets), gl_batching (items into draw calls), gl_state
// (the bound-state cache, render state and material uniforms).

namespace engine {

struct GlRenderBackend::Impl {
    GlRenderStats stats;
    gl::GlState state{stats};
    gl::GlShaders shaders{stats, state};
    gl::GlResources resources{stats, state};
    gl::GlBatcher batcher{stats, state, shaders, resources};
    GLuint quadVao = 0, quadVbo = 0;

    Impl() {
        // Full-target quad for blits, in clip space.
        const gl::StreamVertex quad[4] = {{{-1, -1, 0}, {0, 0}, {1, 1, 1, 1}},
                                          {{1, -1, 0}, {1, 0}, {1, 1, 1, 1}},
                                          {{-1, 1, 0}, {0, 1}, {1, 1, 1, 1}},
                                          {{1, 1, 0}, {1, 1}, {1, 1, 1, 1}}};
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        gl::SetStreamLayout();
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~Impl() {
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &quadVao);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}

GlRenderBackend::~GlRenderBackend() = default;

const GlRenderStats& GlRenderBackend::stats() const {
    return impl_->stats;
}

void GlRenderBackend::ReloadShaders() {
    impl_->shaders.Drop();
}

int GlRenderBackend::PrecompileShaders() {
    return impl_->shaders.Precompile();
}

void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    Impl& d = *impl_;
    ++d.stats.frames;
    d.resources.SetScreenSize(std::max(1, screenWidth), std::max(1, screenHeight));
    d.stats.frameDrawCalls = 0;
    d.stats.frameItems = 0;
    d.stats.frameInstances = 0;
    d.stats.frameBlits = 0;
    d.stats.frameStateChanges = 0;
}

void GlRenderBackend::Clear(RenderTexture* target, const RectInt& area, bool color, bool depth,
                            Color clearColor) {
    if (!color && !depth) return;
    Impl& d = *impl_;
    d.state.Reset();
    int w = 0, h = 0;
    d.resources.BindTarget(target, w, h);
    const bool whole = area.x <= 0 && area.y <= 0 && area.x + area.width >= w && area.y + area.height >= h;
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, area.y, std::max(0, area.width), std::max(0, area.height));
    }
    GLbitfield bits = 0;
    if (color) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::Draw(RenderTexture* target, const CameraState& camera,
                           const std::vector<DrawItem>& items) {
    Impl& d = *impl_;
    d.stats.frameItems += static_cast<int>(items.size());
    if (items.empty()) return;
    d.state.Reset();
    int w = 0, h = 0;
    d.resources.BindTarget(target, w, h);
    const RectInt& r = camera.pixelRect;
    glViewport(r.x, r.y, std::max(1, r.width), std::max(1, r.height));
    d.batcher.Build(items, "Standard", "Sprites/Default");
    d.batcher.Upload();
    gl::FrameUniforms fu;
    fu.viewProj = camera.projection * camera.view;
    fu.cameraPos = camera.position;
    fu.lightDir = camera.lightDirection.normalized();
    fu.lightColor = camera.lightColor;
    fu.ambient = camera.ambient;
    d.batcher.Execute(fu, true);
    glViewport(0, 0, w, h);
}

void GlRenderBackend::DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) {
    Impl& d = *impl_;
    d.stats.frameItems += static_cast<int>(items.size());
    if (items.empty()) return;
    d.state.Reset();
    int w = 0, h = 0;
    d.resources.BindTarget(target, w, h);
    glViewport(0, 0, w, h);
    d.batcher.Build(items, "UI/Default", "UI/Default");
    d.batcher.Upload();
    gl::FrameUniforms fu;
    // Screen pixels, y up from the bottom; UI drawn in hierarchy order with no depth.
    fu.viewProj = Matrix4x4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -10000.0f, 10000.0f);
    fu.ambient = Color::white();
    fu.lightColor = Color::black();
    d.batcher.Execute(fu, false);
}

void GlRenderBackend::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    Impl& d = *impl_;
    d.state.Reset();
    if (source && source == dest) {
        log::Warn("Graphics.Blit: '{}' cannot be copied onto itself", source->name);
        return;
    }
    gl::ShaderProgram* sp = d.shaders.ProgramFor(material, "Hidden/BlitCopy");
    if (sp->passes.empty()) return;
    // Make sure the source exists (and is uploaded) before the destination is bound.
    d.resources.TextureFor(source);
    int w = 0, h = 0;
    d.resources.BindTarget(dest, w, h);
    glViewport(0, 0, w, h);
    gl::FrameUniforms fu;
    const int first = pass < 0 ? 0 : std::min(pass, static_cast<int>(sp->passes.size()) - 1);
    const int last = pass < 0 ? static_cast<int>(sp->passes.size()) - 1 : first;
    gl::RenderState st = sp->state;
    st.ztest = false;
    st.zwrite = false;
    st.cull = false;
    d.state.ApplyState(st, false);
    gl::SetStreamConstants();
    glBindVertexArray(d.quadVao);
    for (int p = first; p <= last; ++p) {
        gl::PassProgram& pp = sp->passes[static_cast<size_t>(p)];
        d.state.UsePass(pp, fu);
        d.state.ApplyMaterial(pp, material, source, d.resources);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++d.stats.frameDrawCalls;
        ++d.stats.drawCalls;
    }
    ++d.stats.frameBlits;
    glBindVertexArray(0);
}

bool GlRenderBackend::ReadPixels(RenderTexture* source, const RectInt& area, std::vector<Color32>& out) {
    Impl& d = *impl_;
    int w = 0, h = 0;
    d.resources.BindTarget(source, w, h);
    if (area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0 || area.x + area.width > w ||
        area.y + area.height > h)
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!source) ReadWindowColorBuffer();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    out.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    const GLenum err = glGetError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (err != GL_NO_ERROR) {
        log::Error("render: reading pixels failed (OpenGL error 0x{:04x})", err);
        return false;
    }
    return true;
}

void GlRenderBackend::ReleaseTarget(RenderTexture* rt) {
    impl_->resources.ReleaseTarget(rt);
}

void GlRenderBackend::ReleaseMesh(const Mesh* mesh) {
    impl_->resources.ReleaseMesh(mesh);
}

void GlRenderBackend::ReleaseTexture(const Texture* texture) {
    impl_->resources.ReleaseTexture(texture);
}

void GlRenderBackend::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

}  // namespace engine
