#pragma once
// Pointer, touch, key and axis input, read per frame. Device events are
// gathered by a backend (SDL, or a script for tests and autoplay) and latched
// into the frame state once per frame, in the frame loop's input phase, so
// "pressed this frame" and "released this frame" hold for exactly one frame.
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/input/key_code.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< pixels, origin bottom-left, y up
    Vector2 deltaPosition;  ///< moved since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

/// One device event, as a backend reports it. Positions are in screen pixels
/// with the origin at the bottom left and y up.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel
    };
    Type type = Type::MouseMove;
    KeyCode key = KeyCode::None;
    int button = 0;    ///< mouse button 0-2
    int fingerId = 0;  ///< touches
    Vector2 position;  ///< mouse and touch events
    float scroll = 0;  ///< wheel notches (positive: away from the user)

    static InputEvent KeyDown(KeyCode k) { return {Type::KeyDown, k, 0, 0, {}, 0}; }
    static InputEvent KeyUp(KeyCode k) { return {Type::KeyUp, k, 0, 0, {}, 0}; }
    static InputEvent MouseMove(Vector2 p) { return {Type::MouseMove, KeyCode::None, 0, 0, p, 0}; }
    static InputEvent MouseDown(Vector2 p, int button = 0) {
        return {Type::MouseDown, KeyCode::None, button, 0, p, 0};
    }
    static InputEvent MouseUp(Vector2 p, int button = 0) {
        return {Type::MouseUp, KeyCode::None, button, 0, p, 0};
    }
    static InputEvent Scroll(float notches) { return {Type::Scroll, KeyCode::None, 0, 0, {}, notches}; }
    static InputEvent TouchDown(int id, Vector2 p) { return {Type::TouchDown, KeyCode::None, 0, id, p, 0}; }
    static InputEvent TouchMove(int id, Vector2 p) { return {Type::TouchMove, KeyCode::None, 0, id, p, 0}; }
    static InputEvent TouchUp(int id, Vector2 p) { return {Type::TouchUp, KeyCode::None, 0, id, p, 0}; }
};

using InputEvents = std::vector<InputEvent>;

/// A source of device events. `Poll` appends the events that arrived since the
/// last call; it is called once per frame from the input phase.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void Poll(InputEvents& out) = 0;
};

/// Input with no devices (headless runs without a script).
class NullInput : public InputBackend {
public:
    void Poll(InputEvents& /*out*/) override {}
};

/// The per-frame input state of one engine (a service of the engine).
class InputState {
public:
    explicit InputState(std::shared_ptr<InputBackend> backend) : backend_(std::move(backend)) {}

    /// Reads the backend and latches its events into this frame's state.
    void BeginFrame();
    /// Applies events as if a backend had reported them this frame (used by BeginFrame).
    void Apply(const InputEvents& events);

    [[nodiscard]] InputBackend* backend() const { return backend_.get(); }
    void SetBackend(std::shared_ptr<InputBackend> b) { backend_ = std::move(b); }

    // Frame state
    std::unordered_set<int> keysHeld, keysDown, keysUp;
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition;
    Vector2 mouseDelta;
    float scrollDelta = 0.0f;
    std::vector<Touch> touches;  ///< real touches of this frame
    bool anyKeyDown = false;

private:
    void ApplyOne(const InputEvent& e, InputEvents& deferred);

    std::shared_ptr<InputBackend> backend_;
    InputEvents deferred_;  ///< releases held back one frame so no press goes unseen
    std::vector<int> endedTouches_;
    Vector2 lastMousePosition_;
};

/// Static view of the current engine's input, as game code reads it.
class Input {
public:
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels (origin bottom-left, y up); z is 0.
    [[nodiscard]] static Vector3 mousePosition();
    /// Wheel movement this frame (x 0, y notches).
    [[nodiscard]] static Vector2 mouseScrollDelta();

    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    /// Any key or mouse button held / pressed this frame.
    [[nodiscard]] static bool anyKey();
    [[nodiscard]] static bool anyKeyDown();

    /// "Mouse X", "Mouse Y" (pixels moved this frame x 0.1), "Mouse ScrollWheel"
    /// (notches x 0.1), "Horizontal"/"Vertical" (arrows and WASD, -1..1). Unknown names log once and give 0.
    [[nodiscard]] static float GetAxis(const std::string& axisName);
    [[nodiscard]] static float GetAxisRaw(const std::string& axisName) { return GetAxis(axisName); }

    /// Touches of this frame; the mouse acts as touch 0 while its left button
    /// is held (or was released this frame) and no real touch is down.
    [[nodiscard]] static int touchCount();
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static bool touchSupported() { return true; }
    [[nodiscard]] static bool mousePresent() { return true; }
};

/// Scripted device events for tests and autoplay. Frames are counted as
/// `Time::frameCount()` counts them (the first stepped frame is 1); events
/// scheduled for a frame that has passed are delivered at the next poll.
class ScriptedInput : public InputBackend {
public:
    void Poll(InputEvents& out) override;

    /// Press of the left mouse button at `point` on `frame`, released `holdFrames` later.
    void Tap(int frame, Vector2 point, int holdFrames = 1, int button = 0);
    /// A real touch (finger `fingerId`) at `point` on `frame`, lifted `holdFrames` later.
    void TouchTap(int frame, Vector2 point, int fingerId = 0, int holdFrames = 1);
    /// Press at `from` on `startFrame`, moving in even steps to reach `to` on
    /// `startFrame + frames`, released there.
    void Drag(int startFrame, Vector2 from, Vector2 to, int frames, int button = 0);
    void TouchDrag(int startFrame, Vector2 from, Vector2 to, int frames, int fingerId = 0);
    void PressKey(int frame, KeyCode key);
    void ReleaseKey(int frame, KeyCode key);
    /// Key pressed on `frame` and released `holdFrames` later.
    void KeyTap(int frame, KeyCode key, int holdFrames = 1);
    void MoveMouse(int frame, Vector2 point);
    void Scroll(int frame, float notches);
    void At(int frame, InputEvent e);

    // Immediate queueing: delivered at the next poll (the next frame stepped).
    void Queue(InputEvent e) { now_.push_back(e); }
    void PressNow(KeyCode key) { Queue(InputEvent::KeyDown(key)); }
    void ReleaseNow(KeyCode key) { Queue(InputEvent::KeyUp(key)); }
    void MouseDownNow(Vector2 p, int button = 0) { Queue(InputEvent::MouseDown(p, button)); }
    void MouseUpNow(Vector2 p, int button = 0) { Queue(InputEvent::MouseUp(p, button)); }
    void MoveMouseNow(Vector2 p) { Queue(InputEvent::MouseMove(p)); }
    /// Press now, release one frame later.
    void TapNow(Vector2 p, int button = 0);

    [[nodiscard]] size_t pendingCount() const { return scheduled_.size() + now_.size(); }
    void Clear() {
        scheduled_.clear();
        now_.clear();
    }

private:
    struct Scheduled {
        int frame;
        long long seq;
        InputEvent event;
    };
    std::vector<Scheduled> scheduled_;
    InputEvents now_;
    long long seq_ = 0;
};

/// Installs the input service with `backend` and its input-phase hook.
InputState* InstallInput(Engine& engine, std::shared_ptr<InputBackend> backend);

void RegisterInputTypes();

}  // namespace engine
