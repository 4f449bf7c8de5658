#pragma once
// Window and device events of one PumpEvents call, in arrival order, in a form
// that needs no SDL headers. The input module latches them into its per-frame
// state; nothing here knows about "pressed this frame".
#include <cstdint>
#include <vector>

namespace engine {

struct PlatformEvent {
    enum class Type : std::uint8_t {
        MouseDown,    ///< `button` pressed at (x, y)
        MouseUp,      ///< `button` released at (x, y)
        MouseMove,    ///< pointer now at (x, y), moved by (dx, dy)
        TouchDown,    ///< finger `fingerId` (slot `pointerId`) touched at (x, y)
        TouchMove,    ///< finger moved to (x, y) by (dx, dy)
        TouchUp,      ///< finger lifted at (x, y)
        KeyDown,      ///< `key` pressed (`repeat` for held-key repeats)
        KeyUp,        ///< `key` released
        Wheel,        ///< wheel turned by (dx, dy) notches; dy > 0 away from the user
        Resize,       ///< drawable now `width` x `height` pixels
        FocusGained,  ///< the window got keyboard focus
        FocusLost,    ///< the window lost keyboard focus
        Quit,         ///< the window was closed (or Escape with quit-on-Escape)
    };

    Type type = Type::MouseMove;
    /// Mouse: 0 left, 1 right, 2 middle, 3/4 the side buttons.
    int button = 0;
    /// Pointer slot: 0 for every mouse event (the left mouse button is touch 0);
    /// for touches the lowest slot free when the finger went down (0, 1, 2...),
    /// kept until it lifts.
    int pointerId = 0;
    /// Touches: the device's own finger id (SDL_FingerID), unique while down.
    std::int64_t fingerId = 0;
    /// Position in drawable pixels, origin at the bottom-left pixel, y up:
    /// the pixel under the pointer is row `y` of SdlPlatform::ReadPixels.
    float x = 0.0f;
    float y = 0.0f;
    /// Motion since the previous event in pixels (y up); wheel notches for Wheel.
    float dx = 0.0f;
    float dy = 0.0f;
    /// Keys: the SDL key code (SDL_Keycode). Printable keys are their ASCII
    /// character ('a', ' ', '1'), Escape 27, Return 13, Backspace 8; the others
    /// are SDL scancodes with bit 30 set (SDLK_LEFT == 0x40000050).
    int key = 0;
    /// Keys: the SDL scancode (SDL_Scancode, layout independent position).
    int scancode = 0;
    /// Keys: SDL modifier bits (SDL_Keymod: shift 0x3, ctrl 0xC0, alt 0x300).
    int modifiers = 0;
    bool repeat = false;
    /// Mouse events the system made up from a touch (the touch itself also
    /// arrives as Touch* events; an input module counting both would double them).
    bool fromTouch = false;
    /// Resize: the new drawable size in pixels.
    int width = 0;
    int height = 0;
    /// Milliseconds since SDL started, as the event carries it.
    std::uint32_t timestampMs = 0;
};

using PlatformEvents = std::vector<PlatformEvent>;

}  // namespace engine
