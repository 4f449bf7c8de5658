#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context (GL
// functions through libepoxy), frame pacing, and SDL events turned into
// PlatformEvents for the input module. SDL headers stay in the .cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/frame_pixels.h"
#include "engine/platform/gl_context_info.h"
#include "engine/platform/platform_event.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct SdlPlatformOptions {
    std::string title = "lifespan";
    /// Wanted size of the window in screen points (portrait phone by default).
    int width = 720;
    int height = 1280;
    /// Shrinks the window, keeping its aspect, when the display is smaller.
    /// The offscreen driver has no real display and is never shrunk.
    bool fitToDisplay = true;
    bool resizable = true;
    /// Asks for a swap interval of 1; pacing still caps at the frame rate.
    bool vsync = true;
    /// Escape ends the run like closing the window (the key event still arrives).
    bool quitOnEscape = true;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The wanted size scaled down (never up) to fit a display area of
/// `areaWidth` x `areaHeight`, aspect kept, at least 1 x 1. The height loses
/// `titleBar` points first, for the window decoration.
[[nodiscard]] WindowSize FitToDisplay(int width, int height, int areaWidth, int areaHeight, int titleBar = 0);

class SdlPlatform : public PlatformBackend {
public:
    /// Opens the window and its GL context; null (with a log line saying why)
    /// when there is no usable display, video driver or OpenGL 3.3.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    /// Reads every pending SDL event into events(); false once the window was
    /// closed or (with quitOnEscape) Escape was pressed, and from then on.
    bool PumpEvents() override;
    /// Swaps the buffers, then waits for the frame boundary of
    /// Application::targetFrameRate (60 when not set, no wait at 0).
    void Present() override;
    /// Drawable size in pixels (larger than the window's points on high-DPI screens).
    [[nodiscard]] int width() const override { return drawableWidth_; }
    [[nodiscard]] int height() const override { return drawableHeight_; }
    [[nodiscard]] double lastPresentWaitSeconds() const override { return lastWait_; }
    /// Window size in screen points.
    [[nodiscard]] WindowSize windowSize() const { return {windowWidth_, windowHeight_}; }

    /// The events of the last PumpEvents call, in arrival order.
    [[nodiscard]] const PlatformEvents& events() const { return events_; }
    /// Also hands every event to `sink` as it is translated (null: none).
    void SetEventSink(std::function<void(const PlatformEvent&)> sink) { sink_ = std::move(sink); }
    /// Called with the new drawable size whenever it changes.
    void SetResizeCallback(std::function<void(int width, int height)> callback) {
        onResize_ = std::move(callback);
    }

    /// Fills the whole drawable of the default framebuffer with a colour (and
    /// clears depth); scissor and viewport are left as they were.
    void ClearScreen(float r, float g, float b, float a = 1.0f);
    /// The default framebuffer's back buffer as drawn so far. Call it after the
    /// frame is drawn and before Present (the end-of-frame hooks run there):
    /// after a swap the back buffer's content is undefined.
    [[nodiscard]] FramePixels ReadPixels() const;
    /// ReadPixels written as a PNG (top row first).
    bool SavePng(const std::string& path) const;

    [[nodiscard]] const GlContextInfo& glInfo() const { return glInfo_; }
    [[nodiscard]] const std::string& videoDriver() const { return driver_; }
    /// True when the swap interval of 1 was accepted.
    [[nodiscard]] bool vsyncActive() const { return vsync_; }
    [[nodiscard]] FramePacer& pacer() { return pacer_; }
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }

private:
    SdlPlatform() = default;
    void Translate(const SDL_Event& e);
    void Emit(const PlatformEvent& ev);
    void RefreshSizes(bool notify);
    [[nodiscard]] float PixelX(float windowX) const;
    [[nodiscard]] float PixelY(float windowY) const;
    int AcquireTouchSlot(std::int64_t finger);
    int FindTouchSlot(std::int64_t finger) const;

    SdlPlatformOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool ownsVideo_ = false;
    std::string driver_;
    GlContextInfo glInfo_;
    bool vsync_ = false;
    bool closed_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    PlatformEvents events_;
    std::function<void(const PlatformEvent&)> sink_;
    std::function<void(int, int)> onResize_;
    std::vector<std::optional<std::int64_t>> touchSlots_;
    FramePacer pacer_;
    double lastWait_ = 0.0;
};

/// Shows a message to the person at the screen in a box of its own (no
/// window needed); false when no box can be shown (no display).
bool ShowMessageBox(const std::string& title, const std::string& text);

}  // namespace engine
