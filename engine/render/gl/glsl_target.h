#pragma once
// What differs between the desktop's GLSL 3.30 and WebGL2's GLSL ES 3.00 for
// the shader files under resources/shaders/: the first lines of each stage,
// and uniform initialisers, which ES does not allow (their values are set
// from code after linking instead).
#include <string>
#include <vector>

namespace engine {

/// The lines every stage starts with: "#version 330 core", or for ES
/// "#version 300 es" and the default precisions.
[[nodiscard]] std::string GlslHeader(bool es);

/// The value a shader file gave a uniform in its declaration.
struct UniformDefault {
    std::string name;
    std::string type;  ///< "float", "int", "vec2", "vec3" or "vec4"
    std::vector<float> values;
};

/// Takes the initialisers off "uniform T name = value;" declarations of the
/// scalar and vector types above (a constructor with one value fills every
/// component) and lists them in `defaults`, in order. Other lines, and
/// initialisers it cannot read, stay as they are (the compiler then names them).
[[nodiscard]] std::string StripUniformInitialisers(const std::string& source,
                                                   std::vector<UniformDefault>& defaults);

}  // namespace engine
