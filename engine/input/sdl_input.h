#pragma once
// The input backend of the window: PlatformEvents from the SDL window turned
// into the input module's events. The window hands each event over as it
// reads it (PumpEvents, before the frame); the input phase polls them.
//
// The left mouse button is touch 0 through the input facade, so mouse events
// that the system made up from a touch are dropped here: the touch itself
// arrives as touch events and would otherwise count twice. Touches use the
// window's pointer slots as finger ids (the first finger down is 0).
#include <map>
#include <set>

#include "engine/input/input.h"
#include "engine/platform/platform_event.h"

namespace engine {

/// The key code of an SDL key code (SDL_Keycode); KeyCode::None for keys the engine has no code for.
[[nodiscard]] KeyCode KeyCodeFromSdl(int sdlKey);

class SdlInput : public InputBackend {
public:
    /// Translates one window event and queues the result for the next poll.
    void Push(const PlatformEvent& e);
    void Push(const PlatformEvents& events) {
        for (const auto& e : events)
            Push(e);
    }
    void Poll(InputEvents& out) override;

    [[nodiscard]] size_t pendingCount() const { return queue_.size(); }

private:
    /// Losing focus ends whatever is held: the window will not see the releases.
    void ReleaseEverything();

    InputEvents queue_;
    std::set<int> keysHeld_;
    std::set<int> buttonsHeld_;
    std::map<int, Vector2> touchesDown_;  ///< slot -> last position
    Vector2 mouse_;
};

}  // namespace engine
