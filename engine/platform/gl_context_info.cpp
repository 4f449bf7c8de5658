#include "engine/platform/gl_context_info.h"

#include <epoxy/gl.h>

#include <fmt/format.h>

namespace engine {

namespace {
std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}
}  // namespace

GlContextInfo GlContextInfo::Query() {
    GlContextInfo info;
    info.vendor = GlString(GL_VENDOR);
    info.renderer = GlString(GL_RENDERER);
    info.version = GlString(GL_VERSION);
    info.shadingLanguage = GlString(GL_SHADING_LANGUAGE_VERSION);
    if (info.version.empty()) return info;  // no context current
    info.versionNumber = epoxy_gl_version();
    if (info.versionNumber >= 32) {
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        info.coreProfile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    return info;
}

std::string GlContextInfo::Describe() const {
    if (version.empty()) return "no OpenGL context";
    return fmt::format("{} ({}), OpenGL {}{}, GLSL {}", renderer, vendor, version,
                       coreProfile ? "" : " (not core)", shadingLanguage);
}

}  // namespace engine
