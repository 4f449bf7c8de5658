#pragma once
// The application: play state, frame pacing targets, data folder, quit.
#include <string>

namespace engine {

class Application {
public:
    [[nodiscard]] static bool isPlaying() { return playing_; }
    static void SetPlaying(bool p) { playing_ = p; }
    /// Wanted frames per second in a window (-1: the platform's default of 60; 0: no cap).
    static inline int targetFrameRate = -1;
    /// Folder of the player's files (settings store, records, screenshots).
    [[nodiscard]] static const std::string& dataPath() { return dataPath_; }
    static void SetDataPath(std::string p) { dataPath_ = std::move(p); }
    /// Asks the run loop to stop after the current frame.
    static void Quit() { quitRequested_ = true; }
    [[nodiscard]] static bool quitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }
    [[nodiscard]] static bool isHeadless() { return headless_; }
    static void SetHeadless(bool h) { headless_ = h; }

private:
    static inline bool playing_ = false;
    static inline bool quitRequested_ = false;
    static inline bool headless_ = true;
    static inline std::string dataPath_;
};

/// What a window backend does each frame; the headless run has none.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    /// Reads window events; false when the window was closed.
    virtual bool PumpEvents() = 0;
    /// Shows the frame and waits for the frame pacing.
    virtual void Present() = 0;
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    /// Seconds the last Present waited for the frame-rate cap (the rest of it showed the frame).
    [[nodiscard]] virtual double lastPresentWaitSeconds() const { return 0.0; }
};

}  // namespace engine
