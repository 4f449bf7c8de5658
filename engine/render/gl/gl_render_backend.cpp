#include "engine/render/gl/gl_render_backend.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/gl/glsl_target.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

uint64_t Key(const Object* o) {
    if (!o) return 0;
    ObjectId id = o->id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// The attribute layout every shader file is compiled against (and the built-in
// uniforms): the contract between this backend and resources/shaders/*.glsl.
constexpr const char* kVertexPreamble = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_InstanceColor;
)";
constexpr const char* kFragmentPreamble = R"(
layout(location = 0) out vec4 o_Color;
)";
constexpr const char* kCommonPreamble = R"(
uniform mat4 u_ViewProj;
uniform vec3 u_CameraPos;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_Time;
uniform float u_HasMainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _MainTex;
)";

// Drawn when a shader file is missing or does not compile: textured, coloured, unlit.
constexpr const char* kFallbackSource = R"(
//! blend alpha
uniform vec4 _Color = vec4(1.0);
#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color * _Color; }
#endif
)";

enum class Blend { Off, Alpha, Additive, Premultiplied };

struct RenderState {
    Blend blend = Blend::Off;
    bool zwrite = true;
    bool ztest = true;
    bool cull = false;
};

struct UniformSlot {
    std::string name;
    GLint location = -1;
    GLenum type = GL_FLOAT;
    float defaults[4] = {0, 0, 0, 0};
    float last[4] = {0, 0, 0, 0};
    bool known = false;  // `last` holds what the program has now
    int unit = -1;       // samplers
};

struct PassProgram {
    GLuint program = 0;
    GLint uViewProj = -1, uCameraPos = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uTime = -1,
          uHasMainTex = -1, uTexelSize = -1;
    int mainTexUnit = 0;
    std::vector<UniformSlot> uniforms;  // material properties and samplers other than the built-ins
};

struct ShaderProgram {
    std::string name;
    std::vector<PassProgram> passes;
    RenderState state;
    bool fallback = false;
};

struct GlTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    bool mips = false;
    long long lastUsed = 0;
};

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    int vertexCount = 0, indexCount = 0;
    long long lastUsed = 0;
};

struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hasDepth = false;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
};

struct Instance {
    float model[16];
    float color[4];
};
static_assert(sizeof(Instance) == 80);

struct StreamVertex {
    float pos[3];
    float uv[2];
    float color[4];
};
static_assert(sizeof(StreamVertex) == 36);

struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};
static_assert(sizeof(MeshVertex) == 48);

// One GL draw call.
struct Batch {
    ShaderProgram* shader = nullptr;
    Material* material = nullptr;
    Texture* texture = nullptr;
    Mesh* mesh = nullptr;  // null: streamed vertices
    int submesh = 0;
    int firstInstance = 0, instanceCount = 0;
    int firstIndex = 0, indexCount = 0;
    bool mirrored = false;  // placed by a matrix that turns the winding round
};

// A negative scale turns clockwise triangles anticlockwise on screen.
bool Mirrors(const Matrix4x4& m) {
    const float* a = m.m;
    const float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
                      a[8] * (a[1] * a[6] - a[5] * a[2]);
    return det < 0.0f;
}

Vector3 Transform(const Matrix4x4& m, const Vector3& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
}

RenderState ParseDirectives(const std::string& src) {
    RenderState st;
    size_t pos = 0;
    while ((pos = src.find("//!", pos)) != std::string::npos) {
        size_t end = src.find('\n', pos);
        std::string line = src.substr(pos + 3, end == std::string::npos ? std::string::npos : end - pos - 3);
        pos = end == std::string::npos ? src.size() : end;
        auto has = [&](const char* w) { return line.find(w) != std::string::npos; };
        if (has("blend")) {
            st.blend = has("additive")        ? Blend::Additive
                       : has("premultiplied") ? Blend::Premultiplied
                       : has("alpha")         ? Blend::Alpha
                                              : Blend::Off;
        } else if (has("zwrite")) {
            st.zwrite = !has("off");
        } else if (has("ztest")) {
            st.ztest = !has("off") && !has("always");
        } else if (has("cull")) {
            st.cull = has("back");
        }
    }
    return st;
}

int CountPasses(const std::string& src) {
    size_t pos = src.find("//! passes");
    if (pos == std::string::npos) return 1;
    return std::max(1, std::atoi(src.c_str() + pos + 10));
}

GLuint Compile(GLenum type, const std::string& src, const std::string& what, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof buf, &n, buf);
        error = what + ": " + std::string(buf, static_cast<size_t>(n));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

struct GlRenderBackend::Impl {
    GlRenderStats stats;
    long long frame = 0;
    int screenW = 1, screenH = 1;

