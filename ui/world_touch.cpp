/*
 * Turns the primary pointer into press, click and back-to-normal events on objects of the world.
 * Enabled touchables sit in one shared list; a press marks those under the pointer, a release
 * fires onClick on the ones under it that are still marked, and the whole list is then reset.
 * Update must keep that order, because a reset before the release test would clear the marks that
 * the click depends on. Is3D selects whether hits come from a 3D ray cast or a 2D point overlap.
 */
#include "ui/world_touch.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"

namespace {

// The list doesn't own its entries: a pointer stays from OnEnable until OnDisable takes it out.
// The function-local static is built on first use.
std::vector<WorldTouchAble*>& Live() {
    static std::vector<WorldTouchAble*> live;
    return live;
}

struct Pointer {
    bool down = false;
    bool up = false;
    int id = -1;  // -1: the mouse
    engine::Vector2 position;
};

// The first touch when there are touches, else the left mouse button.
Pointer ReadPointer() {
    Pointer p;
    // While any touch exists the mouse is not read at all, and fingers after index 0 are ignored.
    if (engine::Input::touchCount() > 0) {
        engine::Touch t = engine::Input::GetTouch(0);
        p.down = t.phase == engine::TouchPhase::Began;
        // A cancelled touch counts as a release too, so the reset in Update still runs for it.
        p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        p.id = t.fingerId;
        p.position = t.position;
        return p;
    }
    p.down = engine::Input::GetMouseButtonDown(0);
    p.up = engine::Input::GetMouseButtonUp(0);
    engine::Vector3 m = engine::Input::mousePosition();
    p.position = {m.x, m.y};
    return p;
}

bool OverUi(const Pointer& p) {
    engine::EventSystem* es = engine::EventSystem::current();
    // With no current event system, nothing counts as covered by UI.
    return es && es->IsPointerOverGameObject(p.id);
}

void AddUnique(std::vector<engine::SceneObject*>& out, engine::SceneObject* o) {
    // One object can be hit through several colliders; keeping only its first entry preserves the
    // hit order and lets its handlers run once per press.
    if (o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
}

}  // namespace

// ---- WorldTouchAble

const std::vector<WorldTouchAble*>& WorldTouchAble::All() { return Live(); }

void WorldTouchAble::OnEnable() { Live().push_back(this); }

void WorldTouchAble::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void WorldTouchAble::OnTouchDown() {
    // The mark is set before the event, so an onDown handler already sees IsTouchDown() as true.
    _IsTouchDown = true;
    onDown.Invoke();
}

void WorldTouchAble::OnTouchUp() {
    if (_IsTouchDown) onClick.Invoke();
}

void WorldTouchAble::BackToNormal() {
    _IsTouchDown = false;
    onBackToNormal.Invoke();
}

void WorldTouchAble::Describe(engine::TypeInfo& info) {
    info.Field("onClick", &WorldTouchAble::onClick);
    info.Field("onDown", &WorldTouchAble::onDown);
    info.Field("onBackToNormal", &WorldTouchAble::onBackToNormal);
    info.Field("_IsTouchDown", &WorldTouchAble::_IsTouchDown);
}

// ---- WorldTouchEvent

void WorldTouchEvent::Start() { instance = this; }

std::vector<engine::SceneObject*> WorldTouchEvent::GetRayCastArray3D() const {
    std::vector<engine::SceneObject*> out;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return out;
    const Pointer p = ReadPointer();
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(p.position.x, p.position.y, 0.0f));
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray))
        if (engine::Collider* c = h.collider.get()) AddUnique(out, c->gameObject());
    return out;
}

std::vector<engine::SceneObject*> WorldTouchEvent::GetOverLapPointAll() const {
    std::vector<engine::SceneObject*> out;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return out;
    const Pointer p = ReadPointer();
    // The 2D world lies at z = 0: where the pointer's ray crosses it (for a
    // perspective camera the screen point at depth 0 would be the camera itself).
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(p.position.x, p.position.y, 0.0f));
    engine::Vector3 world = ray.origin;
    // Solves origin.z + t * direction.z = 0 for t. From (0, 0, -10) along (0.6, 0, 0.8), t is 12.5
    // and the point is x = 7.5. A ray parallel to the plane would divide by zero, so it keeps the
    // origin's x and y.
    if (ray.direction.z != 0.0f) world = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll({world.x, world.y}))
        if (c) AddUnique(out, c->gameObject());
    return out;
}

std::vector<engine::SceneObject*> WorldTouchEvent::Touched() const {
    return Is3D ? GetRayCastArray3D() : GetOverLapPointAll();
}

void WorldTouchEvent::CheckTouchDown() {
    const Pointer p = ReadPointer();
    if (!p.down || OverUi(p)) return;
    for (engine::SceneObject* o : Touched())
        for (WorldTouchAble* t : o->GetComponents<WorldTouchAble>()) t->OnTouchDown();
}

void WorldTouchEvent::CheckTouchUp() {
    const Pointer p = ReadPointer();
    // A release over UI gives no click, yet Update still resets the touchables afterwards.
    if (!p.up || OverUi(p)) return;
    for (engine::SceneObject* o : Touched())
        for (WorldTouchAble* t : o->GetComponents<WorldTouchAble>())
            if (t->IsTouchDown()) t->onClick.Invoke();
}

void WorldTouchEvent::SetButtonsToNormal() {
    for (engine::SceneObject* o : GetOverLapPointAll())
        for (WorldTouchAble* t : o->GetComponents<WorldTouchAble>()) t->BackToNormal();
}

void WorldTouchEvent::Update() {
    CheckTouchDown();
    CheckTouchUp();
    // Every touch ends with all touchables back to normal, so that a click
    // needs the same object at the start and at the end of one touch.
    if (ReadPointer().up) {
        const std::vector<WorldTouchAble*> live = Live();  // a handler may disable one
        // Looping over the copy stays valid when a handler changes the shared list. The lookup
        // skips a touchable that an earlier handler removed; one added meanwhile is not reset in
        // this pass.
        for (WorldTouchAble* t : live)
            if (std::find(Live().begin(), Live().end(), t) != Live().end()) t->BackToNormal();
    }
}

void WorldTouchEvent::Describe(engine::TypeInfo& info) { info.Field("Is3D", &WorldTouchEvent::Is3D); }
