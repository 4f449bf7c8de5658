/*
 * Turns cameras' draw items, UI overlays and full-target blits into OpenGL work by setting up
 * framebuffers, viewports and frame uniforms around the batcher, which issues the mesh and
 * streamed draws. Clear, Draw, DrawOverlay and Blit reset the bound-state cache before they touch
 * GL state, so nothing is assumed from the call before. Clear also leaves a note of what it
 * cleared; the next Draw, DrawOverlay or Blit takes that note away, and only a Draw over the same
 * target and rectangle may use it to go through the multisampled buffer. Within Draw the batches
 * are built and uploaded once, then run from the light for the shadow map and from the camera for
 * the picture. BeginFrame comes first in a frame, because it sets the window size and zeroes the
 * per-frame counters.
 */
#include "engine/render/gl/gl_render_backend.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl/gl_batching.h"
#include "engine/render/gl/gl_common.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_shadows.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

// The backend's calls in frame order; what they use lives in files of its own:
// gl_shaders (programs from the shader files), gl_resources (GPU copies of
// meshes, textures, targets), gl_batching (items into draw calls), gl_state
// (the bound-state cache, render state and material uniforms).

namespace engine {

namespace {

// The multisampled colour and depth the 3D pass draws into before it is resolved into its target.
struct MsaaBuffer {
    GLuint fbo = 0, color = 0, depth = 0;
    // What the storage was made with; Ensure compares a request against these to decide whether it
    // can be kept.
    int width = 0, height = 0, samples = 0;
    GLenum format = 0;

    ~MsaaBuffer() { Free(); }
    // Zeroes every handle and size as well as deleting, so a second call (the destructor after a
    // failed Ensure, say) deletes nothing twice and the next Ensure builds afresh.
    void Free() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = samples = 0;
        format = 0;
    }
    // Keeps the buffers while size, sample count and format stay the same, so a steady camera
    // allocates once; a change in any one of them rebuilds both. False means there is no usable
    // buffer, and Draw then skips the multisampled pass.
    bool Ensure(int w, int h, int s, GLenum f) {
        if (fbo && w == width && h == height && s == samples && f == format) return true;
        Free();
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, f, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth needs the same sample count and size as the colour, or the framebuffer would not
        // be complete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A combination the driver refuses is freed whole, so the test at the top cannot take a
        // half-made buffer for a match.
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log::Error("render: no {} x {} framebuffer with {} samples (status 0x{:04x}); drawn without",
                       w, h, s, status);
            Free();
            return false;
        }
        width = w;
        height = h;
        samples = s;
        format = f;
        return true;
    }
};

