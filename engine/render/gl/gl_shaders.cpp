/*
 * Turns GLSL source text into linked programs and caches them by shader name. ProgramFor loads a
 * file, BuildShader reads its directives and adds a vertex stage if it has none, and BuildPass
 * compiles and links one program per pass, with a second set for shaders that call PointLights. If
 * a file is missing or fails, the built-in fallback is built into the same entry, so callers get a
 * non-null pointer either way. Features are compiled in as defines, which is why SetFeatures drops
 * the whole cache when they change. Pointers handed out earlier are dead after Drop.
 */
#include "engine/render/gl/gl_shaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/glsl_target.h"
#include "engine/render/material.h"

namespace engine::gl {

namespace {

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
// Goes into both stages, ahead of the shader's own text, so a shader file must not declare these
// names again. BuildPass looks up the u_ names one by one and keeps them out of the material's
// uniform list.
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
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;
uniform float u_ShadowReceive;
uniform vec3 u_FogColor;
uniform vec3 u_FogParams;
// Colours are authored in sRGB (textures, vertex colours, material colours) and the targets hold
// sRGB. Built with LINEAR, a world shader decodes what it reads, lights and fogs in linear space and
// encodes what it writes; without (and always for the UI), both are the identity. Lit shaders
// decode their vertex and material colours in the vertex stage, and read colour textures through
// sRGB texture formats, which the sampler decodes before it filters.
vec3 Decode(vec3 c) {
#ifdef LINEAR
    c = max(c, vec3(0.0));
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
#else
    return c;
#endif
}
)";
// What lit and world shaders call in their fragment stage: how much of the directional light
// reaches a point (1 lit .. 0 wholly in shadow, soft edged: three filtered taps of the shadow map),
// the point lights, the fog over a colour. A feature the backend has switched off (SHADOWS, FOG,
// POINT_LIGHTS not defined) compiles to nothing: a software rasteriser runs both sides of every
// branch, so a uniform saying "off" would save nothing.
constexpr const char* kFragmentFunctions = R"(
uniform highp sampler2DShadow u_ShadowMap;
float ShadowLight(vec3 world, vec3 normal) {
#ifdef SHADOWS
    if (u_ShadowParams.x <= 0.0 || u_ShadowReceive < 0.5) return 1.0;
    // Pushed out along the normal by about a texel, so that a surface does not shadow itself.
    vec4 s = u_ShadowMatrix * vec4(world + normal * u_ShadowParams.z, 1.0);
    vec3 p = s.xyz;  // an orthographic light: w is 1
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Three filtered taps on a circle of about a texel (each compares and blends four texels): as soft
    // as four taps on a square, for three quarters of the reads.
    float t = u_ShadowParams.y;
    float lit = (texture(u_ShadowMap, vec3(p.xy + t * vec2(0.0, 0.9), p.z)) +
                 texture(u_ShadowMap, vec3(p.xy + t * vec2(0.78, -0.45), p.z)) +
                 texture(u_ShadowMap, vec3(p.xy + t * vec2(-0.78, -0.45), p.z))) * (1.0 / 3.0);
    // Faded out towards the edge of the shadowed distance instead of ending in a line.
    float fade = u_ShadowParams.w;
    float edge = clamp((length(world - u_CameraPos) - 0.8 * fade) / (0.2 * fade), 0.0, 1.0);
    return 1.0 - u_ShadowParams.x * (1.0 - mix(lit, 1.0, edge));
#else
    return 1.0;
#endif
}
// The draw's own point lights (at most four: the backend passes those that reach it, and builds a
// variant without any of this for the draws that none reaches).
uniform vec4 u_PointLights[8];
uniform int u_PointLightCount;
// The point lights' diffuse light at a point: each fades to nothing at its range.
vec3 PointLights(vec3 world, vec3 normal) {
    vec3 sum = vec3(0.0);
#ifdef POINT_LIGHTS
    for (int i = 0; i < u_PointLightCount; ++i) {
        vec4 at = u_PointLights[2 * i];
        vec3 toLight = at.xyz - world;
        float d = length(toLight);
        float fade = clamp(1.0 - d / at.w, 0.0, 1.0);
        sum += u_PointLights[2 * i + 1].rgb * (fade * fade) * max(dot(normal, toLight / max(d, 1e-4)), 0.0);
    }
#endif
    return sum;
}
// Linear light to sRGB. Square roots instead of the power of 1/2.4: within 0.4 of a step of 255 of
// the exact curve (every 8-bit value comes back as itself), and a software rasteriser takes a
// square root in one instruction where a power costs a logarithm and an exponential.
vec3 Encode(vec3 c) {
#ifdef LINEAR
    c = clamp(c, vec3(0.0), vec3(1.0));
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    vec3 curve = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
#else
    return c;
#endif
}
vec3 ApplyFog(vec3 color, vec3 world) {
#ifdef FOG
    if (u_FogParams.z < 0.5) return color;
    float f = clamp((length(world - u_CameraPos) - u_FogParams.x) * u_FogParams.y, 0.0, 1.0);
    return mix(color, u_FogColor, f);
#else
    return color;
#endif
}
// An unlit colour under the fog: converted only where fog reaches it, since a decode and its
// encode give the colour back. The decode here is a cubic close to the curve (within about 1 %):
// what it changes is mixed toward the fog anyway, and where no fog reaches the colour stays exact.
vec3 FogUnlit(vec3 color, vec3 world) {
#ifdef FOG
    if (u_FogParams.z < 0.5) return color;
    float f = clamp((length(world - u_CameraPos) - u_FogParams.x) * u_FogParams.y, 0.0, 1.0);
    if (f <= 0.0) return color;
#ifdef LINEAR
    vec3 c = clamp(color, vec3(0.0), vec3(1.0));
    vec3 lin = c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
    return Encode(mix(lin, u_FogColor, f));
#else
    return mix(color, u_FogColor, f);
#endif
#else
    return color;
#endif
}
)";

