#pragma once
// The OpenGL entry points of this build: libepoxy on the desktop (GL 3.3 core
// under GLX or EGL), Emscripten's GLES 3 headers in the page (WebGL2), where
// there is no loader. LIFESPAN_GLES marks the ES flavour for the few places
// where the two differ (shader headers, context checks).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define LIFESPAN_GLES 1
#else
#include <epoxy/gl.h>
#endif

namespace engine {

/// Points glReadPixels at the window's colour: its back buffer, or the front
/// one of a single-buffered desktop window (ES windows read only the back).
inline void ReadWindowColorBuffer() {
#ifdef LIFESPAN_GLES
    glReadBuffer(GL_BACK);
#else
    if (!epoxy_is_desktop_gl()) {  // an ES context on the desktop: no GL_DOUBLEBUFFER query
        glReadBuffer(GL_BACK);
        return;
    }
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
#endif
}

}  // namespace engine
