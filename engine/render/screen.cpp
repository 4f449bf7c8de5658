/*
 * Reads and sets the size, full-screen flag and dpi kept in the current render world; without one,
 * the getters return the default size, false and 0.
 */
#include "engine/render/screen.h"

#include "engine/render/render_world.h"

namespace engine {

int Screen::width() {
    auto* w = RenderWorld::Current();
    return w ? w->screenWidth : kDefaultWidth;
}

int Screen::height() {
    auto* w = RenderWorld::Current();
    return w ? w->screenHeight : kDefaultHeight;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
    // Without a current world the request is dropped, not remembered.
    if (auto* w = RenderWorld::Current()) {
        w->screenWidth = width < 1 ? 1 : width;
        w->screenHeight = height < 1 ? 1 : height;
        w->fullScreen = fullscreen;
    }
}

bool Screen::fullScreen() {
    auto* w = RenderWorld::Current();
    return w && w->fullScreen;
}

float Screen::dpi() {
    auto* w = RenderWorld::Current();
    return w ? w->dpi : 0.0f;
}

}  // namespace engine