// The shadow map's pass: depth only, from the light.
constexpr const char* kShadowDepthSource = R"(
#ifdef VERTEX
void main() { gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0)); }
#endif
#ifdef FRAGMENT
void main() { o_Color = vec4(1.0); }
#endif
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

// The vertex stages shader files share (most draw a mesh or streamed vertices in the world; the
// full-target passes draw a clip-space quad).
constexpr const char* kDefaultVertexStage = R"(
#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_World;
void main() {
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    gl_Position = u_ViewProj * world;
}
#endif
)";
// Passes the position through as clip space, without u_ViewProj or a_Model. It writes no v_Color
// or v_World, so a fragment stage paired with it can read v_UV alone.
constexpr const char* kFullscreenVertexStage = R"(
#ifdef VERTEX
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
#endif
)";

// Collects render state from the lines marked with //! anywhere in the source. Words are matched
// as substrings; a line that names none of the four settings is skipped, leaving the RenderState
// defaults. When a setting appears twice, the later line wins.
RenderState ParseDirectives(const std::string& src) {
    RenderState st;
    size_t pos = 0;
    while ((pos = src.find("//!", pos)) != std::string::npos) {
        size_t end = src.find('\n', pos);
        // The 3 skips the marker itself. A last line without a newline runs to the end of the
        // source.
        std::string line = src.substr(pos + 3, end == std::string::npos ? std::string::npos : end - pos - 3);
        // Moves past the marker just read; otherwise the next find would return the same position
        // forever.
        pos = end == std::string::npos ? src.size() : end;
        auto has = [&](const char* w) { return line.find(w) != std::string::npos; };
        if (has("blend")) {
            // The order decides when several words appear: "blend premultiplied alpha" gives
            // Premultiplied, because that is tested before alpha. A blend line with none of the
            // words turns blending off.
            st.blend = has("additive")        ? Blend::Additive
                       : has("premultiplied") ? Blend::Premultiplied
                       : has("alpha")         ? Blend::Alpha
                                              : Blend::Off;
        } else if (has("zwrite")) {
            st.zwrite = !has("off");
        } else if (has("ztest")) {
            // "always" counts as off: a test that everything passes rejects nothing.
            st.ztest = !has("off") && !has("always");
        } else if (has("cull")) {
            // Back faces are the one kind that can be culled; any other word on the line turns
            // culling off.
            st.cull = has("back");
        }
    }
    return st;
}