    std::unordered_map<std::string, std::unique_ptr<ShaderProgram>> shaders;
    std::unordered_map<uint64_t, GlTexture> textures;
    std::unordered_map<uint64_t, GlMesh> meshes;
    std::unordered_map<uint64_t, GlTarget> targets;
    GLuint white = 0;

    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    size_t streamVboCapacity = 0, streamIboCapacity = 0;
    GLuint quadVao = 0, quadVbo = 0;

    // Reused from call to call so that a frame allocates nothing once warm.
    std::vector<Instance> instances;
    std::vector<StreamVertex> streamVertices;
    std::vector<uint32_t> streamIndices;
    std::vector<Batch> batches;
    std::vector<int> itemBatch;
    std::vector<int> batchFill;
    std::unordered_map<uint64_t, int> groupOf;

    // What GL has bound now (valid within one call; reset at each entry).
    GLuint curProgram = 0;
    const PassProgram* curPass = nullptr;
    const Material* curMaterial = nullptr;
    Texture* curTexture = nullptr;
    int curBlend = -1, curZWrite = -1, curZTest = -1, curCull = -1;
    GLuint boundTex[8] = {};

    Impl() {
        const Color32 w(255, 255, 255, 255);
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenBuffers(1, &instanceVbo);

        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glGenBuffers(1, &streamIbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        SetStreamLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);

        // Full-target quad for blits, in clip space.
        const StreamVertex quad[4] = {{{-1, -1, 0}, {0, 0}, {1, 1, 1, 1}},
                                      {{1, -1, 0}, {1, 0}, {1, 1, 1, 1}},
                                      {{-1, 1, 0}, {0, 1}, {1, 1, 1, 1}},
                                      {{1, 1, 0}, {1, 1}, {1, 1, 1, 1}}};
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        SetStreamLayout();
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    ~Impl() {
        DropShaders();
        for (auto& [k, t] : textures)
            glDeleteTextures(1, &t.tex);
        for (auto& [k, m] : meshes)
            DeleteMesh(m);
        for (auto& [k, t] : targets)
            DeleteTarget(t);
        glDeleteTextures(1, &white);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &streamVbo);
        glDeleteBuffers(1, &streamIbo);
        glDeleteVertexArrays(1, &streamVao);
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &quadVao);
    }

    static void SetStreamLayout() {
        const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
    }

    // Streamed vertices have no normal and no per-instance data: the attributes
    // read these constants instead.
    static void SetStreamConstants() {
        glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
        glVertexAttrib4f(4, 1, 0, 0, 0);
        glVertexAttrib4f(5, 0, 1, 0, 0);
        glVertexAttrib4f(6, 0, 0, 1, 0);
        glVertexAttrib4f(7, 0, 0, 0, 1);
        glVertexAttrib4f(8, 1, 1, 1, 1);
    }

    void DropShaders() {
        for (auto& [n, s] : shaders)
            for (auto& p : s->passes)
                glDeleteProgram(p.program);
        shaders.clear();
    }

    static void DeleteMesh(GlMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
        m = {};
    }

    static void DeleteTarget(GlTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    void ResetStateCache() {
        curProgram = 0;
        curPass = nullptr;
        curMaterial = nullptr;
        curTexture = nullptr;
        curBlend = curZWrite = curZTest = curCull = -1;
        for (GLuint& b : boundTex)
            b = 0;
        glUseProgram(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
        glCullFace(GL_BACK);
    }

    // ------------------------------------------------------------ shaders

    bool BuildPass(ShaderProgram& sp, const std::string& source, int pass, std::string& error) {
#ifdef LIFESPAN_GLES
        const bool es = true;
#else
        const bool es = false;
#endif
        // ES has no uniform initialisers: the file's values are set once the program is linked.
        std::vector<UniformDefault> defaults;
        const std::string body = es ? StripUniformInitialisers(source, defaults) : source;
        std::string defs = GlslHeader(es) + "#define PASS " + std::to_string(pass) + "\n";
        std::string vs = defs + "#define VERTEX 1\n" + kVertexPreamble + kCommonPreamble + "#line 1\n" + body;
        std::string fs =
            defs + "#define FRAGMENT 1\n" + kFragmentPreamble + kCommonPreamble + "#line 1\n" + body;
        GLuint v = Compile(GL_VERTEX_SHADER, vs, sp.name + " (vertex)", error);
        if (!v) return false;
        GLuint f = Compile(GL_FRAGMENT_SHADER, fs, sp.name + " (fragment)", error);
        if (!f) {
            glDeleteShader(v);
            return false;
        }
        GLuint prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048];
            GLsizei n = 0;
            glGetProgramInfoLog(prog, sizeof buf, &n, buf);
            error = sp.name + " (link): " + std::string(buf, static_cast<size_t>(n));
            glDeleteProgram(prog);
            return false;
        }
        ++stats.shaderCompiles;
        PassProgram p;
        p.program = prog;
        p.uViewProj = glGetUniformLocation(prog, "u_ViewProj");
        p.uCameraPos = glGetUniformLocation(prog, "u_CameraPos");
        p.uLightDir = glGetUniformLocation(prog, "u_LightDir");
        p.uLightColor = glGetUniformLocation(prog, "u_LightColor");
        p.uAmbient = glGetUniformLocation(prog, "u_Ambient");
        p.uTime = glGetUniformLocation(prog, "u_Time");
        p.uHasMainTex = glGetUniformLocation(prog, "u_HasMainTex");
        p.uTexelSize = glGetUniformLocation(prog, "_MainTex_TexelSize");
        glUseProgram(prog);
        for (const UniformDefault& d : defaults) {
            const GLint at = glGetUniformLocation(prog, d.name.c_str());
            if (at < 0) continue;
            const float* v = d.values.data();
            if (d.type == "int")
                glUniform1i(at, static_cast<GLint>(v[0]));
            else if (d.type == "float")
                glUniform1fv(at, 1, v);
            else if (d.type == "vec2")
                glUniform2fv(at, 1, v);
            else if (d.type == "vec3")
                glUniform3fv(at, 1, v);
            else
                glUniform4fv(at, 1, v);
        }
        GLint count = 0;
        glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
        int nextUnit = 1;
        for (GLint i = 0; i < count; ++i) {
            char nameBuf[128];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof nameBuf, &len, &size, &type, nameBuf);
            std::string uname(nameBuf, static_cast<size_t>(len));
            if (uname.rfind("u_", 0) == 0 || uname == "_MainTex_TexelSize" || uname.rfind("gl_", 0) == 0)
                continue;
            UniformSlot slot;
            slot.name = uname;
            slot.type = type;
            slot.location = glGetUniformLocation(prog, uname.c_str());
            if (type == GL_SAMPLER_2D) {
                slot.unit = uname == "_MainTex" ? 0 : (nextUnit < 8 ? nextUnit++ : 7);
                glUniform1i(slot.location, slot.unit);
                if (uname == "_MainTex") {
                    p.mainTexUnit = 0;
                    continue;  // bound from the draw's texture
                }
            } else if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 ||
                       type == GL_FLOAT_VEC4) {
                glGetUniformfv(prog, slot.location, slot.defaults);
                std::memcpy(slot.last, slot.defaults, sizeof slot.last);
                slot.known = true;
            } else {
                continue;  // matrices and integers are not material properties
            }
            p.uniforms.push_back(std::move(slot));
        }
        glUseProgram(0);
        curProgram = 0;
        curPass = nullptr;
        sp.passes.push_back(std::move(p));
        return true;
    }

    bool BuildShader(ShaderProgram& sp, const std::string& src, std::string& error) {
        sp.state = ParseDirectives(src);
        int passes = CountPasses(src);
        for (int i = 0; i < passes; ++i) {
            if (!BuildPass(sp, src, i, error)) {
                for (auto& p : sp.passes)
                    glDeleteProgram(p.program);
                sp.passes.clear();
                return false;
            }
        }
        return true;
    }

    ShaderProgram* ProgramFor(const std::string& shaderName) {
        auto it = shaders.find(shaderName);
        if (it != shaders.end()) return it->second.get();
        auto sp = std::make_unique<ShaderProgram>();
        sp->name = shaderName;
        std::string error;
        bool built = false;
        if (auto src = Resources::LoadText("shaders/" + shaderName + ".glsl")) {
            built = BuildShader(*sp, *src, error);
            if (!built) log::Error("render: shader \"{}\" does not compile: {}", shaderName, error);
        } else {
            log::Error("render: no GLSL for the shader \"{}\" (shaders/{}.glsl); it draws unlit", shaderName,
                       shaderName);
        }
        if (!built) {
            sp->fallback = true;
            std::string fallbackError;
            if (!BuildShader(*sp, kFallbackSource, fallbackError))
                log::Error("render: the fallback shader does not compile: {}", fallbackError);
        }
        ShaderProgram* raw = sp.get();
        shaders.emplace(shaderName, std::move(sp));
        return raw;
    }

    ShaderProgram* ProgramFor(const Material* m, const char* otherwise) {
        const Shader* s = m ? m->shader() : nullptr;
        return ProgramFor(s ? s->name : std::string(otherwise));
    }

    // ------------------------------------------------------------ textures

    static GLint Wrap(TextureWrapMode w) {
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

    static void SetSampling(FilterMode f, TextureWrapMode w, bool mips) {
        GLint mag = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint min = f == FilterMode::Point ? GL_NEAREST
                    : mips ? (f == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                           : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap(w));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap(w));
    }

    GlTarget& TargetFor(RenderTexture* rt) {
        GlTarget& t = targets[Key(rt)];
        const int w = std::max(1, rt->width()), h = std::max(1, rt->height());
        const bool wantDepth = rt->depth() > 0;
        if (t.fbo && t.width == w && t.height == h && t.hasDepth == wantDepth) return t;
        // Made in the middle of a draw when a material samples a target never drawn:
        // the framebuffer being drawn stays bound afterwards.
        GLint drawing = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
        DeleteTarget(t);
        t.width = w;
        t.height = h;
        t.hasDepth = wantDepth;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        t.filter = rt->filterMode;
        t.wrap = TextureWrapMode::Clamp;
        SetSampling(t.filter, t.wrap, false);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (wantDepth) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            log::Error("render: render texture '{}' ({} x {}) is incomplete (0x{:04x})", rt->name, w, h,
                       status);
        // Fresh targets start clear, as the pixels of a new texture would.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glDepthMask(GL_TRUE);
        curZWrite = -1;
        glClear(GL_COLOR_BUFFER_BIT | (wantDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
        for (GLuint& b : boundTex)
            b = 0;
        return t;
    }

    void BindTarget(RenderTexture* rt, int& w, int& h) {
        if (!rt) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            w = screenW;
            h = screenH;
            return;
        }
        GlTarget& t = TargetFor(rt);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        w = t.width;
        h = t.height;
    }

    // The GL texture of a texture (uploaded when new or changed); 0 when it has none.
    GLuint TextureFor(Texture* tex, int* w = nullptr, int* h = nullptr) {
        if (!tex) return 0;
        if (auto* rt = dynamic_cast<RenderTexture*>(tex)) {
            GlTarget& t = TargetFor(rt);
            if (t.filter != rt->filterMode || t.wrap != rt->wrapMode) {
                glBindTexture(GL_TEXTURE_2D, t.color);
                SetSampling(rt->filterMode, rt->wrapMode, false);
                t.filter = rt->filterMode;
                t.wrap = rt->wrapMode;
                for (GLuint& b : boundTex)
                    b = 0;
            }
            if (w) *w = t.width;
            if (h) *h = t.height;
            return t.color;
        }
        auto* t2 = dynamic_cast<Texture2D*>(tex);
        if (!t2 || t2->width() <= 0 || t2->height() <= 0) return 0;
        const auto expected = static_cast<size_t>(t2->width()) * static_cast<size_t>(t2->height());
        if (t2->pixels().size() < expected) return 0;
        GlTexture& g = textures[Key(t2)];
        g.lastUsed = frame;
        if (w) *w = t2->width();
        if (h) *h = t2->height();
        const bool changed =
            !g.tex || g.version != t2->version() || g.width != t2->width() || g.height != t2->height();
        const bool sampling = g.filter != t2->filterMode || g.wrap != t2->wrapMode;
        if (!changed && !sampling) return g.tex;
        if (changed && g.tex) {
            // New pixels go into a new texture: refilling the one the frame's earlier
            // draws still read would make the driver wait for them to finish.
            glDeleteTextures(1, &g.tex);
            g.tex = 0;
        }
        if (!g.tex) glGenTextures(1, &g.tex);
        glBindTexture(GL_TEXTURE_2D, g.tex);
        for (GLuint& b : boundTex)
            b = 0;
        if (changed) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            // Rows from the bottom, as GL keeps them.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t2->pixels().data());
            g.mips = t2->mipmaps() && t2->filterMode != FilterMode::Point;
            if (g.mips) glGenerateMipmap(GL_TEXTURE_2D);
            g.version = t2->version();
            g.width = t2->width();
            g.height = t2->height();
            ++stats.textureUploads;
        }
        SetSampling(t2->filterMode, t2->wrapMode, g.mips);
        g.filter = t2->filterMode;
        g.wrap = t2->wrapMode;
        return g.tex;
    }

    void BindTexture(int unit, GLuint tex) {
        if (tex == 0) tex = white;
        if (boundTex[unit] == tex) return;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTex[unit] = tex;
    }

    // ------------------------------------------------------------ meshes

    GlMesh* MeshFor(Mesh* m) {
        if (!m || m->vertices.empty() || m->triangles.empty()) return nullptr;
        GlMesh& g = meshes[Key(m)];
        g.lastUsed = frame;
        if (g.vao && g.version == m->version() && g.vertexCount == m->vertexCount() &&
            g.indexCount == static_cast<int>(m->triangles.size()))
            return &g;
        const size_t n = m->vertices.size();
        std::vector<MeshVertex> verts(n);
        for (size_t i = 0; i < n; ++i) {
            MeshVertex& v = verts[i];
            const Vector3 p = m->vertices[i];
            const Vector3 nn = i < m->normals.size() ? m->normals[i] : Vector3(0, 1, 0);
            const Vector2 uv = i < m->uv.size() ? m->uv[i] : Vector2(0, 0);
            const Color c = i < m->colors.size() ? m->colors[i] : Color::white();
            v = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        std::vector<uint32_t> idx;
        idx.reserve(m->triangles.size());
        for (int t : m->triangles)
            idx.push_back(t >= 0 && static_cast<size_t>(t) < n ? static_cast<uint32_t>(t) : 0u);
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                     verts.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        // Per-instance attributes come from the instance buffer; pointed at per draw.
        for (GLuint a = 4; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.version = m->version();
        g.vertexCount = m->vertexCount();
        g.indexCount = static_cast<int>(idx.size());
        ++stats.meshUploads;
        return &g;
    }

    // ------------------------------------------------------------ state

    void ApplyState(const RenderState& st, bool depthAllowed) {
        const int blend = static_cast<int>(st.blend);
        if (blend != curBlend) {
            ++stats.frameStateChanges;
            curBlend = blend;
            switch (st.blend) {
                case Blend::Off:
                    glDisable(GL_BLEND);
                    break;
                case Blend::Alpha:
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case Blend::Premultiplied:
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case Blend::Additive:
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                    break;
            }
        }
        const int ztest = depthAllowed && st.ztest ? 1 : 0;
        if (ztest != curZTest) {
            curZTest = ztest;
            if (ztest) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
        }
        const int zwrite = depthAllowed && st.zwrite ? 1 : 0;
        if (zwrite != curZWrite) {
            curZWrite = zwrite;
            glDepthMask(zwrite ? GL_TRUE : GL_FALSE);
        }
        const int cull = st.cull ? 1 : 0;
        if (cull != curCull) {
            curCull = cull;
            if (cull) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
    }

    struct FrameUniforms {
        Matrix4x4 viewProj;
        Vector3 cameraPos;
        Vector3 lightDir{0, -1, 0};
        Color lightColor = Color::black();
        Color ambient = Color::white();
    };

    void UsePass(const PassProgram& p, const FrameUniforms& fu) {
        if (curPass == &p) return;
        ++stats.frameStateChanges;
        glUseProgram(p.program);
        curProgram = p.program;
        curPass = &p;
        curMaterial = nullptr;
        curTexture = nullptr;
        if (p.uViewProj >= 0) glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, fu.viewProj.m);
        if (p.uCameraPos >= 0) glUniform3f(p.uCameraPos, fu.cameraPos.x, fu.cameraPos.y, fu.cameraPos.z);
        if (p.uLightDir >= 0) glUniform3f(p.uLightDir, fu.lightDir.x, fu.lightDir.y, fu.lightDir.z);
        if (p.uLightColor >= 0) glUniform3f(p.uLightColor, fu.lightColor.r, fu.lightColor.g, fu.lightColor.b);
        if (p.uAmbient >= 0) glUniform3f(p.uAmbient, fu.ambient.r, fu.ambient.g, fu.ambient.b);
        if (p.uTime >= 0) glUniform1f(p.uTime, Time::time());
    }

    // Material values (or the shader file's defaults) into the pass's uniforms; textures bound.
    void ApplyMaterial(PassProgram& p, const Material* m, Texture* itemTexture) {
        if (curMaterial == m && curTexture == itemTexture && m) return;
        curMaterial = m;
        curTexture = itemTexture;
        // Every texture is made ready (uploads bind on whatever unit is active) before any is bound.
        Texture* main = itemTexture ? itemTexture : (m ? m->mainTexture() : nullptr);
        int tw = 0, th = 0;
        const GLuint mainTex = TextureFor(main, &tw, &th);
        GLuint slotTex[8] = {};
        for (UniformSlot& u : p.uniforms)
            if (u.unit > 0) slotTex[u.unit] = TextureFor(m ? m->GetTexture(u.name) : nullptr);
        for (UniformSlot& u : p.uniforms) {
            if (u.unit >= 0) {
                BindTexture(u.unit, slotTex[u.unit]);
                continue;
            }
            float v[4];
            std::memcpy(v, u.defaults, sizeof v);
            if (m && m->HasProperty(u.name)) {
                if (u.type == GL_FLOAT) {
                    v[0] = m->GetFloat(u.name);
                } else {
                    Vector4 x = m->GetVector(u.name);
                    v[0] = x.x;
                    v[1] = x.y;
                    v[2] = x.z;
                    v[3] = x.w;
                }
            }
            if (u.known && std::memcmp(v, u.last, sizeof v) == 0) continue;
            std::memcpy(u.last, v, sizeof v);
            u.known = true;
            switch (u.type) {
                case GL_FLOAT:
                    glUniform1f(u.location, v[0]);
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(u.location, v[0], v[1]);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3f(u.location, v[0], v[1], v[2]);
                    break;
                default:
                    glUniform4f(u.location, v[0], v[1], v[2], v[3]);
                    break;
            }
        }
        // The draw's own texture (sprite, glyph atlas, UI image) wins over the material's.
        BindTexture(p.mainTexUnit, mainTex);
        if (p.uHasMainTex >= 0) glUniform1f(p.uHasMainTex, mainTex ? 1.0f : 0.0f);
        if (p.uTexelSize >= 0) {
            float w = static_cast<float>(std::max(1, tw)), h = static_cast<float>(std::max(1, th));
            glUniform4f(p.uTexelSize, 1.0f / w, 1.0f / h, w, h);
        }
    }

    // ------------------------------------------------------------ batching

    void AppendGeometry(const DrawItem& it) {
        const Geometry& g = *it.geometry;
        const auto base = static_cast<uint32_t>(streamVertices.size());
        const size_t n = g.vertices.size();
        const Matrix4x4& m = it.localToWorld;
        const Color ic = it.color;
        for (size_t i = 0; i < n; ++i) {
            const Vector3 p = Transform(m, g.vertices[i]);
            const Vector2 uv = i < g.uv.size() ? g.uv[i] : Vector2(0, 0);
            const Color c = i < g.colors.size() ? g.colors[i] * ic : ic;
            streamVertices.push_back({{p.x, p.y, p.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
        }
        for (int idx : g.indices)
            streamIndices.push_back(
                idx >= 0 && static_cast<size_t>(idx) < n ? base + static_cast<uint32_t>(idx) : base);
    }

    static bool Opaque(const DrawItem& it) {
        return it.queue <= RenderQueue::GeometryLast;
    }

    // True when every pixel of the draw would have alpha 0.
    static bool Transparent(const DrawItem& it) {
        if (it.color.a <= 0.0f) return true;
        if (!it.geometry || it.geometry->colors.size() < it.geometry->vertices.size()) return false;
        for (const Color& c : it.geometry->colors)
            if (c.a > 0.0f) return false;
        return true;
    }

    // Groups the sorted items into batches: opaque mesh draws of one look
    // anywhere within their queue become one instanced call (depth sorts them
    // out); everything else merges only with its neighbour, keeping the order.
    void BuildBatches(const std::vector<DrawItem>& items, const char* defaultMeshShader,
                      const char* defaultGeometryShader) {
        batches.clear();
        instances.clear();
        streamVertices.clear();
        streamIndices.clear();
        itemBatch.assign(items.size(), -1);
        groupOf.clear();
        int runQueue = -1;
        int seqBatch = -1;  // the last batch made in item order (only it may take the next item)
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            const bool geometry = it.geometry != nullptr;
            if (!geometry && !MeshFor(it.mesh)) continue;
            if (geometry && it.geometry->empty()) continue;
            ShaderProgram* sp = ProgramFor(it.material, geometry ? defaultGeometryShader : defaultMeshShader);
            if (sp->passes.empty()) continue;
            // Fully faded blended draws (hidden panels, faded-out groups) would only cost fill.
            if ((sp->state.blend == Blend::Alpha || sp->state.blend == Blend::Additive) && Transparent(it))
                continue;
            Mesh* mesh = geometry ? nullptr : it.mesh;
            const bool mirrored = !geometry && sp->state.cull && Mirrors(it.localToWorld);
            auto same = [&](const Batch& b) {
                return b.shader == sp && b.material == it.material && b.texture == it.texture &&
                       b.mesh == mesh && b.mirrored == mirrored;
            };
            int target = -1;
            if (!geometry && Opaque(it)) {
                if (it.queue != runQueue) {
                    groupOf.clear();
                    runQueue = it.queue;
                }
                uint64_t h = reinterpret_cast<uintptr_t>(sp) * 31u ^
                             reinterpret_cast<uintptr_t>(it.material) * 17u ^
                             reinterpret_cast<uintptr_t>(it.texture) * 7u ^
                             reinterpret_cast<uintptr_t>(mesh) ^ (mirrored ? 1u : 0u);
                auto f = groupOf.find(h);
                if (f != groupOf.end() && same(batches[static_cast<size_t>(f->second)])) {
                    target = f->second;
                } else {
                    target = static_cast<int>(batches.size());
                    Batch b{sp, it.material, it.texture, mesh, it.submesh, 0, 0, 0, 0, mirrored};
                    batches.push_back(b);
                    groupOf[h] = target;
                }
            } else {
                if (runQueue != -1) {
                    groupOf.clear();
                    runQueue = -1;
                }
                if (seqBatch >= 0 && seqBatch == static_cast<int>(batches.size()) - 1 &&
                    same(batches.back())) {
                    target = seqBatch;
                } else {
                    target = static_cast<int>(batches.size());
                    seqBatch = target;
                    Batch b{sp, it.material, it.texture, mesh, it.submesh, 0, 0, 0, 0, mirrored};
                    if (geometry) b.firstIndex = static_cast<int>(streamIndices.size());
                    batches.push_back(b);
                }
                if (geometry) {
                    AppendGeometry(it);
                    Batch& b = batches[static_cast<size_t>(target)];
                    b.indexCount = static_cast<int>(streamIndices.size()) - b.firstIndex;
                }
            }
            if (!geometry) {
                itemBatch[i] = target;
                ++batches[static_cast<size_t>(target)].instanceCount;
            }
        }
        // Instances laid out batch by batch.
        int offset = 0;
        batchFill.assign(batches.size(), 0);
        for (size_t b = 0; b < batches.size(); ++b) {
            batches[b].firstInstance = offset;
            offset += batches[b].instanceCount;
        }
        instances.resize(static_cast<size_t>(offset));
        for (size_t i = 0; i < items.size(); ++i) {
            const int b = itemBatch[i];
            if (b < 0) continue;
            Instance& inst = instances[static_cast<size_t>(batches[static_cast<size_t>(b)].firstInstance +
                                                           batchFill[static_cast<size_t>(b)]++)];
            std::memcpy(inst.model, items[i].localToWorld.m, sizeof inst.model);
            const Color c = items[i].color;
            inst.color[0] = c.r;
            inst.color[1] = c.g;
            inst.color[2] = c.b;
            inst.color[3] = c.a;
        }
    }

    void UploadStreams() {
        if (!instances.empty()) {
            const size_t bytes = instances.size() * sizeof(Instance);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            if (bytes > instanceCapacity) {
                instanceCapacity = std::max(bytes, instanceCapacity * 2);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                             GL_STREAM_DRAW);
            } else {
                // Orphan the old storage so that the driver need not wait for draws still reading it.
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        }
        if (!streamIndices.empty()) {
            glBindVertexArray(streamVao);
            const size_t vb = streamVertices.size() * sizeof(StreamVertex);
            const size_t ib = streamIndices.size() * sizeof(uint32_t);
            glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
            streamVboCapacity = std::max(vb, streamVboCapacity);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVboCapacity), nullptr,
                         GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), streamVertices.data());
            streamIboCapacity = std::max(ib, streamIboCapacity);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIboCapacity), nullptr,
                         GL_STREAM_DRAW);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), streamIndices.data());
            glBindVertexArray(0);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void Execute(const FrameUniforms& fu, bool depthAllowed) {
        bool streamConstants = false;
        bool frontFaceFlipped = false;
        for (const Batch& b : batches) {
            ShaderProgram& sp = *b.shader;
            ApplyState(sp.state, depthAllowed);
            if (sp.state.cull && b.mirrored != frontFaceFlipped) {
                frontFaceFlipped = b.mirrored;
                glFrontFace(b.mirrored ? GL_CCW : GL_CW);
            }
            PassProgram& p = sp.passes[0];
            UsePass(p, fu);
            ApplyMaterial(p, b.material, b.texture);
            if (b.mesh) {
                GlMesh& g = meshes[Key(b.mesh)];
                glBindVertexArray(g.vao);
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                const auto stride = static_cast<GLsizei>(sizeof(Instance));
                const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(Instance);
                for (GLuint c = 0; c < 4; ++c)
                    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                          reinterpret_cast<void*>(base + c * 16));
                glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
                glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                        b.instanceCount);
                stats.frameInstances += b.instanceCount;
            } else {
                if (!streamConstants) {
                    SetStreamConstants();
                    streamConstants = true;
                }
                glBindVertexArray(streamVao);
                glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
            }
            ++stats.frameDrawCalls;
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (frontFaceFlipped) glFrontFace(GL_CW);
    }

    void Sweep() {
        // Uploads nobody drew for a while are dropped (their owners may be gone).
        const long long old = frame - 300;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.lastUsed < old) {
                DeleteMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.lastUsed < old) {
                glDeleteTextures(1, &it->second.tex);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}

