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
    /// An OpenGL ES context (WebGL2 in the page build).
    bool es = false;

    /// Reads the strings of the context current on this thread.
    [[nodiscard]] static GlContextInfo Query();
    /// What the render backend needs: OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL2).
    [[nodiscard]] bool Enough() const;
    /// Major * 10 + minor and the ES flag from a GL_VERSION string; 0 when it has none.
    static void ReadVersion(const std::string& text, int& number, bool& es);
    /// One line: "renderer (vendor), OpenGL version, GLSL version".
    [[nodiscard]] std::string Describe() const;
};

}  // namespace engine
