#pragma once
// Pointer events for UI elements. Every frame, before components' Update, the
// event system raycasts the UI graphics under each pointer (top-most first)
// and sends press, release, click and drag calls to the components that
// implement the handler interfaces, on the hit object or the nearest one above
// it. A click is a release over the element that was pressed.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class Graphic;

struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;
    Vector2 screenPosition;
    [[nodiscard]] bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    int pointerId = -1;  ///< -1 the mouse; touches use their finger id
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;     ///< the object that handles this press
    Ref<SceneObject> rawPointerPress;  ///< the object hit at the press
    Ref<SceneObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool used = false;
    void Use() { used = true; }
    [[nodiscard]] bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

/// The scene's event system. There is always a current one: when no scene
/// object carries an EventSystem, a built-in one answers.
class EventSystem : public Behaviour {
public:
    /// Pixels a pointer must move after a press before a drag begins.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    static EventSystem* current();
    /// True when the pointer (-1: the mouse, or the first touch; a finger id:
    /// that touch, with the mouse standing for touch 0) is over a UI raycast target.
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;
    /// UI hits at a screen point, top-most first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    [[nodiscard]] SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(SceneObject* obj) { selected_ = obj; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    Ref<SceneObject> selected_;
};

/// The nearest object from `obj` upwards with an active, enabled component of type T; null when none.
template <class T>
SceneObject* GetEventHandler(SceneObject* obj);

/// Calls `fn` on every active, enabled T on `obj`; false when there is none.
template <class T>
bool ExecuteEvent(SceneObject* obj, const std::function<void(T&)>& fn);

}  // namespace engine

#include "engine/ui/event_system_inl.h"