GlRenderBackend::~GlRenderBackend() = default;

const GlRenderStats& GlRenderBackend::stats() const {
    return impl_->stats;
}

void GlRenderBackend::ReloadShaders() {
    impl_->DropShaders();
}

int GlRenderBackend::PrecompileShaders() {
    static const char* const kKnown[] = {
        "Standard",         "Unlit/Color",        "Unlit/Texture",   "Unlit/Transparent",
        "Sprites/Default",  "UI/Default",         "GUI/Text Shader", "Particles/Standard Unlit",
        "Custom/RimLight",  "Custom/Transparent", "Hidden/BlitCopy", "PostEffect/Bloom",
        "PostEffect/Ripple"};
    int built = 0;
    for (const char* name : kKnown) {
        if (!Resources::LoadText(std::string("shaders/") + name + ".glsl")) continue;
        const ShaderProgram* sp = impl_->ProgramFor(name);
        built += sp && !sp->fallback && !sp->passes.empty() ? 1 : 0;
    }
    return built;
}

void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    Impl& d = *impl_;
    ++d.frame;
    ++d.stats.frames;
    d.screenW = std::max(1, screenWidth);
    d.screenH = std::max(1, screenHeight);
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
    d.ResetStateCache();
    int w = 0, h = 0;
    d.BindTarget(target, w, h);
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
    d.ResetStateCache();
    int w = 0, h = 0;
    d.BindTarget(target, w, h);
    const RectInt& r = camera.pixelRect;
    glViewport(r.x, r.y, std::max(1, r.width), std::max(1, r.height));
    d.BuildBatches(items, "Standard", "Sprites/Default");
    d.UploadStreams();
    Impl::FrameUniforms fu;
    fu.viewProj = camera.projection * camera.view;
    fu.cameraPos = camera.position;
    fu.lightDir = camera.lightDirection.normalized();
    fu.lightColor = camera.lightColor;
    fu.ambient = camera.ambient;
    d.Execute(fu, true);
    glViewport(0, 0, w, h);
}

