#pragma once
// Small look components placed by level and template data: a random heading,
// material colours (set at once or faded), hiding by moving far away, a drop
// shadow recipe for sprites, a trail's sorting layer, and a start point with
// a direction taken from two marker objects.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {
class Material;
class SceneObject;
}  // namespace engine

/// Turns its object about its own y axis by a random angle in [0, 360) when created.
class RandomRotateY : public engine::Behaviour {
public:
    void Awake() override;
    static void DoRandomRotate(engine::SceneObject* obj);
    static void Describe(engine::TypeInfo& info);
};

/// Sets the main colour of the first shared material of the object's mesh
/// renderer on the first frame (every object sharing it changes too).
class SetMeshColor : public engine::Behaviour {
public:
    engine::Color c1 = engine::Color::white();
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// Fades a colour property of a material towards a target over `fullChangeTime`.
/// `changeTime` starts at 0.1: until a target is written the material heads
/// for the initial target (all components 0) during its first 0.1 s.
class SlowChangeMaterialColor : public engine::Behaviour {
public:
    engine::Ref<engine::Material> mtr;
    engine::Color _targetColor = engine::Color(0, 0, 0, 0);
    engine::Color _startColor = engine::Color(0, 0, 0, 0);
    std::string mtrColorName = "_Color";
    float changeTime = 0.1f;
    float fullChangeTime = 0.1f;

    [[nodiscard]] engine::Color targetColor() const { return _targetColor; }
    /// Stores the target, takes the material's current colour as the start and restarts the fade.
    void SetTargetColor(engine::Color c);

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

/// Hides an object by moving it far away (it stays active) and brings it back.
class SceneNodeHide : public engine::Behaviour {
public:
    static inline const engine::Vector3 FarAwayPos = engine::Vector3(999999.0f, 999999.0f, 999999.0f);
    engine::Vector3 OldPos = engine::Vector3(0, 0, 0);
    bool IsVisible = true;

    /// The object's `SceneNodeHide` (added when missing) shows or hides it. No object: nothing.
    static void SetVisible(engine::SceneObject* obj, bool vIsVisible);
    /// Only a visible object's position is remembered, so hiding twice keeps the first one.
    void SetVisible(bool vIsVisible);
    static void Describe(engine::TypeInfo& info);
};

/// The recipe for a flat black drop shadow of a sprite. Removes itself on its first frame;
/// `CreateShadow` is an entry point for scene data or animation events.
class SpriteShadow : public engine::Behaviour {
public:
    float offSetX = 0.2f;
    float offSetY = -0.2f;
    float offSetZ = 0.1f;
    float shadowAlpha = 0.7f;
    engine::Ref<engine::SceneObject> shadow;

    void Start() override;
    void CreateShadow();
    static void Describe(engine::TypeInfo& info);
};

/// Puts the trail of `TailObject` (its own object when unset) on a named sorting layer.
class SortTailRender : public engine::Behaviour {
public:
    std::string SortLayerName;
    engine::Ref<engine::SceneObject> TailObject;
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// A start point and a direction, in screen units, from two marker objects.
class DirSettingCompent : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> StartPosObject;
    engine::Ref<engine::SceneObject> DirPosObject;
    engine::Vector2 posStart = engine::Vector2(0, 0);
    engine::Vector2 direction = engine::Vector2(0, 0);

    /// `posStart`, computed from `StartPosObject` while it is zero.
    engine::Vector2 GetStartPos();
    /// The normalised direction from the stored `posStart` to `DirPosObject`;
    /// call `GetStartPos` first.
    engine::Vector2 GetDir();
    static void Describe(engine::TypeInfo& info);
};
