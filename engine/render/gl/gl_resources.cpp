/*
 * Keeps the GL objects behind textures, meshes and render textures in maps looked up by Key. A
 * request compares the stored version, size or sampling with the source object, and either returns
 * what is there or uploads first and records the new values. TargetFor serves both sides of a
 * render texture: BindTarget to draw into it, TextureFor to sample it. Where GL state is changed
 * directly, state_ is told to forget its copy, and uploads are counted in stats_. The constructor
 * and the destructor both make GL calls, so the context must be current for each.
 */
#include "engine/render/gl/gl_resources.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::gl {

namespace {

GLint Wrap(TextureWrapMode w) {
    switch (w) {
        case TextureWrapMode::Clamp:
            return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
        case TextureWrapMode::Repeat:
            break;
    }
    return GL_REPEAT;
}

// Works on whatever texture is bound to GL_TEXTURE_2D, so the caller binds first. Without mips,
// Trilinear falls back to GL_LINEAR: a mipmap filter on a texture that has a single level leaves
// it incomplete, and it would not sample properly.
void SetSampling(FilterMode f, TextureWrapMode w, bool mips) {
    GLint mag = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = f == FilterMode::Point ? GL_NEAREST
                : mips ? (f == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                       : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap(w));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap(w));
}

// GL ignores the name 0, so an entry that was never filled can be passed too. The reset to zero
// names is what makes a later lookup see the entry as not uploaded.
void DeleteMesh(GlMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    m = {};
}

void DeleteTarget(GlTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

}  // namespace

GlResources::GlResources(GlRenderStats& stats, GlState& state) : stats_(stats), state_(state) {
    const Color32 w(255, 255, 255, 255);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &w);
    // GL's default minifying filter expects mipmaps; with its single level the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t.tex);
    for (auto& [k, t] : srgbTextures_)
        glDeleteTextures(1, &t.tex);
    for (auto& [k, m] : meshes_)
        DeleteMesh(m);
    for (auto& [k, t] : targets_)
        DeleteTarget(t);
    glDeleteTextures(1, &white_);
}

