/*
 * Turns device events into per-frame state and answers queries against it. Each frame the hook
 * added by InstallInput runs BeginFrame, which joins releases held over from the previous frame
 * with what the backend polls and passes them to Apply. The Input functions then read the current
 * engine's InputState, letting a touch stand in for the left mouse button and the mouse for a
 * touch. Press and release flags last until the next Apply, so a query made before the input phase
 * still sees the previous frame. ScriptedInput is a backend that delivers events by frame number.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// When this gives null, the facade functions return a neutral value (false, zero or a default
// touch), so game code may ask for input before the service is installed.
InputState* State() {
    Engine* e = Engine::Current();
    return e ? e->GetService<InputState>() : nullptr;
}

// Guards every index into the three-entry mouse arrays; events and callers both supply button
// numbers.
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}

// The pointer refers into the vector itself, so it holds only until a touch is added or removed.
Touch* FindTouch(std::vector<Touch>& touches, int id) {
    for (auto& t : touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ state

void InputState::BeginFrame() {
    // The swap empties deferred_ before Apply adds this frame's held-back releases to it, so each
    // release is replayed once, in the following frame.
    InputEvents events;
    // Releases held back last frame come first, then what the device reports.
    events.swap(deferred_);
    if (backend_) backend_->Poll(events);
    Apply(events);
}

// Clears the one-frame values, ages the touches, then applies the events in order. Held keys, held
// buttons and positions carry over. A second call in the same frame would wipe the press and
// release flags set by the first.
void InputState::Apply(const InputEvents& events) {
    keysDown.clear();
    keysUp.clear();
    mouseDown = {};
    mouseUp = {};
    scrollDelta = 0.0f;
    anyKeyDown = false;
    // Taken before any event, so mouseDelta is the net move of the frame: going from x 10 through
    // 40 to 25 gives 15, not 45.
    lastMousePosition_ = mousePosition;

    // Touches that ended last frame leave; the others start the frame still.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Must come before the events, because ApplyOne adds to deltaPosition and turns only
    // Stationary touches into Moved ones.
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }

    InputEvents deferred;
    for (const auto& e : events)
        ApplyOne(e, deferred);
    for (auto& e : deferred)
        deferred_.push_back(e);
    mouseDelta = mousePosition - lastMousePosition_;
}

// Sets a press or release flag only when the held state really changes, so a repeated down or up
// leaves no mark. An up whose down came in the same frame goes to `deferred`: with both polled in
// frame 10, the press shows in frame 10 and the release in frame 11.
void InputState::ApplyOne(const InputEvent& e, InputEvents& deferred) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown: {
            int k = static_cast<int>(e.key);
            if (!keysHeld.count(k)) {
                keysHeld.insert(k);
                keysDown.insert(k);
                anyKeyDown = true;
            }
            break;
        }
        case T::KeyUp: {
            int k = static_cast<int>(e.key);
            if (keysDown.count(k)) {
                deferred.push_back(e);  // pressed this frame: let it be seen held first
            } else if (keysHeld.erase(k)) {
                keysUp.insert(k);
            }
            break;
        }
        case T::MouseMove:
            mousePosition = e.position;
            break;
        case T::MouseDown:
            mousePosition = e.position;
            if (ValidButton(e.button) && !mouseHeld[e.button]) {
                mouseHeld[e.button] = true;
                mouseDown[e.button] = true;
                anyKeyDown = true;
            }
            break;
        case T::MouseUp:
            if (!ValidButton(e.button)) break;
            // mousePosition stays at the press point for now; it takes the release position when
            // the event is replayed next frame.
            if (mouseDown[e.button]) {
                deferred.push_back(e);
                break;
            }
            mousePosition = e.position;
            if (mouseHeld[e.button]) {
                mouseHeld[e.button] = false;
                mouseUp[e.button] = true;
            }
            break;
        case T::Scroll:
            scrollDelta += e.scroll;
            break;
        case T::TouchDown: {
            // A finger already down cannot go down again; the duplicate is ignored.
            if (FindTouch(touches, e.fingerId)) break;
            Touch t;
            t.fingerId = e.fingerId;
            t.position = e.position;
            t.phase = TouchPhase::Began;
            touches.push_back(t);
            break;
        }
        case T::TouchMove: {
            Touch* t = FindTouch(touches, e.fingerId);
            if (!t) break;
            // Several moves in one frame add up: a touch going from x 10 to 14 to 20 ends with a
            // delta of 10. A touch that began this frame keeps the phase Began even if it moves,
            // so its start is not lost.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            break;
        }
        case T::TouchUp:
        case T::TouchCancel: {
            Touch* t = FindTouch(touches, e.fingerId);
            if (!t) break;
            // The touch stays Began for this frame. The next Apply makes it Stationary, the
            // replayed event then ends it, and the Apply after that removes it.
            if (t->phase == TouchPhase::Began) {
                deferred.push_back(e);
                break;
            }
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        }
    }
}

// ------------------------------------------------------------------ facade

bool Input::GetMouseButton(int b) {
    InputState* s = State();
    if (!s || !ValidButton(b)) return false;
    if (s->mouseHeld[b]) return true;
    // The first real touch drives the left button, as on a phone.
    if (b == 0 && !s->touches.empty()) {
        // Touches keep their order of arrival, so index 0 is the oldest one listed. Once it is
        // removed, the next finger takes over the button.
        auto p = s->touches[0].phase;
        return p != TouchPhase::Ended && p != TouchPhase::Canceled;
    }
    return false;
}

bool Input::GetMouseButtonDown(int b) {
    InputState* s = State();
    if (!s || !ValidButton(b)) return false;
    if (s->mouseDown[b]) return true;
    return b == 0 && !s->touches.empty() && s->touches[0].phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp(int b) {
    InputState* s = State();
    if (!s || !ValidButton(b)) return false;
    if (s->mouseUp[b]) return true;
    if (b == 0 && !s->touches.empty()) {
        // An ended touch stays listed until the next Apply, which is what makes its release
        // visible here.
        auto p = s->touches[0].phase;
        return p == TouchPhase::Ended || p == TouchPhase::Canceled;
    }
    return false;
}

Vector3 Input::mousePosition() {
    InputState* s = State();
    if (!s) return {};
    // A touch supplies the position unless the left mouse button is in use. Testing mouseUp as
    // well keeps the mouse's own position for the frame of its release.
    if (!s->touches.empty() && !s->mouseHeld[0] && !s->mouseUp[0]) {
        Vector2 p = s->touches[0].position;
        return {p.x, p.y, 0.0f};
    }
    return {s->mousePosition.x, s->mousePosition.y, 0.0f};
}

Vector2 Input::mouseScrollDelta() {
    InputState* s = State();
    return s ? Vector2(0.0f, s->scrollDelta) : Vector2::zero();
}

namespace {
// Maps three codes to buttons 0 to 2 by their distance from Mouse0, so they must stay consecutive
// in the enum. Other codes give -1 and are looked up in the key sets, where the side buttons also
// arrive.
int MouseKeyIndex(KeyCode k) {
    int v = static_cast<int>(k);
    int m0 = static_cast<int>(KeyCode::Mouse0);
    return (v >= m0 && v < m0 + 3) ? v - m0 : -1;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    if (int b = MouseKeyIndex(key); b >= 0) return GetMouseButton(b);
    InputState* s = State();
    return s && s->keysHeld.count(static_cast<int>(key));
}

bool Input::GetKeyDown(KeyCode key) {
    if (int b = MouseKeyIndex(key); b >= 0) return GetMouseButtonDown(b);
    InputState* s = State();
    return s && s->keysDown.count(static_cast<int>(key));
}

bool Input::GetKeyUp(KeyCode key) {
    if (int b = MouseKeyIndex(key); b >= 0) return GetMouseButtonUp(b);
    InputState* s = State();
    return s && s->keysUp.count(static_cast<int>(key));
}

bool Input::anyKey() {
    InputState* s = State();
    if (!s) return false;
    // The last call adds a touch that is down, which mouseHeld does not record.
    return !s->keysHeld.empty() || s->mouseHeld[0] || s->mouseHeld[1] || s->mouseHeld[2] || GetMouseButton(0);
}

bool Input::anyKeyDown() {
    InputState* s = State();
    return s && (s->anyKeyDown || GetMouseButtonDown(0));
}

// Names must match exactly, including case. The mouse axes report this frame's change, so they
// return to 0 when the pointer rests; a move of 30 pixels gives 3.
float Input::GetAxis(const std::string& axisName) {
    InputState* s = State();
    if (!s) return 0.0f;
    if (axisName == "Mouse X") {
        if (!s->touches.empty() && !s->mouseHeld[0]) return s->touches[0].deltaPosition.x * 0.1f;
        return s->mouseDelta.x * 0.1f;
    }
    if (axisName == "Mouse Y") {
        if (!s->touches.empty() && !s->mouseHeld[0]) return s->touches[0].deltaPosition.y * 0.1f;
        return s->mouseDelta.y * 0.1f;
    }
    if (axisName == "Mouse ScrollWheel") return s->scrollDelta * 0.1f;
    auto held = [&](KeyCode k) { return s->keysHeld.count(static_cast<int>(k)) != 0; };
    // Opposite directions cancel to 0, and holding both keys of one direction still counts once.
    if (axisName == "Horizontal") {
        float v = 0.0f;
        if (held(KeyCode::RightArrow) || held(KeyCode::D)) v += 1.0f;
        if (held(KeyCode::LeftArrow) || held(KeyCode::A)) v -= 1.0f;
        return v;
    }
    if (axisName == "Vertical") {
        float v = 0.0f;
        if (held(KeyCode::UpArrow) || held(KeyCode::W)) v += 1.0f;
        if (held(KeyCode::DownArrow) || held(KeyCode::S)) v -= 1.0f;
        return v;
    }
    // Only unknown names get here. insert succeeds the first time a name is seen, so asking for it
    // every frame logs a single warning; the lock guards the set, which all callers share.
    static std::mutex m;
    static std::set<std::string> warned;
    std::lock_guard lock(m);
    if (warned.insert(axisName).second) log::Warn("Input axis \"{}\" is not set up", axisName);
    return 0.0f;
}

int Input::touchCount() {
    InputState* s = State();
    if (!s) return 0;
    if (!s->touches.empty()) return static_cast<int>(s->touches.size());
    // The release frame still counts as a touch, so the caller can fetch it in its Ended phase.
    return (s->mouseHeld[0] || s->mouseUp[0]) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    InputState* s = State();
    // Callers should keep the index below touchCount(): the default Touch returned otherwise reads
    // as finger 0 in phase Began.
    if (!s || index < 0) return {};
    if (!s->touches.empty()) {
        if (index >= static_cast<int>(s->touches.size())) {
            log::Error("Input.GetTouch({}) out of range ({} touches)", index, s->touches.size());
            return {};
        }
        return s->touches[static_cast<size_t>(index)];
    }
    if (index != 0 || !(s->mouseHeld[0] || s->mouseUp[0])) {
        log::Error("Input.GetTouch({}) out of range (no touches)", index);
        return {};
    }
    Touch t;
    t.fingerId = 0;
    t.position = s->mousePosition;
    t.deltaPosition = s->mouseDelta;
    // The press is tested first because a release and a new press within one frame set both flags;
    // the touch then reads as Began.
    if (s->mouseDown[0]) {
        t.phase = TouchPhase::Began;
    } else if (s->mouseUp[0]) {
        t.phase = TouchPhase::Ended;
    } else {
        t.phase = s->mouseDelta.sqrMagnitude() > 0.0f ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return t;
}

// ------------------------------------------------------------------ script

void ScriptedInput::At(int frame, InputEvent e) {
    // seq_ records the order of the calls, which Poll uses to order events of the same frame.
    scheduled_.push_back({frame, seq_++, e});
}

// Delivers the immediately queued events first, then the scheduled ones that are due.
void ScriptedInput::Poll(InputEvents& out) {
    for (auto& e : now_)
        out.push_back(e);
    now_.clear();
    int frame = Time::frameCount();
    std::vector<Scheduled> due;
    // Overdue events are taken too: if the last poll was in frame 4 and this one is in frame 7,
    // those for 5, 6 and 7 come out together.
    std::erase_if(scheduled_, [&](const Scheduled& s) {
        if (s.frame > frame) return false;
        due.push_back(s);
        return true;
    });
    // std::sort does not keep equal elements in order, so seq settles ties. Drag relies on this to
    // have its last move arrive before the release in the same frame.
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.seq < b.seq;
    });
    for (auto& s : due)
        out.push_back(s.event);
}

// The release comes at least one frame after the press: holdFrames 0 at frame 5 still releases in
// frame 6.
void ScriptedInput::Tap(int frame, Vector2 point, int holdFrames, int button) {
    At(frame, InputEvent::MouseDown(point, button));
    At(frame + std::max(1, holdFrames), InputEvent::MouseUp(point, button));
}

void ScriptedInput::TouchTap(int frame, Vector2 point, int fingerId, int holdFrames) {
    At(frame, InputEvent::TouchDown(fingerId, point));
    At(frame + std::max(1, holdFrames), InputEvent::TouchUp(fingerId, point));
}

// Dragging from x 0 to 100 over 4 frames from frame 10 presses at 0 in frame 10, moves to 25, 50,
// 75 and 100 in frames 11 to 14, and releases in frame 14. Raising `frames` to at least 1 also
// avoids dividing by zero.
void ScriptedInput::Drag(int startFrame, Vector2 from, Vector2 to, int frames, int button) {
    frames = std::max(1, frames);
    At(startFrame, InputEvent::MouseDown(from, button));
    for (int i = 1; i <= frames; ++i)
        At(startFrame + i, InputEvent::MouseMove(Vector2::Lerp(from, to, static_cast<float>(i) / frames)));
    At(startFrame + frames, InputEvent::MouseUp(to, button));
}

// The last move and the lift share a frame. The move supplies the delta and the lift, at the same
// point, adds nothing, so the touch ends still carrying its last step.
void ScriptedInput::TouchDrag(int startFrame, Vector2 from, Vector2 to, int frames, int fingerId) {
    frames = std::max(1, frames);
    At(startFrame, InputEvent::TouchDown(fingerId, from));
    for (int i = 1; i <= frames; ++i)
        At(startFrame + i,
           InputEvent::TouchMove(fingerId, Vector2::Lerp(from, to, static_cast<float>(i) / frames)));
    At(startFrame + frames, InputEvent::TouchUp(fingerId, to));
}

void ScriptedInput::PressKey(int frame, KeyCode key) {
    At(frame, InputEvent::KeyDown(key));
}
void ScriptedInput::ReleaseKey(int frame, KeyCode key) {
    At(frame, InputEvent::KeyUp(key));
}
void ScriptedInput::KeyTap(int frame, KeyCode key, int holdFrames) {
    PressKey(frame, key);
    ReleaseKey(frame + std::max(1, holdFrames), key);
}
void ScriptedInput::MoveMouse(int frame, Vector2 point) {
    At(frame, InputEvent::MouseMove(point));
}
void ScriptedInput::Scroll(int frame, float notches) {
    At(frame, InputEvent::Scroll(notches));
}

// With the frame count at 7, the press arrives in frame 8 and the release in frame 9.
void ScriptedInput::TapNow(Vector2 p, int button) {
    MouseDownNow(p, button);
    // The next poll is frame + 1; the release comes one frame after it.
    At(Time::frameCount() + 2, InputEvent::MouseUp(p, button));
}

// ------------------------------------------------------------------ install

InputState* InstallInput(Engine& engine, std::shared_ptr<InputBackend> backend) {
    RegisterInputTypes();
    // A null backend is replaced, so the state starts with something to poll.
    if (!backend) backend = std::make_shared<NullInput>();
    auto* state = engine.SetService(std::make_shared<InputState>(std::move(backend)));
    // The service is looked up on each run instead of capturing `state`, so a replacement set
    // later is the one updated. The engine is captured by reference and must outlive the hook.
    engine.AddHook(Phase::Input, [&engine] {
        if (auto* s = engine.GetService<InputState>()) s->BeginFrame();
    });
    return state;
}

}  // namespace engine
