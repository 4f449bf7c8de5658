#pragma once
// Shader programs from resources/shaders/<shader name>.glsl: one GLSL 330
// file per shader with a VERTEX and a FRAGMENT section, render state in
// "//!" lines ("//! blend alpha", "//! zwrite off", "//! passes 3"...), and
// the attribute layout and built-in uniforms put in front of it. A file
// without a VERTEX section gets the default vertex stage (world transform,
// v_UV and v_Color), or with "//! vertex fullscreen" the stage of full-target
// passes (clip-space quad, v_UV). A missing or broken file draws unlit.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl/gl_common.h"

namespace engine::gl {

class GlShaders {
public:
    GlShaders(GlRenderStats& stats, GlState& state) : stats_(stats), state_(state) {}
    ~GlShaders() { Drop(); }
    GlShaders(const GlShaders&) = delete;
    GlShaders& operator=(const GlShaders&) = delete;

    /// The program of a shader, built on first use (never null; a fallback when it does not build).
    ShaderProgram* ProgramFor(const std::string& shaderName);
    /// The program of a material's shader, or of `otherwise` without one.
    ShaderProgram* ProgramFor(const Material* m, const char* otherwise);
    /// The depth-only program of the shadow map (no passes when it does not build).
    ShaderProgram* ShadowDepth();
    /// Drops every built program (built again on next use).
    void Drop();
    /// Builds every shader file under shaders/ now; returns how many built from their own source.
    int Precompile();
    /// The features every program is built with (LINEAR, FOG, SHADOWS defined; with point lights,
    /// shaders that add them get their second build); a change drops the built programs.
    void SetFeatures(bool linear, bool fog, bool shadows, bool pointLights);

private:
    bool BuildPass(ShaderProgram& sp, const std::string& body, int pass, bool pointLights, std::string& error);
    bool BuildShader(ShaderProgram& sp, const std::string& src, std::string& error);

    GlRenderStats& stats_;
    GlState& state_;
    std::unordered_map<std::string, std::unique_ptr<ShaderProgram>> shaders_;
    std::unique_ptr<ShaderProgram> shadowDepth_;
    std::string features_;
    bool pointLights_ = false;
};

/// The source with the vertex stage it asks for added when it has none of its own.
std::string WithVertexStage(const std::string& src);

}  // namespace engine::gl
