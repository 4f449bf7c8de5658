#pragma once
// Canvases hold UI elements. On a screen-space overlay canvas a
// RectTransform's world position is in screen pixels (origin bottom-left); the
// canvas rect covers the screen at the scaler's scale factor.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/render/camera.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    /// A nested canvas with this set sorts by its own order.
    bool overrideSorting = false;
    bool pixelPerfect = false;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;

    /// No enabled canvas above it.
    [[nodiscard]] bool isRootCanvas() const;
    [[nodiscard]] Canvas* rootCanvas();
    [[nodiscard]] float scaleFactor() const;
    [[nodiscard]] RectTransform* rectTransform() const;
    /// The order this canvas's elements sort by (its own when root or overriding, else its parent's).
    [[nodiscard]] int effectiveSortingOrder() const;
    /// Lays out every canvas now (it also happens every frame before UI events and drawing).
    static void ForceUpdateCanvases();

    /// Root canvases: sets their rect to cover the screen at the scale factor.
    void ApplyRootRect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);
};

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// Constant pixel size: the scale.
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{720.0f, 1280.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 matches the width, 1 the height; in between blends on a log scale.
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;

    /// Scale factor for a screen of this size.
    [[nodiscard]] float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    static void Describe(TypeInfo& info);
};

/// Fades and switches off input for a whole subtree.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Combined effect of the groups on `obj` and above it.
    static float AlphaFor(const SceneObject* obj);
    static bool InteractableFor(const SceneObject* obj);
    static bool BlocksRaycastsFor(const SceneObject* obj);
    static void Describe(TypeInfo& info);
};

/// Limits raycasts (and drawing) of the elements below it to its rect.
class RectMask2D : public Behaviour {
public:
    static void Describe(TypeInfo& info);
};

}  // namespace engine