// An sRGB-authored colour times a linear intensity, in linear light: the colour is decoded, the
// intensity kept as the factor it is.
float SrgbToLinear(float c) {
    // Negative input becomes 0, since the power below has no real result for a negative base;
    // values above 1 are not cut and follow the same curve. The sRGB curve is a straight line near
    // black and a power above it: 0.5 comes out as about 0.214.
    c = std::max(0.0f, c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// Divides the intensity out, decodes the bare colour and multiplies the intensity back. An
// authored 0.5 at intensity 2 arrives as 1.0: 1.0 / 2 = 0.5, decoded 0.214, times 2 gives about
// 0.428, where decoding the product itself would give 1.0. Alpha is passed through unchanged.
Color LinearLight(Color colorTimesIntensity, float intensity) {
    // Without intensity there is no colour to recover and the division would be by zero, so the
    // light is black.
    if (intensity <= 0.0f) return Color(0, 0, 0, colorTimesIntensity.a);
    const float k = 1.0f / intensity;
    return Color(SrgbToLinear(colorTimesIntensity.r * k) * intensity, SrgbToLinear(colorTimesIntensity.g * k) * intensity,
                 SrgbToLinear(colorTimesIntensity.b * k) * intensity, colorTimesIntensity.a);
}

// A clear of a whole camera area not yet drawn over: the multisampled pass
// starts from it (clearing its own buffer the same) instead of copying the target.
struct PendingClear {
    bool valid = false;
    // Only compared with the target of the next Draw, never followed; null stands for the window.
    const RenderTexture* target = nullptr;
    RectInt area;
    Color color;
};

}  // namespace

// The members are built in the order they are declared and hold references to one another: stats
// before state, both before shaders and resources, and all of them before the batcher. Moving one
// above something it is given would hand out a reference to an object not yet constructed.
struct GlRenderBackend::Impl {
    GlRenderOptions options;
    // The driver's limit, read once in the constructor; SetOptions clamps every request to it.
    int maxSamples = 0;
    int samples = 0;  // of the 3D pass now
    bool software = false;
    // The window's colour format, which a multisampled pass resolved into it must have (OpenGL ES, WebGL2).
    GLenum screenFormat = GL_RGBA8;
    // Samples of the window's own framebuffer. A browser canvas that antialiases is multisampled
    // already, and a resolve into a multisampled framebuffer is not allowed (GLES 3 / WebGL 2).
    GLint screenSamples = 0;
    MsaaBuffer msaa;
    PendingClear pending;
    gl::ShadowMap shadowMap;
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
        // The vertex array records the attribute layout together with the buffer bound at that
        // moment, so both must be bound before SetStreamLayout. Blit then needs only the vertex
        // array.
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

GlRenderBackend::GlRenderBackend(GlRenderOptions options) : impl_(std::make_unique<Impl>()) {
    glGetIntegerv(GL_MAX_SAMPLES, &impl_->maxSamples);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string r = renderer ? renderer : "";
    // GL leaves the variable alone when a query fails, so a driver that rejects the question below
    // counts as having alpha and the format becomes GL_RGBA8.
    GLint alphaBits = 8;
    // The alpha and sample queries below describe whatever framebuffer is bound, so the window's
    // must be.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifdef LIFESPAN_GLES
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
#else
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, epoxy_is_desktop_gl() ? GL_BACK_LEFT : GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
#endif
    // Errors stay queued until they are read; a rejected query must not be blamed on a later call
    // that checks glGetError.
    while (glGetError() != GL_NO_ERROR) {
    }
    impl_->screenFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
    glGetIntegerv(GL_SAMPLES, &impl_->screenSamples);
    while (glGetError() != GL_NO_ERROR) {
    }
    impl_->software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                      r.find("swrast") != std::string::npos || r.find("Software") != std::string::npos;
    // Comes after the sample limit and the software test, because it picks and clamps the sample
    // count from both.
    SetOptions(options);
    // Something depth-comparable is always on the shadow unit: shaders that read it find a lit map.
    impl_->shadowMap.Ensure(1);
}

const GlRenderOptions& GlRenderBackend::options() const {
    return impl_->options;
}

// Stores the clamped values, so options() can differ from what was passed in. The shadow map is
// not resized here; Draw does that when it next has casters.
void GlRenderBackend::SetOptions(const GlRenderOptions& options) {
    GlRenderOptions o = options;
    o.shadowMapSize = std::clamp(o.shadowMapSize, 0, 8192);
    o.shadowDistance = std::max(1.0f, o.shadowDistance);
    impl_->options = o;
    impl_->shaders.SetFeatures(o.linearLighting, o.fog, o.shadowMapSize > 0, o.pointLights);
    const int asked = impl_->software ? o.softwareMsaaSamples : o.msaaSamples;
    // With a limit of 4, asking for 8 gives 4 and logs it, and a negative request gives 0. One
    // sample is the same as no multisampling, so it becomes 0, and asking for 1 is not logged as a
    // shortfall.
    int given = std::clamp(asked, 0, std::max(0, impl_->maxSamples));
    if (given == 1) given = 0;
    if (given != asked && asked > 1)
        log::Info("render: {} samples asked, {} given (the most this OpenGL offers)", asked, given);
    impl_->samples = given;
}

int GlRenderBackend::msaaSamples() const {
    return impl_->samples;
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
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

// Zeroes the frame's counters while the running totals go on counting. A window reported as 0 wide
// or high is taken as 1, so no target size is ever zero. A clear noted in the last frame is
// dropped and cannot start a pass in this one.
void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    Impl& d = *impl_;
    ++d.stats.frames;
    d.resources.SetScreenSize(std::max(1, screenWidth), std::max(1, screenHeight));
    d.stats.frameDrawCalls = 0;
    d.stats.frameItems = 0;
    d.stats.frameInstances = 0;
    d.stats.frameBlits = 0;
    d.stats.frameStateChanges = 0;
    d.stats.frameShadowCasters = 0;
    d.stats.frameResolves = 0;
    d.pending.valid = false;
}

void GlRenderBackend::Clear(RenderTexture* target, const RectInt& area, bool color, bool depth,
                            Color clearColor) {
    if (!color && !depth) return;
    Impl& d = *impl_;
    d.state.Reset();
    int w = 0, h = 0;
    d.resources.BindTarget(target, w, h);
    // The scissor is needed only when some of the target must survive: on a 640 x 480 target, the
    // area 0, 0, 800, 600 covers everything and 0, 0, 320, 480 does not.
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
        // glClear obeys the depth mask, so a mask left off by an earlier draw would make the depth
        // clear do nothing.
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    // Only a clear of both colour and depth can be replayed in the multisampled buffer; a clear of
    // one alone relies on what the other still holds, and cancels any earlier note too.
    d.pending.valid = color && depth;
    d.pending.target = target;
    // Cut to the target's size, so that it can equal a camera's pixel rectangle: a width of 800 on
    // a 640 wide target is noted as 640.
    d.pending.area = {std::max(0, area.x), std::max(0, area.y), std::min(area.width, w), std::min(area.height, h)};
    d.pending.color = clearColor;
}

void GlRenderBackend::Draw(RenderTexture* target, const CameraState& camera,
                           const std::vector<DrawItem>& items) {
    Impl& d = *impl_;
    d.stats.frameItems += static_cast<int>(items.size());
    // Taken and cancelled even when there is nothing to draw. If the note lived on, a second Draw
    // into the same area would start from a clear and wipe out the first.
    const PendingClear cleared = d.pending;
    d.pending.valid = false;
    if (items.empty()) return;
    d.state.Reset();
    // Must come before casterCount and both passes, which all work on these batches.
    d.batcher.Build(items, "Standard", "Sprites/Default");
    d.batcher.Upload();
    gl::FrameUniforms fu;
    fu.viewProj = camera.projection * camera.view;
    fu.cameraPos = camera.position;
    fu.lightDir = camera.lightDirection.normalized();
    fu.lightColor = camera.lightColor;
    fu.ambient = camera.ambient;
    // An end at or before the start would divide by zero or turn the ramp round, so the fog
    // parameters then stay 0, which is off. With start 20 and end 60 the factor is 1 / 40 = 0.025.
    if (d.options.fog && camera.fog && camera.fogEnd > camera.fogStart) {
        fu.fogColor = camera.fogColor;
        fu.fogParams[0] = camera.fogStart;
        fu.fogParams[1] = 1.0f / (camera.fogEnd - camera.fogStart);
        fu.fogParams[2] = 1.0f;
    }

    fu.pointLightCount =
        d.options.pointLights ? std::min(static_cast<int>(camera.pointLights.size()), kMaxCameraPointLights) : 0;
    for (int i = 0; i < fu.pointLightCount; ++i) {
        const PointLightState& l = camera.pointLights[static_cast<size_t>(i)];
        // Eight floats for each light: position, range, colour and a constant 1. Light 2 therefore
        // fills elements 16 to 23.
        float* v = fu.pointLights + i * 8;
        v[0] = l.position.x;
        v[1] = l.position.y;
        v[2] = l.position.z;
        // Keeps the range above zero, whatever the light was given.
        v[3] = std::max(l.range, 1e-3f);
        v[4] = l.color.r;
        v[5] = l.color.g;
        v[6] = l.color.b;
        v[7] = 1.0f;
        if (d.options.linearLighting) {
            const Color lin = LinearLight(l.color, l.intensity);
            v[4] = lin.r;
            v[5] = lin.g;
            v[6] = lin.b;
        }
    }
    // Each colour is decoded with its own intensity taken out; the fog colour has none, so it
    // passes 1.
    if (d.options.linearLighting) {
        fu.linear = 1.0f;
        fu.lightColor = LinearLight(fu.lightColor, camera.lightIntensity);
        fu.ambient = LinearLight(fu.ambient, camera.ambientIntensity);
        fu.fogColor = LinearLight(fu.fogColor, 1.0f);
    }
    // The light's view first, into the shadow map, while no target is bound.
    const int casters = camera.shadows && d.options.shadowMapSize > 0 && !camera.orthographic
                            ? d.batcher.casterCount()
                            : 0;
    // Without casters, or with an orthographic camera, this is skipped and the shadow strength
    // stays 0, which means no shadows.
    if (casters > 0) {
        d.shadowMap.Ensure(d.options.shadowMapSize);
        const gl::ShadowFit fit = gl::FitShadowMap(camera, d.options.shadowDistance, d.shadowMap.size());
        d.shadowMap.BeginPass();
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
        // surfaces do not shadow themselves through rounding. It is turned off again below, as the
        // camera's pass must not be shifted.
        glPolygonOffset(1.5f, 2.0f);
        gl::FrameUniforms light;
        light.viewProj = fit.lightViewProj;
        d.stats.frameShadowCasters += d.batcher.ExecuteShadowCasters(light);
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The shadow pass has changed programs and bindings, so the camera's pass starts without
        // assuming any of them.
        d.state.Reset();
        // Clip space (-1..1) to the map's texture coordinates and depth (0..1).
        Matrix4x4 toMap = Matrix4x4::identity();
        // Halves each axis and adds a half: clip -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
        for (int i = 0; i < 3; ++i) {
            toMap(i, i) = 0.5f;
            toMap(i, 3) = 0.5f;
        }
        // The light's matrix applies first and the remapping second; swapped, the scale and offset
        // would act on world positions.
        fu.shadowMatrix = toMap * fit.lightViewProj;
        fu.shadowParams[0] = camera.shadowStrength;
        fu.shadowParams[1] = 1.0f / static_cast<float>(d.shadowMap.size());
        // One and a half shadow texels in world units, so the offset grows as the map gets
        // coarser: texels of 0.04 give 0.06.
        fu.shadowParams[2] = fit.texelWorld * 1.5f;
        fu.shadowParams[3] = d.options.shadowDistance;
    }
    // Runs with or without casters, because shaders may sample the shadow unit even while the
    // strength is 0.
    d.shadowMap.BindForSampling();

    int w = 0, h = 0;
    d.resources.BindTarget(target, w, h);
    const RectInt& r = camera.pixelRect;
    // Multisampled when the pass starts from a clear of its whole area (what a camera does); a camera
    // that draws over what is there already draws straight into it.
    const bool multisample = d.samples > 1 && cleared.valid && cleared.target == target &&
                             cleared.area.x == r.x && cleared.area.y == r.y && cleared.area.width == r.width &&
                             cleared.area.height == r.height && r.width > 0 && r.height > 0 &&
                             (target || d.screenSamples <= 1) &&
                             d.msaa.Ensure(w, h, d.samples, target ? GL_RGBA8 : d.screenFormat);
    GLint targetFbo = 0;
    if (multisample) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &targetFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, d.msaa.fbo);
        // Repeats the noted clear, since the pass does not copy in what the target holds; the
        // scissor keeps it to the camera's rectangle.
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.width, r.height);
        glClearColor(cleared.color.r, cleared.color.g, cleared.color.b, cleared.color.a);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The mask was set directly just above, so the cache must set it again for the first draw
        // instead of trusting its last value.
        d.state.ForgetDepthMask();
    }
    // In pixels of the whole target, also in the multisampled buffer, which is made as large as
    // the target and not as the camera's rectangle.
    glViewport(r.x, r.y, std::max(1, r.width), std::max(1, r.height));
    d.batcher.Execute(fu, true);
    if (multisample) {
        // Resolved here, before post effects and UI read or draw over the target.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaa.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(targetFbo));
        // Empties the error queue so that the check after the blit reports the blit alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        // A multisampled source needs source and destination rectangles of the same size, so both
        // are the camera's. Only colour is copied; the depth of this pass stays in the
        // multisampled buffer.
        glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        const GLenum err = glGetError();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFbo));
        if (err == GL_NO_ERROR) {
            ++d.stats.frameResolves;
        } else {
            // A driver that cannot resolve into this target: drawn again straight into it, and
            // without multisampling from now on.
            log::Warn("render: the multisampled pass cannot be resolved (OpenGL error 0x{:04x}); drawn without "
                       "multisampling from now on",
                       err);
            // Holds until SetOptions works the count out again.
            d.samples = 0;
            d.msaa.Free();
            d.state.Reset();
            d.shadowMap.BindForSampling();
            glEnable(GL_SCISSOR_TEST);
            glScissor(r.x, r.y, r.width, r.height);
            glClearColor(cleared.color.r, cleared.color.g, cleared.color.b, cleared.color.a);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            glViewport(r.x, r.y, std::max(1, r.width), std::max(1, r.height));
            // The batches are still built and uploaded, so running them again is enough. The
            // repeated draws are counted in the stats as well.
            d.batcher.Execute(fu, true);
        }
    }
    glViewport(0, 0, w, h);
}