GlTarget& GlResources::TargetFor(RenderTexture* rt) {
    // A first request inserts an empty entry, whose fbo of 0 fails the test below and leads to a
    // build. References into an unordered_map survive later insertions, so the result holds until
    // ReleaseTarget erases the entry.
    GlTarget& t = targets_[Key(rt)];
    // GL cannot attach an image of zero size. A 0 x 256 render texture gets a 1 x 256 target, and
    // since the clamped size is also what is stored and compared, it is not rebuilt on each call.
    const int w = std::max(1, rt->width()), h = std::max(1, rt->height());
    const bool wantDepth = rt->depth() > 0;
    if (t.fbo && t.width == w && t.height == h && t.hasDepth == wantDepth) return t;
    // Made in the middle of a draw when a material samples a target never drawn:
    // the framebuffer being drawn stays bound afterwards.
    GLint drawing = 0;
    // Read before DeleteTarget, because deleting a framebuffer that is bound makes GL fall back to
    // framebuffer 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    DeleteTarget(t);
    t.width = w;
    t.height = h;
    t.hasDepth = wantDepth;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    t.filter = rt->filterMode;
    // Clamp is a starting value, whatever the render texture asks for. TextureFor compares t.wrap
    // with rt->wrapMode and applies the real mode when the target is first sampled.
    t.wrap = TextureWrapMode::Clamp;
    SetSampling(t.filter, t.wrap, false);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (wantDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // Any depth above 0 gets the same 24-bit depth and 8-bit stencil buffer; the number asked
        // for does not change the format.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log::Error("render: render texture '{}' ({} x {}) is incomplete (0x{:04x})", rt->name, w, h, status);
    // Fresh targets start clear, as the pixels of a new texture would.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    state_.ForgetDepthMask();
    glClear(GL_COLOR_BUFFER_BIT | (wantDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    state_.ForgetTextures();
    return t;
}

void GlResources::BindTarget(RenderTexture* rt, int& w, int& h) {
    // The screen is framebuffer 0, which cannot be asked for its size here; the numbers come from
    // SetScreenSize and are 1 x 1 until it has been called.
    if (!rt) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        w = screenW_;
        h = screenH_;
        return;
    }
    GlTarget& t = TargetFor(rt);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    w = t.width;
    h = t.height;
}

// The GL texture of a texture (uploaded when new or changed); 0 when it has none.
GLuint GlResources::TextureFor(Texture* tex, int* w, int* h, bool srgb) {
    if (!tex) return 0;
    if (auto* rt = dynamic_cast<RenderTexture*>(tex)) {
        GlTarget& t = TargetFor(rt);
        // A change of filter or wrap is applied to the existing colour texture, so the target
        // keeps its pixels. Mips are passed as false because targets are made with one level.
        if (t.filter != rt->filterMode || t.wrap != rt->wrapMode) {
            glBindTexture(GL_TEXTURE_2D, t.color);
            SetSampling(rt->filterMode, rt->wrapMode, false);
            t.filter = rt->filterMode;
            t.wrap = rt->wrapMode;
            state_.ForgetTextures();
        }
        if (w) *w = t.width;
        if (h) *h = t.height;
        return t.color;
    }
    auto* t2 = dynamic_cast<Texture2D*>(tex);
    if (!t2 || t2->width() <= 0 || t2->height() <= 0) return 0;
    // Widened before multiplying: 65536 x 65536 is 4294967296, which does not fit a 32-bit int.
    const auto expected = static_cast<size_t>(t2->width()) * static_cast<size_t>(t2->height());
    // glTexImage2D reads width x height pixels from the pointer without knowing the vector's size,
    // so a short vector would be read past its end.
    if (t2->pixels().size() < expected) return 0;
    const bool decoded = srgb && t2->sRGB && t2->format() != TextureFormat::Alpha8;
    // One texture can have an entry in both maps, a plain copy and an sRGB one, each with its own
    // version and uploaded on its own.
    GlTexture& g = (decoded ? srgbTextures_ : textures_)[Key(t2)];
    if (w) *w = t2->width();
    if (h) *h = t2->height();
    // New pixels or a new size need an upload; a new filter or wrap alone needs just the
    // parameters set again on the same texture.
    const bool changed =
        !g.tex || g.version != t2->version() || g.width != t2->width() || g.height != t2->height();
    const bool sampling = g.filter != t2->filterMode || g.wrap != t2->wrapMode;
    if (!changed && !sampling) return g.tex;
    if (changed && g.tex) {
        // New pixels go into a new texture: refilling the one the frame's earlier
        // draws still read would make the driver wait for them to finish.
        glDeleteTextures(1, &g.tex);
        // The zero makes the next line generate a new name.
        g.tex = 0;
    }
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    state_.ForgetTextures();
    if (changed) {
        // Unpack settings belong to the context, not to the texture, so values left by another
        // upload would skew the rows. The pixels are four bytes each and tightly packed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Rows from the bottom, as GL keeps them.
        glTexImage2D(GL_TEXTURE_2D, 0, decoded ? GL_SRGB8_ALPHA8 : GL_RGBA8, t2->width(), t2->height(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, t2->pixels().data());
        // Remembered in the entry, so that a later change of sampling alone picks a minifying
        // filter that the levels really present can serve.
        g.mips = t2->mipmaps() && t2->filterMode != FilterMode::Point;
        if (g.mips) glGenerateMipmap(GL_TEXTURE_2D);
        g.version = t2->version();
        g.width = t2->width();
        g.height = t2->height();
        ++stats_.textureUploads;
    }
    SetSampling(t2->filterMode, t2->wrapMode, g.mips);
    g.filter = t2->filterMode;
    g.wrap = t2->wrapMode;
    return g.tex;
}

// The returned pointer stays valid while other meshes are added, until ReleaseMesh erases the
// entry. The counts are compared along with the version, so vertices or triangles added or removed
// also cause an upload.
GlMesh* GlResources::MeshFor(Mesh* m) {
    if (!m || m->vertices.empty() || m->triangles.empty()) return nullptr;
    GlMesh& g = meshes_[Key(m)];
    if (g.vao && g.version == m->version() && g.vertexCount == m->vertexCount() &&
        g.indexCount == static_cast<int>(m->triangles.size()))
        return &g;
    // Out-of-range indices would draw garbage (or read past the buffer): the mesh is not drawn.
    std::string why;
    ENGINE_CHECK(m->Validate(&why), "mesh '" + m->name + "' is not drawn: " + why, nullptr);
    const size_t n = m->vertices.size();
    std::vector<MeshVertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& v = verts[i];
        const Vector3 p = m->vertices[i];
        // The optional arrays may be shorter than the positions. Vertices beyond their end get an
        // up normal, a zero UV and white, which leaves the instance and material colours unchanged
        // when multiplied.
        const Vector3 nn = i < m->normals.size() ? m->normals[i] : Vector3(0, 1, 0);
        const Vector2 uv = i < m->uv.size() ? m->uv[i] : Vector2(0, 0);
        const Color c = i < m->colors.size() ? m->colors[i] : Color::white();
        v = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
    }
    std::vector<uint32_t> idx;
    idx.reserve(m->triangles.size());
    for (int t : m->triangles)
        idx.push_back(static_cast<uint32_t>(t));
    // A changed mesh keeps its names and has its buffers refilled, so a vertex array held
    // elsewhere by name stays valid.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    // Locations match the vertex preamble in gl_shaders.cpp. The offsets add up four-byte floats:
    // the normal at 3 x 4 = 12, the UV at 12 + 12 = 24, the colour at 24 + 8 = 32. The fields of
    // MeshVertex must keep this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    // The index buffer binding is stored in the vertex array, so this must happen while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    // Per-instance attributes come from the instance buffer; pointed at per draw.
    for (GLuint a = 4; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer or attribute call does not alter this mesh's vertex
    // array.
    glBindVertexArray(0);
    g.version = m->version();
    g.vertexCount = m->vertexCount();
    g.indexCount = static_cast<int>(idx.size());
    ++stats_.meshUploads;
    return &g;
}

// Needs an earlier successful MeshFor: for an unknown key the lookup inserts an empty entry, with
// a vertex array name of 0.
GlMesh& GlResources::Uploaded(const Mesh* m) {
    return meshes_[Key(m)];
}

void GlResources::ReleaseMesh(const Mesh* m) {
    auto it = meshes_.find(Key(m));
    if (it == meshes_.end()) return;
    DeleteMesh(it->second);
    meshes_.erase(it);
}

void GlResources::ReleaseTexture(const Texture* t) {
    // Both maps are searched, since the texture may have been sampled plainly, as sRGB, both ways
    // or not at all.
    for (auto* map : {&textures_, &srgbTextures_}) {
        auto it = map->find(Key(t));
        if (it == map->end()) continue;
        glDeleteTextures(1, &it->second.tex);
        map->erase(it);
    }
}

void GlResources::ReleaseTarget(const RenderTexture* rt) {
    auto it = targets_.find(Key(rt));
    if (it == targets_.end()) return;
    DeleteTarget(it->second);
    targets_.erase(it);
}

}  // namespace engine::gl