// The marker is 10 characters long, so "//! passes 2" hands " 2" to atoi and gives 2. A missing or
// unreadable number gives 0, which is raised to 1, so a shader has at least one pass.
int CountPasses(const std::string& src) {
    size_t pos = src.find("//! passes");
    if (pos == std::string::npos) return 1;
    return std::max(1, std::atoi(src.c_str() + pos + 10));
}

// Returns a shader the caller must delete, or 0 with the driver's log in error. On failure the
// shader object is already gone.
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
        // n is the length GL wrote, without the terminating zero; a longer log is cut to fit the
        // buffer.
        error = what + ": " + std::string(buf, static_cast<size_t>(n));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// A source containing the exact text "#ifdef VERTEX" brings its own stage and comes back
// unchanged. Otherwise the stage is added at the end, not the start, so the line numbers in
// compile errors still fit the file.
std::string WithVertexStage(const std::string& src) {
    if (src.find("#ifdef VERTEX") != std::string::npos) return src;
    const bool fullscreen = src.find("//! vertex fullscreen") != std::string::npos;
    return src + (fullscreen ? kFullscreenVertexStage : kDefaultVertexStage);
}

// Must run with the GL context current. Both the plain and the point light programs are deleted
// before the entries that hold their names go. The next ProgramFor or ShadowDepth call builds
// again from source.
void GlShaders::Drop() {
    for (auto& [n, s] : shaders_) {
        for (auto& p : s->passes)
            glDeleteProgram(p.program);
        for (auto& p : s->lightPasses)
            glDeleteProgram(p.program);
    }
    shaders_.clear();
    if (shadowDepth_)
        for (auto& p : shadowDepth_->passes)
            glDeleteProgram(p.program);
    shadowDepth_.reset();
}

// Builds the shaders ahead of their first draw and returns how many compiled from their own file.
// Those that ended up on the fallback are not counted, though they stay cached.
int GlShaders::Precompile() {
    // Every file of the shader folder, by its shader name ("Custom/RimLight").
    namespace fs = std::filesystem;
    const fs::path root = fs::path(Resources::Root()) / "shaders";
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads report trouble through ec instead of throwing. If the folder is
    // missing, ec is set at once, the loop does not run and the result is 0.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".glsl") continue;
        // The path under the root without its extension, with forward slashes on every platform:
        // root/Custom/RimLight.glsl becomes "Custom/RimLight", which ProgramFor turns back into
        // the same file.
        names.push_back(fs::relative(it->path(), root, ec).replace_extension().generic_string());
    }
    // Directory order is unspecified; sorting makes the build order, and so the order of logged
    // errors, the same from run to run.
    std::sort(names.begin(), names.end());
    int built = 0;
    for (const std::string& name : names) {
        const ShaderProgram* sp = ProgramFor(name);
        built += sp && !sp->fallback && !sp->passes.empty() ? 1 : 0;
    }
    return built;
}

// Returns early when nothing changed, so repeated calls with the same settings cost no rebuild.
// Point lights are kept out of the define string because they vary between the two builds of one
// shader, while the other features hold for all programs.
void GlShaders::SetFeatures(bool linear, bool fog, bool shadows, bool pointLights) {
    std::string defines;
    if (linear) defines += "#define LINEAR 1\n";
    if (fog) defines += "#define FOG 1\n";
    if (shadows) defines += "#define SHADOWS 1\n";
    if (defines == features_ && pointLights == pointLights_) return;
    Drop();
    features_ = defines;
    pointLights_ = pointLights;
}