void GlRenderBackend::DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) {
    Impl& d = *impl_;
    // An overlay draws over the target, so a later camera pass must not start from the earlier
    // clear; this holds for an empty list too.
    d.pending.valid = false;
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
    // Depth is not allowed here, so the order of the items alone decides what covers what.
    d.batcher.Execute(fu, false);
}

void GlRenderBackend::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    Impl& d = *impl_;
    d.pending.valid = false;
    d.state.Reset();
    // Sampling a texture while rendering into it gives undefined results in OpenGL, so this is
    // refused with a warning.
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
    // A negative pass runs every pass in order, and a number past the end means the last one. With
    // three passes, -1 draws 0 to 2 and 5 draws only 2.
    const int first = pass < 0 ? 0 : std::min(pass, static_cast<int>(sp->passes.size()) - 1);
    const int last = pass < 0 ? static_cast<int>(sp->passes.size()) - 1 : first;
    // A copy, so that switching off depth and culling here does not change the shader's own state;
    // its blend mode is kept.
    gl::RenderState st = sp->state;
    st.ztest = false;
    st.zwrite = false;
    st.cull = false;
    d.state.ApplyState(st, false);
    gl::SetStreamConstants();
    glBindVertexArray(d.quadVao);
    for (int p = first; p <= last; ++p) {
        gl::PassProgram& pp = sp->passes[static_cast<size_t>(p)];
        // Comes before ApplyMaterial, because uniform values go to the program in use.
        d.state.UsePass(pp, fu);
        d.state.ApplyMaterial(pp, material, source, d.resources);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++d.stats.frameDrawCalls;
        ++d.stats.drawCalls;
    }
    // Counts one blit however many passes ran; the draw calls above count each pass.
    ++d.stats.frameBlits;
    glBindVertexArray(0);
}

// Reads a rectangle that must lie wholly inside the source; a null source is the window. For an
// area that is empty or reaches outside, it returns false and leaves out as it was; after a GL
// error out has been resized but its pixels cannot be relied on. OpenGL delivers the bottom row
// first.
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
    // With a pack buffer bound, GL would take the pointer below as an offset into that buffer.
    // Alignment 1 and row length 0 make the rows follow each other without gaps, as the vector
    // expects.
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

// Puts the context back to plain settings, with the window bound and depth writes on, for whatever
// uses it between frames. The state cache needs no word of this, since the next drawing call
// resets it.
void GlRenderBackend::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

}  // namespace engine
