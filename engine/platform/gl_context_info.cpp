/*
 * Collects the strings that name the current OpenGL context, reduces the version to one comparable
 * number and checks it against a minimum. Query reads the strings first and derives the number and
 * flags from them; an empty version string means no context and leaves the number at 0, which
 * Enough rejects. Without LIFESPAN_GLES, libepoxy's number replaces the parsed one, while the ES
 * flag still comes from the text.
 */
#include "engine/platform/gl_context_info.h"

#include <fmt/format.h>

#include <cctype>

#include "engine/render/gl/gl_api.h"

namespace engine {

namespace {
std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString returns null on failure, and a std::string must not be built from null.
    return s ? reinterpret_cast<const char*>(s) : "";
}
}  // namespace

void GlContextInfo::ReadVersion(const std::string& text, int& number, bool& es) {
    // Desktop drivers start with "major.minor"; ES contexts with "OpenGL ES major.minor"
    // (WebGL2 in a browser: "OpenGL ES 3.0 (WebGL 2.0 ...)").
    number = 0;
    es = text.rfind("OpenGL ES", 0) == 0;
    size_t i = es ? 9 : 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i + 2 >= text.size() || text[i + 1] != '.' || !std::isdigit(static_cast<unsigned char>(text[i + 2])))
        return;
    // One digit is read on each side of the dot: "4.6.0" gives 46.
    number = (text[i] - '0') * 10 + (text[i + 2] - '0');
}

GlContextInfo GlContextInfo::Query() {
    GlContextInfo info;
    info.vendor = GlString(GL_VENDOR);
    info.renderer = GlString(GL_RENDERER);
    info.version = GlString(GL_VERSION);
    info.shadingLanguage = GlString(GL_SHADING_LANGUAGE_VERSION);
    if (info.version.empty()) return info;  // no context current
    ReadVersion(info.version, info.versionNumber, info.es);
#ifndef LIFESPAN_GLES
    info.versionNumber = epoxy_gl_version();
    if (info.versionNumber >= 32) {
        // The profile mask exists only from OpenGL 3.2 on.
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        info.coreProfile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
#endif
    return info;
}

bool GlContextInfo::Enough() const {
    return es ? versionNumber >= 30 : versionNumber >= 33;
}

std::string GlContextInfo::Describe() const {
    if (version.empty()) return "no OpenGL context";
    if (es) return fmt::format("{} ({}), {}, {}", renderer, vendor, version, shadingLanguage);
    return fmt::format("{} ({}), OpenGL {}{}, GLSL {}", renderer, vendor, version,
                       coreProfile ? "" : " (not core)", shadingLanguage);
}

}  // namespace engine
