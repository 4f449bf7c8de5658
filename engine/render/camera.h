#pragma once
// Cameras: where the scene is seen from, into the screen or a render texture.
// Screen points are in pixels with the origin at the bottom left, y up; the
// z of a screen point is the distance in world units in front of the camera.
// Matrices and point conversions use the camera's render placement, which is
// its transform unless it rides an object with RenderInterpolation: points
// and rays then match what the frame shows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/math/ray.h"
#include "engine/render/texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    bool orthographic = false;
    /// Half the visible height in world units (orthographic).
    float orthographicSize = 5.0f;
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    /// Layers drawn (bit per layer; -1 all).
    int cullingMask = -1;
    /// Normalised viewport rectangle on the target.
    Rect rect{0, 0, 1, 1};
    Ref<RenderTexture> targetTexture;

    /// The enabled camera tagged "MainCamera" (else the first enabled camera); null when none.
    static Camera* main();
    /// Enabled cameras on active objects.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    /// The camera being rendered now (null outside a render).
    static Camera* current();

    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] float aspect() const;

    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    [[nodiscard]] Matrix4x4 projectionMatrix() const;

    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
    /// `screen.z` is the distance in front of the camera.
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// Ray from the near plane through a screen point.
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const;
    [[nodiscard]] Ray ViewportPointToRay(Vector3 viewport) const;

    /// Renders this camera now, outside the frame's render.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    [[nodiscard]] Vector2 TargetSize() const;
};

}  // namespace engine
