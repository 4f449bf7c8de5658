#pragma once
// Taps on objects of the world that no UI covers: a touch that starts and
// ends on the same touchable object is its click, and every touchable goes
// back to normal when a touch ends.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

class WorldTouchAble : public engine::Behaviour {
public:
    engine::Event onClick;
    engine::Event onDown;
    engine::Event onBackToNormal;
    bool _IsTouchDown = false;

    [[nodiscard]] bool IsTouchDown() const { return _IsTouchDown; }
    void OnTouchDown();
    void OnTouchUp();
    void BackToNormal();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeInfo& info);
    /// The live touchables, in the order they were enabled.
    static const std::vector<WorldTouchAble*>& All();
};

/// One per scene: reads the primary pointer every frame.
class WorldTouchEvent : public engine::Behaviour {
public:
    /// True: ray cast against 3D colliders; false: 2D colliders at the point.
    bool Is3D = false;
    static inline engine::Ref<WorldTouchEvent> instance;

    /// Objects hit by the ray from the main camera through the pointer, nearest first.
    [[nodiscard]] std::vector<engine::SceneObject*> GetRayCastArray3D() const;
    /// Objects of every 2D collider at the pointer's world point.
    [[nodiscard]] std::vector<engine::SceneObject*> GetOverLapPointAll() const;
    void CheckTouchDown();
    void CheckTouchUp();
    void CheckTouchDrag() {}
    void SetButtonsToNormal();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    [[nodiscard]] std::vector<engine::SceneObject*> Touched() const;
};
