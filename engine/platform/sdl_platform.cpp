#include "engine/platform/sdl_platform.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"

#if defined(__SANITIZE_ADDRESS__)
#define LIFESPAN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIFESPAN_LEAK_CHECKER 1
#endif
#endif

namespace engine {

namespace {

#ifdef LIFESPAN_LEAK_CHECKER
// SDL and the GL drivers keep some allocations for the whole process (Mesa's
// driver state, SDL's D-Bus connection); the leak checker is told about them
// here so that every program with a window gets the same list.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libdbus-1.so\n";
}
#endif

#ifndef __EMSCRIPTEN__
// Mesa unloads its driver when the last context goes; the leak checker then
// sees driver frames as unknown code and no suppression can name them. Keeping
// the loaded driver in memory until exit also spares reloading it for the
// next window.
int PinGlDriver(dl_phdr_info* info, size_t, void*) {
    const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string_view::npos || name.find("libgallium") != std::string_view::npos)
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
#endif

// Points kept free above the window for its title bar when it is shrunk to fit.
constexpr int kTitleBarAllowance = 40;

int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

WindowSize FitToDisplay(int width, int height, int areaWidth, int areaHeight, int titleBar) {
    width = std::max(1, width);
    height = std::max(1, height);
    const double availW = areaWidth;
    const double availH = areaHeight - titleBar;
    if (availW < 1.0 || availH < 1.0) return {width, height};  // nothing known about the display
    const double s = std::min({1.0, availW / width, availH / height});
    return {std::max(1, static_cast<int>(std::floor(width * s))),
            std::max(1, static_cast<int>(std::floor(height * s)))};
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options) {
    SDL_SetMainReady();
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    const std::string wantedText =
        wanted && *wanted ? fmt::format(" with the video driver '{}'", wanted) : "";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error("no display: SDL cannot start video{}: {}", wantedText, SDL_GetError());
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->ownsVideo_ = true;
    p->options_ = options;
    const char* driver = SDL_GetCurrentVideoDriver();
    p->driver_ = driver ? driver : "";
    if (wantedText.empty() && (p->driver_ == "offscreen" || p->driver_ == "dummy")) {
        // SDL tries every driver in turn and ends on one that shows nothing; a
        // window nobody can see must be asked for (SDL_VIDEODRIVER=offscreen).
        const char* display = std::getenv("DISPLAY");
        log::Error(
            "no display: no window system could be opened (DISPLAY '{}'); SDL fell back to its '{}' driver, "
            "which shows nothing (set SDL_VIDEODRIVER=offscreen to draw without a display on purpose)",
            display ? display : "", p->driver_);
        return nullptr;
    }

    WindowSize size{std::max(1, options.width), std::max(1, options.height)};
#ifdef __EMSCRIPTEN__
    // The page scales the canvas to the screen; the frame keeps the size asked for.
    const bool fit = false;
#else
    const bool fit = options.fitToDisplay && p->driver_ != "offscreen";
#endif
    if (fit) {
        SDL_Rect area{};
        if (SDL_GetDisplayUsableBounds(0, &area) == 0)
            size = FitToDisplay(size.width, size.height, area.w, area.h, kTitleBarAllowance);
    }

    SDL_GL_ResetAttributes();
#ifdef LIFESPAN_GLES
    // In the page: WebGL2, which SDL asks for as OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No alpha channel in the window: with a compositor it would make the window see-through.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

#ifdef __EMSCRIPTEN__
    // A canvas of the design size (720 x 1280), not times the phone's pixel ratio.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
#endif
#ifndef __EMSCRIPTEN__
    // (In the page the frame stays 720 x 1280 and the page scales the canvas.)
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#endif
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.width, size.height, flags);
    if (!p->window_) {
        log::Error("no display: SDL cannot open a {} x {} OpenGL window on the video driver '{}': {}",
                   size.width, size.height, p->driver_, SDL_GetError());
        return nullptr;
    }
    p->context_ = SDL_GL_CreateContext(p->window_);
    if (!p->context_) {
        log::Error("no display: no OpenGL 3.3 core context on the video driver '{}': {}", p->driver_,
                   SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(p->window_, p->context_) != 0) {
        log::Error("no display: the OpenGL context cannot be made current: {}", SDL_GetError());
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(PinGlDriver, nullptr);
#endif
    p->glInfo_ = GlContextInfo::Query();
    if (!p->glInfo_.Enough()) {
        log::Error("no display: OpenGL 3.3 (or OpenGL ES 3.0) is needed, the driver gives {}",
                   p->glInfo_.Describe());
        return nullptr;
    }

    if (options.vsync) {
        // Some drivers accept the call but keep an interval of 0 (offscreen), others refuse it (Xvfb).
        p->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // Small enough to get out of the way, never above the size asked for.
    SDL_SetWindowMinimumSize(p->window_, std::min(size.width, 90), std::min(size.height, 160));
    p->RefreshSizes(false);
    glViewport(0, 0, p->drawableWidth_, p->drawableHeight_);

    log::Info("window '{}': {} x {} pixels on the SDL video driver '{}'", options.title, p->drawableWidth_,
              p->drawableHeight_, p->driver_);
    log::Info("OpenGL: {}", p->glInfo_.Describe());
    log::Info("vsync {}; frames capped at {} fps", p->vsync_ ? "on" : "not available",
              Application::targetFrameRate > 0 ? Application::targetFrameRate : 60);
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Nothing else of SDL in use: shut it down fully, so that a later
        // window starts afresh (and reads SDL_VIDEODRIVER again).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

void SdlPlatform::RefreshSizes(bool notify) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    windowWidth_ = std::max(1, ww);
    windowHeight_ = std::max(1, wh);
    dw = std::max(1, dw);
    dh = std::max(1, dh);
    const bool changed = dw != drawableWidth_ || dh != drawableHeight_;
    drawableWidth_ = dw;
    drawableHeight_ = dh;
    if (!changed || !notify) return;
    glViewport(0, 0, dw, dh);
    PlatformEvent ev;
    ev.type = PlatformEvent::Type::Resize;
    ev.width = dw;
    ev.height = dh;
    ev.timestampMs = SDL_GetTicks();
    Emit(ev);
    if (onResize_) onResize_(dw, dh);
}

float SdlPlatform::PixelX(float windowX) const {
    return windowX * static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
}

float SdlPlatform::PixelY(float windowY) const {
    // SDL counts from the top row down; screen pixels count from the bottom row up.
    return static_cast<float>(drawableHeight_ - 1) -
           windowY * static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
}

int SdlPlatform::FindTouchSlot(std::int64_t finger) const {
    for (size_t i = 0; i < touchSlots_.size(); ++i)
        if (touchSlots_[i] && *touchSlots_[i] == finger) return static_cast<int>(i);
    return -1;
}

int SdlPlatform::AcquireTouchSlot(std::int64_t finger) {
    if (int found = FindTouchSlot(finger); found >= 0) return found;
    for (size_t i = 0; i < touchSlots_.size(); ++i) {
        if (!touchSlots_[i]) {
            touchSlots_[i] = finger;
            return static_cast<int>(i);
        }
    }
    touchSlots_.emplace_back(finger);
    return static_cast<int>(touchSlots_.size() - 1);
}

void SdlPlatform::Emit(const PlatformEvent& ev) {
    events_.push_back(ev);
    if (sink_) sink_(ev);
}

bool SdlPlatform::PumpEvents() {
    events_.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Translate(e);
    return !closed_;
}

void SdlPlatform::Translate(const SDL_Event& e) {
    using T = PlatformEvent::Type;
    PlatformEvent ev;
    ev.timestampMs = e.common.timestamp;
    auto quit = [&] {
        if (closed_) return;  // closing the last window also sends SDL_QUIT: one Quit is enough
        closed_ = true;
        PlatformEvent q;
        q.type = T::Quit;
        q.timestampMs = ev.timestampMs;
        Emit(q);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    RefreshSizes(true);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    ev.type = T::FocusGained;
                    Emit(ev);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ev.type = T::FocusLost;
                    Emit(ev);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = MouseButtonIndex(e.button.button);
            if (button < 0) break;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            ev.button = button;
            ev.x = PixelX(static_cast<float>(e.button.x));
            ev.y = PixelY(static_cast<float>(e.button.y));
            ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            Emit(ev);
            break;
        }
        case SDL_MOUSEMOTION:
            ev.type = T::MouseMove;
            ev.x = PixelX(static_cast<float>(e.motion.x));
            ev.y = PixelY(static_cast<float>(e.motion.y));
            ev.dx = PixelX(static_cast<float>(e.motion.xrel));
            ev.dy = -static_cast<float>(e.motion.yrel) * static_cast<float>(drawableHeight_) /
                    static_cast<float>(windowHeight_);
            ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            Emit(ev);
            break;
        case SDL_MOUSEWHEEL: {
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ev.type = T::Wheel;
            ev.dx = e.wheel.preciseX * flip;
            ev.dy = e.wheel.preciseY * flip;
            ev.x = PixelX(static_cast<float>(e.wheel.mouseX));
            ev.y = PixelY(static_cast<float>(e.wheel.mouseY));
            ev.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
            Emit(ev);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const std::int64_t finger = e.tfinger.fingerId;
            int slot = e.type == SDL_FINGERDOWN ? AcquireTouchSlot(finger) : FindTouchSlot(finger);
            if (slot < 0) {
                // A finger that went down before the window saw it: nothing knows it, so nothing to end.
                log::Debug("touch event for unknown finger {} ignored", finger);
                break;
            }
            ev.type = e.type == SDL_FINGERDOWN ? T::TouchDown
                      : e.type == SDL_FINGERUP ? T::TouchUp
                                               : T::TouchMove;
            ev.pointerId = slot;
            ev.fingerId = finger;
            // Normalised 0..1 across the window, top to bottom.
            const float w = static_cast<float>(drawableWidth_ - 1);
            const float h = static_cast<float>(drawableHeight_ - 1);
            ev.x = std::clamp(e.tfinger.x, 0.0f, 1.0f) * w;
            ev.y = (1.0f - std::clamp(e.tfinger.y, 0.0f, 1.0f)) * h;
            ev.dx = e.tfinger.dx * w;
            ev.dy = -e.tfinger.dy * h;
            if (e.type == SDL_FINGERUP) touchSlots_[static_cast<size_t>(slot)].reset();
            Emit(ev);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            ev.key = static_cast<int>(e.key.keysym.sym);
            ev.scancode = static_cast<int>(e.key.keysym.scancode);
            ev.modifiers = e.key.keysym.mod;
            ev.repeat = e.key.repeat != 0;
            Emit(ev);
            if (e.type == SDL_KEYDOWN && !ev.repeat && e.key.keysym.sym == SDLK_ESCAPE &&
                options_.quitOnEscape)
                quit();
            break;
        default:
            break;
    }
}

void SdlPlatform::Present() {
    SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
    // The browser shows the frame when the frame callback returns and paces the callbacks itself.
    lastWait_ = 0.0;
#else
    pacer_.SetTargetFps(Application::targetFrameRate >= 0 ? Application::targetFrameRate : 60);
    const auto before = FramePacer::Clock::now();
    pacer_.Wait();
    lastWait_ = std::chrono::duration<double>(FramePacer::Clock::now() - before).count();
#endif
}

void SdlPlatform::ClearScreen(float r, float g, float b, float a) {
    GLint drawFb = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(r, g, b, a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glDepthMask(depthMask);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFb));
}

FramePixels SdlPlatform::ReadPixels() const {
    FramePixels out;
    // Errors left by earlier GL calls would be taken for a failed read.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint readFb = 0, packBuffer = 0, packAlign = 4, packRow = 0, readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlign);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &packRow);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ReadWindowColorBuffer();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);

    out.width = drawableWidth_;
    out.height = drawableHeight_;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // glReadPixels rows start at the bottom, which is the order FramePixels keeps.
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    const GLenum err = glGetError();

    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlign);
    glPixelStorei(GL_PACK_ROW_LENGTH, packRow);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
    if (err != GL_NO_ERROR) {
        log::Error("reading the screen back failed (OpenGL error 0x{:04x})", err);
        return {};
    }
    return out;
}

bool SdlPlatform::SavePng(const std::string& path) const {
    FramePixels pixels = ReadPixels();
    if (pixels.empty()) return false;
    return engine::SavePng(pixels, path);
}

bool ShowMessageBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