// Builds one program and appends it to sp.passes or sp.lightPasses. On failure it adds nothing,
// leaves no GL object behind and sets error. sp.name and sp.srgbTextures must be set beforehand.
// The pass number reaches the shader as PASS, counted from 0.
bool GlShaders::BuildPass(ShaderProgram& sp, const std::string& source, int pass, bool pointLights,
                          std::string& error) {
#ifdef LIFESPAN_GLES
    const bool es = true;
#else
    // A desktop machine can give an OpenGL ES context too (tests check the web's shaders on one).
    const bool es = !epoxy_is_desktop_gl();
#endif
    // ES has no uniform initialisers: the file's values are set once the program is linked.
    std::vector<UniformDefault> defaults;
    const std::string body = es ? StripUniformInitialisers(source, defaults) : source;
    // The defines stand before the preambles and the body because the #ifdef blocks in those test
    // them.
    std::string defs = GlslHeader(es) + "#define PASS " + std::to_string(pass) + "\n" + features_ +
                       (pointLights ? "#define POINT_LIGHTS 1\n" : "");
    // The same body goes into both stages, and VERTEX or FRAGMENT selects its half. The #line
    // directive restarts the numbering, so errors point into the shader file and not into the
    // joined text.
    std::string vs = defs + "#define VERTEX 1\n" + kVertexPreamble + kCommonPreamble + "#line 1\n" + body;
    std::string fs = defs + "#define FRAGMENT 1\n" + kFragmentPreamble + kCommonPreamble + kFragmentFunctions +
                     "#line 1\n" + body;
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
    // The linked program keeps what it needs. GL holds deleted shaders while they are attached, so
    // they go away together with the program.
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
    // Counts linked programs, not shader files: a two-pass shader with a point light variant adds
    // 4.
    ++stats_.shaderCompiles;
    PassProgram p;
    p.program = prog;
    p.srgbTextures = sp.srgbTextures;
    // A uniform the shader does not use is dropped by the linker and gets location -1, which the
    // glUniform calls ignore.
    p.uViewProj = glGetUniformLocation(prog, "u_ViewProj");
    p.uCameraPos = glGetUniformLocation(prog, "u_CameraPos");
    p.uLightDir = glGetUniformLocation(prog, "u_LightDir");
    p.uLightColor = glGetUniformLocation(prog, "u_LightColor");
    p.uAmbient = glGetUniformLocation(prog, "u_Ambient");
    p.uTime = glGetUniformLocation(prog, "u_Time");
    p.uHasMainTex = glGetUniformLocation(prog, "u_HasMainTex");
    p.uTexelSize = glGetUniformLocation(prog, "_MainTex_TexelSize");
    p.uShadowMatrix = glGetUniformLocation(prog, "u_ShadowMatrix");
    p.uShadowParams = glGetUniformLocation(prog, "u_ShadowParams");
    p.uShadowReceive = glGetUniformLocation(prog, "u_ShadowReceive");
    p.uFogColor = glGetUniformLocation(prog, "u_FogColor");
    p.uFogParams = glGetUniformLocation(prog, "u_FogParams");
    p.uPointLights = glGetUniformLocation(prog, "u_PointLights");
    p.uPointLightCount = glGetUniformLocation(prog, "u_PointLightCount");
    // The glUniform calls below write into the current program, so it has to be in use before any
    // of them.
    glUseProgram(prog);
    // Samplers start out on unit 0, which belongs to _MainTex. Two samplers of different types on
    // one unit make a draw fail, so the shadow map gets a unit of its own even for draws without
    // shadows.
    if (const GLint shadowMap = glGetUniformLocation(prog, "u_ShadowMap"); shadowMap >= 0)
        glUniform1i(shadowMap, kShadowUnit);
    // Filled on ES alone. It must come before the uniforms are read back below, which is where the
    // material defaults are taken from.
    for (const UniformDefault& d : defaults) {
        const GLint at = glGetUniformLocation(prog, d.name.c_str());
        // Declared in the file but unused in this pass or variant, so the linker removed it.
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
    // Asks the linked program which uniforms survived, to list the ones a material can set. These
    // are the float types and 2D textures.
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    // Unit 0 is kept for _MainTex. Extra textures take 1, 2 and so on in the order GL lists them:
    // with _MainTex and two others the units are 0, 1 and 2. The count stops at 7.
    int nextUnit = 1;
    for (GLint i = 0; i < count; ++i) {
        char nameBuf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof nameBuf, &len, &size, &type, nameBuf);
        std::string uname(nameBuf, static_cast<size_t>(len));
        // These are set by the backend or belong to GL. A material property whose name begins with
        // u_ would therefore not be listed.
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
            // Read back from the program, so the initialisers on desktop and the values set above
            // on ES arrive the same way.
            glGetUniformfv(prog, slot.location, slot.defaults);
            // The program holds the defaults at this moment, so they are also the last values it
            // was given.
            std::memcpy(slot.last, slot.defaults, sizeof slot.last);
            slot.known = true;
        } else {
            continue;  // matrices and integers are not material properties
        }
        p.uniforms.push_back(std::move(slot));
    }
    glUseProgram(0);
    // The program in use was changed directly, so what state_ remembers no longer matches GL.
    state_.ForgetProgram();
    (pointLights ? sp.lightPasses : sp.passes).push_back(std::move(p));
    return true;
}