void GlRenderBackend::DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) {
    Impl& d = *impl_;
    d.stats.frameItems += static_cast<int>(items.size());
    if (items.empty()) return;
    d.ResetStateCache();
    int w = 0, h = 0;
    d.BindTarget(target, w, h);
    glViewport(0, 0, w, h);
    d.BuildBatches(items, "UI/Default", "UI/Default");
    d.UploadStreams();
    Impl::FrameUniforms fu;
    // Screen pixels, y up from the bottom; UI drawn in hierarchy order with no depth.
    fu.viewProj = Matrix4x4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -10000.0f, 10000.0f);
    fu.ambient = Color::white();
    fu.lightColor = Color::black();
    d.Execute(fu, false);
}

void GlRenderBackend::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    Impl& d = *impl_;
    d.ResetStateCache();
    if (source && source == dest) {
        log::Warn("Graphics.Blit: '{}' cannot be copied onto itself", source->name);
        return;
    }
    ShaderProgram* sp = d.ProgramFor(material, "Hidden/BlitCopy");
    if (sp->passes.empty()) return;
    // Make sure the source exists (and is uploaded) before the destination is bound.
    d.TextureFor(source);
    int w = 0, h = 0;
    d.BindTarget(dest, w, h);
    glViewport(0, 0, w, h);
    Impl::FrameUniforms fu;
    const int first = pass < 0 ? 0 : std::min(pass, static_cast<int>(sp->passes.size()) - 1);
    const int last = pass < 0 ? static_cast<int>(sp->passes.size()) - 1 : first;
    RenderState st = sp->state;
    st.ztest = false;
    st.zwrite = false;
    st.cull = false;
    d.ApplyState(st, false);
    d.SetStreamConstants();
    glBindVertexArray(d.quadVao);
    for (int p = first; p <= last; ++p) {
        PassProgram& pp = sp->passes[static_cast<size_t>(p)];
        d.UsePass(pp, fu);
        d.ApplyMaterial(pp, material, source);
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
    d.BindTarget(source, w, h);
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
    if (!rt) return;
    Impl& d = *impl_;
    auto it = d.targets.find(Key(rt));
    if (it == d.targets.end()) return;
    Impl::DeleteTarget(it->second);
    d.targets.erase(it);
}

void GlRenderBackend::EndFrame() {
    Impl& d = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (d.frame % 120 == 0) d.Sweep();
}

}  // namespace engine
