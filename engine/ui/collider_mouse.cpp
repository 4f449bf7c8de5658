// Collider mouse calls (OnMouseDown/Up/UpAsButton): the glue between the
// pointer, the UI and physics. It runs in the UI-events phase right after the
// UI has taken its pointer events, so a press that lands on a UI element is
// the element's and never reaches a collider behind it.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_world.h"

namespace engine {

namespace {

struct PrimaryPointer {
    bool down = false;
    bool up = false;
    int pointerId = -1;  ///< for the "over UI" question: -1 the mouse, else the finger
    Vector2 position;
};

// The mouse's left button, or the first real touch when there are touches.
PrimaryPointer ReadPointer(const InputState& in) {
    PrimaryPointer p;
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        p.down = t.phase == TouchPhase::Began;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.pointerId = t.fingerId;
        p.position = t.position;
        return p;
    }
    p.down = in.mouseDown[0];
    p.up = in.mouseUp[0];
    p.position = in.mousePosition;
    return p;
}

void PickFrame(Engine& e) {
    InputState* in = e.GetService<InputState>();
    if (!in) return;
    PrimaryPointer p = ReadPointer(*in);
    if (!p.down && !p.up) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(Vector3(p.position.x, p.position.y, 0.0f));
    if (p.down) {
        // Over UI: the UI has the press, and no collider will be released either.
        EventSystem* es = EventSystem::current();
        if (es && es->IsPointerOverGameObject(p.pointerId)) return;
        PhysicsPick(ray, PickPhase::Down);
    }
    // The release goes to whichever collider got the press (none when the UI took it).
    if (p.up) PhysicsPick(ray, PickPhase::Up);
}

}  // namespace

void InstallColliderMouseEvents(Engine& engine) {
    Engine* e = &engine;
    engine.AddHook(
        Phase::UIEvents, [e] { PickFrame(*e); }, 100);
}

}  // namespace engine
