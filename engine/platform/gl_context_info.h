#pragma once
// The strings that identify the current OpenGL context, for the start-up log
// and for bug reports ("llvmpipe" means the software rasteriser).
#include <string>

namespace engine {

struct GlContextInfo {
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguage;
    /// Major * 10 + minor of the context (33 for 3.3); 0 when none is current.
    int versionNumber = 0;
    bool coreProfile = false;

    /// Reads the strings of the context current on this thread.
    [[nodiscard]] static GlContextInfo Query();
    /// One line: "renderer (vendor), OpenGL version, GLSL version".
    [[nodiscard]] std::string Describe() const;
};

}  // namespace engine
