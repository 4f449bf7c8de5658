#pragma once
// What the pieces of the OpenGL backend share: the GL records of shaders,
// textures, meshes and targets, the vertex layouts, and the cache of what GL
// has bound now. Internal to engine/render/gl (it includes the GL headers).
#include "engine/render/gl/gl_api.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

class Material;
class Mesh;
struct GlRenderStats;

namespace gl {

inline uint64_t Key(const Object* o) {
    return o ? o->id().key() : 0;
}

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
    GLint uShadowMatrix = -1, uShadowParams = -1, uShadowReceive = -1, uFogColor = -1, uFogParams = -1;
    GLint uPointLights = -1, uPointLightCount = -1;
    float lastReceive = -1.0f;  // what u_ShadowReceive holds now (-1: not set yet)
    bool srgbTextures = false;  // its shader's "//! srgb textures"
    int mainTexUnit = 0;
    std::vector<UniformSlot> uniforms;  // material properties and samplers other than the built-ins
};

struct ShaderProgram {
    std::string name;
    std::vector<PassProgram> passes;
    /// The same passes built with point lights (empty: the shader adds none, or they are off), for
    /// the draws that some point light reaches.
    std::vector<PassProgram> lightPasses;
    RenderState state;
    bool fallback = false;
    /// "//! srgb textures": in linear lighting its colour textures are read decoded (sRGB formats).
    bool srgbTextures = false;
};

struct GlTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    bool mips = false;
};

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    int vertexCount = 0, indexCount = 0;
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
    bool castShadows = false;
    bool receiveShadows = true;
    /// The point lights of its draws (LightKey; 0: none).
    uint32_t lights = 0;
};

/// A draw's point lights as one number: the count in bits 16-18, each index (below 16) in four bits.
inline uint32_t LightKey(const uint8_t* indices, int count) {
    uint32_t k = static_cast<uint32_t>(count) << 16;
    for (int i = 0; i < count; ++i)
        k |= static_cast<uint32_t>(indices[i] & 15u) << (4 * i);
    return k;
}

/// The texture unit of the shadow map (material samplers use 0-7).
constexpr int kShadowUnit = 8;

/// Attributes of streamed vertices (position, uv, colour) in the bound vertex array.
void SetStreamLayout();
/// Streamed vertices have no normal and no per-instance data: the attributes read these constants instead.
void SetStreamConstants();

struct FrameUniforms {
    Matrix4x4 viewProj;
    Vector3 cameraPos;
    Vector3 lightDir{0, -1, 0};
    Color lightColor = Color::black();
    Color ambient = Color::white();
    Matrix4x4 shadowMatrix;                 ///< world to shadow-map texture coordinates and depth (0..1)
    float shadowParams[4] = {0, 0, 0, 0};  ///< strength (0: none), texel in map units, normal offset, fade distance
    Color fogColor = Color::white();
    float fogParams[3] = {0, 0, 0};  ///< start, 1 / (end - start), on
    float pointLights[8 * 16] = {};  ///< the camera's, per light: position and range, then colour
    int pointLightCount = 0;
    /// 1: the pass lights in linear space (colours above already decoded; colour textures of the
    /// shaders that ask for it read through their sRGB copy) and writes sRGB; 0: gamma space.
    float linear = 0.0f;
};

class GlResources;

/// What GL has bound now, so that a draw sets only what changed. Valid within one backend call:
/// every call starts with Reset().
class GlState {
public:
    explicit GlState(GlRenderStats& stats) : stats_(stats) {}

    void Reset();
    void ApplyState(const RenderState& st, bool depthAllowed);
    void UsePass(const PassProgram& p, const FrameUniforms& fu);
    /// Material values (or the shader file's defaults) into the pass's uniforms; textures bound.
    void ApplyMaterial(PassProgram& p, const Material* m, Texture* itemTexture, GlResources& resources);
    /// Binds a texture on a unit (0: the white texture of `resources`).
    void BindTexture(int unit, GLuint tex, GLuint white);
    /// The program was changed behind the cache's back (a shader was built).
    void ForgetProgram() {
        curProgram_ = 0;
        curPass_ = nullptr;
    }
    /// Textures were bound behind the cache's back (an upload).
    void ForgetTextures() {
        for (GLuint& b : boundTex_)
            b = 0;
    }
    /// The depth mask was set behind the cache's back.
    void ForgetDepthMask() { curZWrite_ = -1; }
    /// Whether the pass's draws take shadows (a per-batch switch).
    static void SetReceive(PassProgram& p, bool receive);
    /// The point lights of a batch (its LightKey) out of the frame's into the pass's uniforms.
    void SetPointLights(const PassProgram& p, const FrameUniforms& fu, uint32_t key);

private:
    GlRenderStats& stats_;
    GLuint curProgram_ = 0;
    const PassProgram* curPass_ = nullptr;
    const Material* curMaterial_ = nullptr;
    Texture* curTexture_ = nullptr;
    int curBlend_ = -1, curZWrite_ = -1, curZTest_ = -1, curCull_ = -1;
    uint32_t curLights_ = ~0u;  // the LightKey the current pass holds
    bool linear_ = false;       // the current pass lights in linear space
    GLuint boundTex_[8] = {};
};

}  // namespace gl
}  // namespace engine
