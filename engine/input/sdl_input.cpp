/*
 * Translates platform events into the engine's input events and queues them until the next Poll.
 * Push records which keys, buttons and touches are down, and uses that record to drop repeats and
 * releases that have no matching press. The same record lets ReleaseEverything end whatever is
 * still down when the window loses focus. Mouse events that stem from a touch are skipped, since
 * the touch cases report the finger.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_keycode.h>

#include <cstring>
#include <unordered_map>

namespace engine {

// Gives KeyCode::None for a key the engine does not name, which Push takes as a signal to ignore
// the event.
KeyCode KeyCodeFromSdl(int sdlKey) {
    // Printable keys and the few control characters share their ASCII value
    // with the engine's codes; only those the engine names are taken.
    if (sdlKey > 0 && sdlKey < 128) {
        // The cast can produce a value the enum does not name, so the name lookup decides whether
        // it is kept.
        const auto k = static_cast<KeyCode>(sdlKey);
        return std::strcmp(KeyCodeName(k), "None") == 0 ? KeyCode::None : k;
    }
    // Holds the keys whose SDL codes lie outside the ASCII range. It is built on the first call
    // that needs it and shared afterwards. Two SDL keys may map to one engine code, as both menu
    // keys do.
    static const std::unordered_map<int, KeyCode> table = {
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_1, KeyCode::Keypad1},
        {SDLK_KP_2, KeyCode::Keypad2},
        {SDLK_KP_3, KeyCode::Keypad3},
        {SDLK_KP_4, KeyCode::Keypad4},
        {SDLK_KP_5, KeyCode::Keypad5},
        {SDLK_KP_6, KeyCode::Keypad6},
        {SDLK_KP_7, KeyCode::Keypad7},
        {SDLK_KP_8, KeyCode::Keypad8},
        {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
        {SDLK_KP_DIVIDE, KeyCode::KeypadDivide},
        {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
        {SDLK_KP_MINUS, KeyCode::KeypadMinus},
        {SDLK_KP_PLUS, KeyCode::KeypadPlus},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_KP_EQUALS, KeyCode::KeypadEquals},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_INSERT, KeyCode::Insert},
        {SDLK_HOME, KeyCode::Home},
        {SDLK_END, KeyCode::End},
        {SDLK_PAGEUP, KeyCode::PageUp},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F2, KeyCode::F2},
        {SDLK_F3, KeyCode::F3},
        {SDLK_F4, KeyCode::F4},
        {SDLK_F5, KeyCode::F5},
        {SDLK_F6, KeyCode::F6},
        {SDLK_F7, KeyCode::F7},
        {SDLK_F8, KeyCode::F8},
        {SDLK_F9, KeyCode::F9},
        {SDLK_F10, KeyCode::F10},
        {SDLK_F11, KeyCode::F11},
        {SDLK_F12, KeyCode::F12},
        {SDLK_NUMLOCKCLEAR, KeyCode::Numlock},
        {SDLK_CAPSLOCK, KeyCode::CapsLock},
        {SDLK_SCROLLLOCK, KeyCode::ScrollLock},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RALT, KeyCode::RightAlt},
        {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_LGUI, KeyCode::LeftCommand},
        {SDLK_RGUI, KeyCode::RightCommand},
        {SDLK_APPLICATION, KeyCode::Menu},
        {SDLK_MENU, KeyCode::Menu},
        {SDLK_PAUSE, KeyCode::Pause},
        {SDLK_CLEAR, KeyCode::Clear},
    };
    // find is used because operator[] would insert missing keys and cannot be called on a const
    // map.
    auto it = table.find(sdlKey);
    return it == table.end() ? KeyCode::None : it->second;
}

namespace {

/// The side buttons (3 and 4) have no place in the three mouse buttons of the
/// facade; they are read as the keys Mouse3 and Mouse4.
KeyCode SideButtonKey(int button) {
    // Any other button gives None, and Push then queues nothing for it.
    return button == 3 ? KeyCode::Mouse3 : button == 4 ? KeyCode::Mouse4 : KeyCode::None;
}

}  // namespace

void SdlInput::Push(const PlatformEvent& e) {
    using T = PlatformEvent::Type;
    const Vector2 at(e.x, e.y);
    switch (e.type) {
        case T::MouseMove:
            // Taking this event as well would report one finger as both a mouse and a touch.
            if (e.fromTouch) break;
            mouse_ = at;
            queue_.push_back(InputEvent::MouseMove(at));
            break;
        case T::MouseDown:
        case T::MouseUp: {
            if (e.fromTouch) break;
            const bool down = e.type == T::MouseDown;
            // Remembered for ReleaseEverything, which has no event position of its own to give the
            // button releases.
            mouse_ = at;
            if (e.button >= 0 && e.button < 3) {
                if (down) {
                    buttonsHeld_.insert(e.button);
                    queue_.push_back(InputEvent::MouseDown(at, e.button));
                } else if (buttonsHeld_.erase(e.button)) {
                    // Queued only if the button was recorded as down. After a focus loss has
                    // already released it, the real release arriving later finds no record and is
                    // dropped.
                    queue_.push_back(InputEvent::MouseUp(at, e.button));
                }
            } else if (KeyCode k = SideButtonKey(e.button); k != KeyCode::None) {
                if (down) {
                    // Side buttons share keysHeld_ with the keyboard, so a focus loss releases
                    // them as keys.
                    keysHeld_.insert(static_cast<int>(k));
                    queue_.push_back(InputEvent::KeyDown(k));
                } else if (keysHeld_.erase(static_cast<int>(k))) {
                    queue_.push_back(InputEvent::KeyUp(k));
                }
            }
            break;
        }
        case T::Wheel:
            // An event with no dy queues nothing; several in one frame are summed later by
            // InputState.
            if (e.dy != 0.0f) queue_.push_back(InputEvent::Scroll(e.dy));
            break;
        case T::TouchDown:
            // emplace leaves an existing entry untouched, so a repeated down does not alter the
            // recorded position.
            if (!touchesDown_.emplace(e.pointerId, at).second)
                break;  // already down: the device repeated itself
            queue_.push_back(InputEvent::TouchDown(e.pointerId, at));
            break;
        case T::TouchMove:
            if (auto it = touchesDown_.find(e.pointerId); it != touchesDown_.end()) {
                // Keeps the latest position, where a cancel would have to place the touch. Moves
                // of a finger that is not recorded as down are ignored.
                it->second = at;
                queue_.push_back(InputEvent::TouchMove(e.pointerId, at));
            }
            break;
        case T::TouchUp:
            if (touchesDown_.erase(e.pointerId)) queue_.push_back(InputEvent::TouchUp(e.pointerId, at));
            break;
        case T::KeyDown: {
            // Held-key repeats are not presses: a key goes down once until it comes up.
            if (e.repeat) break;
            const KeyCode k = KeyCodeFromSdl(e.key);
            if (k == KeyCode::None) break;
            // When two SDL keys share a code, pressing the second while the first is held adds
            // nothing, and the first release ends the press.
            if (keysHeld_.insert(static_cast<int>(k)).second) queue_.push_back(InputEvent::KeyDown(k));
            break;
        }
        case T::KeyUp: {
            const KeyCode k = KeyCodeFromSdl(e.key);
            if (k != KeyCode::None && keysHeld_.erase(static_cast<int>(k)))
                queue_.push_back(InputEvent::KeyUp(k));
            break;
        }
        case T::FocusLost:
            // Releases that happen while another window has the focus may never be reported here,
            // which would leave keys stuck down.
            ReleaseEverything();
            break;
        case T::Resize:
        // Regaining focus restores nothing: a key held across the change counts again only after a
        // new, non-repeat press.
        case T::FocusGained:
        case T::Quit:
            break;
    }
}

// Queues an end for each recorded key, button and touch, then empties the records. These events go
// through the queue like any others, so the state changes at the next Poll, and calling this with
// nothing down queues nothing.
void SdlInput::ReleaseEverything() {
    for (int k : keysHeld_)
        queue_.push_back(InputEvent::KeyUp(static_cast<KeyCode>(k)));
    keysHeld_.clear();
    for (int b : buttonsHeld_)
        queue_.push_back(InputEvent::MouseUp(mouse_, b));
    buttonsHeld_.clear();
    for (const auto& [id, last] : touchesDown_) {
        // Cancelled where it last was, so the touch does not seem to move.
        InputEvent c = InputEvent::TouchUp(id, last);
        // InputEvent has no factory for cancels, so a TouchUp is built and its type changed.
        c.type = InputEvent::Type::TouchCancel;
        queue_.push_back(c);
    }
    touchesDown_.clear();
}

// Appends instead of overwriting, because `out` may already hold releases that InputState kept
// back from the previous frame. Clearing the queue ensures each event is delivered once.
void SdlInput::Poll(InputEvents& out) {
    for (auto& e : queue_)
        out.push_back(e);
    queue_.clear();
}

}  // namespace engine
