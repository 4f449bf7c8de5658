#pragma once
// The screen (window or headless frame buffer) in pixels. Each engine has its
// own size (default portrait 720 x 1280); it is set by the window backend or by tests.

namespace engine {

class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    /// Sets the size in pixels (values below 1 become 1).
    static void SetResolution(int width, int height, bool fullscreen = false);
    [[nodiscard]] static bool fullScreen();
    [[nodiscard]] static float dpi();

    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;
};

}  // namespace engine