// All or nothing: true means that each pass, and each point light pass if there are any, has
// linked. The state and the sRGB flag are overwritten from src even when the build fails.
bool GlShaders::BuildShader(ShaderProgram& sp, const std::string& src, std::string& error) {
    sp.state = ParseDirectives(src);
    sp.srgbTextures = src.find("//! srgb textures") != std::string::npos;
    const int passes = CountPasses(src);
    const std::string body = WithVertexStage(src);
    // A shader that adds point lights gets a second build with them, for the draws that some reach.
    const bool lit = pointLights_ && body.find("PointLights(") != std::string::npos;
    // Plain passes come first, then the lit ones, so a pass has the same index in both lists. A
    // lit shader with 2 passes makes 4 calls.
    for (int variant = 0; variant < (lit ? 2 : 1); ++variant) {
        for (int i = 0; i < passes; ++i) {
            if (!BuildPass(sp, body, i, variant == 1, error)) {
                // Passes built before the failing one are deleted as well. The empty lists let
                // ProgramFor build the fallback into the same ShaderProgram without mixing in
                // leftovers.
                for (auto* list : {&sp.passes, &sp.lightPasses}) {
                    for (auto& p : *list)
                        glDeleteProgram(p.program);
                    list->clear();
                }
                return false;
            }
        }
    }
    return true;
}

// Failures are cached too, so a broken or missing file is read and logged once, not on each draw,
// and tried again after Drop. The entry is held by unique_ptr, so the returned pointer stays good
// while other shaders are added.
ShaderProgram* GlShaders::ProgramFor(const std::string& shaderName) {
    auto it = shaders_.find(shaderName);
    if (it != shaders_.end()) return it->second.get();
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
        // Replaces the state parsed from the failed file with the fallback's own, so it blends by
        // alpha. If even this fails, the entry is kept with no passes, and callers must be ready
        // for an empty list.
        if (!BuildShader(*sp, kFallbackSource, fallbackError))
            log::Error("render: the fallback shader does not compile: {}", fallbackError);
    }
    // Taken before the move, which leaves sp empty.
    ShaderProgram* raw = sp.get();
    shaders_.emplace(shaderName, std::move(sp));
    return raw;
}

// Built on first use and kept until Drop. The result is not null, but after a failed build its
// pass list is empty, and the build is not repeated on the next call. Its source calls no
// PointLights, so it has plain passes alone.
ShaderProgram* GlShaders::ShadowDepth() {
    if (!shadowDepth_) {
        shadowDepth_ = std::make_unique<ShaderProgram>();
        shadowDepth_->name = "shadow depth";
        std::string error;
        if (!BuildShader(*shadowDepth_, kShadowDepthSource, error))
            log::Error("render: the shadow map's shader does not compile: {}", error);
    }
    return shadowDepth_.get();
}

// A null material and a material without a shader both lead to the name in otherwise, which must
// not be null, since a std::string is made from it.
ShaderProgram* GlShaders::ProgramFor(const Material* m, const char* otherwise) {
    const Shader* s = m ? m->shader() : nullptr;
    return ProgramFor(s ? s->name : std::string(otherwise));
}

}  // namespace engine::gl
