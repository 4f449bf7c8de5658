#pragma once
// Interactive UI widgets: Button, Toggle, Slider, ScrollRect and the
// animated button (a press-scale button with a click event).
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

/// An event with arguments (value-changed events); runtime listeners only.
template <class... A>
class UIEvent {
public:
    void AddListener(std::function<void(A...)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }
    void Invoke(A... args) const {
        auto copy = listeners_;  // a listener may add or remove listeners
        for (auto& f : copy)
            f(args...);
    }

private:
    std::vector<std::function<void(A...)>> listeners_;
};

/// Base of the widgets that take presses; tracks whether it is held down.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    /// Interactable, and no canvas group above switches input off.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isPointerDown() const { return pointerDown_; }
    [[nodiscard]] bool isPointerInside() const { return pointerInside_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnDisable() override;
    static void DescribeSelectable(TypeInfo& info);

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event onClick;
    /// Clicks the button as a pointer would (when active and interactable).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    static void Describe(TypeInfo& info);
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// The checkmark, shown while on.
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    /// Sets the state; listeners hear of a change.
    void SetIsOn(bool v);
    void SetIsOnWithoutNotify(bool v);
    void OnPointerClick(PointerEventData& e) override;
    void Start() override;
    static void Describe(TypeInfo& info);

private:
    void ShowGraphic();
    bool isOn_ = true;
};

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    [[nodiscard]] float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Start() override { UpdateVisuals(); }
    static void Describe(TypeInfo& info);

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float value_ = 0.0f;
};

/// Scrolls `content` inside `viewport` by dragging, with inertia and elastic or clamped edges.
class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  ///< null: this object's rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Vector2 velocity;
    UIEvent<Vector2> onValueChanged;

    /// 0 = left/bottom edge of the content in view, 1 = right/top.
    [[nodiscard]] Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 v);
    [[nodiscard]] float horizontalNormalizedPosition() const;
    [[nodiscard]] float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    void StopMovement() { velocity = Vector2::zero(); }
    [[nodiscard]] bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    static void Describe(TypeInfo& info);

private:
    [[nodiscard]] RectTransform* ViewRect() const;
    /// Content and view rectangles in the view's local space.
    bool Rects(Rect& contentRect, Rect& viewRect) const;
    [[nodiscard]] float Normalized(int axis) const;
    void SetNormalized(int axis, float v);
    /// How far the content must move to sit inside the allowed range on each axis.
    [[nodiscard]] Vector2 Offset(Vector2 delta) const;
    void MoveContent(Vector2 delta);
    [[nodiscard]] float ViewScale() const;

    bool dragging_ = false;
    Vector2 lastDragPosition_;
    Vector2 prevContentPos_;
    Vector2 lastNormalized_{-1, -1};
};

/// A button that shrinks while pressed and springs back, raising `onClick`
/// on a click (a release over the pressed button).
class AnimatedButton : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
public:
    bool interactable = true;
    /// Scale while held, relative to the rest scale.
    float pressedScale = 0.9f;
    /// Seconds to reach the pressed or rest scale.
    float duration = 0.1f;
    Event onClick;

    [[nodiscard]] bool pressed() const { return pressed_; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    Vector3 restScale_ = Vector3::one();
    bool pressed_ = false;
};

}  // namespace engine
