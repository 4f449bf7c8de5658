/*
 * Registers cameras with the current RenderWorld and converts points between world, viewport and
 * screen space. The target size and the rect field give pixelRect, which gives the aspect that the
 * projection uses. Screen conversions go through viewport space, so the pixel arithmetic stays in
 * two methods. Both the view matrix and the way back to world space take their placement from
 * RenderPoseOf, which keeps the two directions consistent.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/render_interpolation.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
Ref<Camera> g_current;
}

void Camera::OnEnable() {
    if (auto* w = RenderWorld::Current()) w->AddCamera(this);
}

void Camera::OnDisable() {
    if (auto* w = RenderWorld::Current()) w->RemoveCamera(this);
}

Camera* Camera::main() {
    auto* w = RenderWorld::Current();
    if (!w) return nullptr;
    auto cams = w->cameras();
    for (Camera* c : cams)
        if (c->CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras() {
    auto* w = RenderWorld::Current();
    return w ? w->cameras() : std::vector<Camera*>{};
}

Camera* Camera::current() {
    return g_current.get();
}

// A target texture takes precedence over the screen size.
Vector2 Camera::TargetSize() const {
    if (RenderTexture* t = targetTexture.get())
        return {static_cast<float>(t->width()), static_cast<float>(t->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Clamps the edges, not the width, so a rect reaching past the target is cut off: x = -0.5 with
// width 1 keeps the left half of the target, from 0 to 0.5.
Rect Camera::pixelRect() const {
    Vector2 s = TargetSize();
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * s.x, y0 * s.y, (x1 - x0) * s.x, (y1 - y0) * s.y};
}

int Camera::pixelWidth() const {
    return Mathf::RoundToInt(pixelRect().width);
}
int Camera::pixelHeight() const {
    return Mathf::RoundToInt(pixelRect().height);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // A rect without height gives 1, which avoids a division by zero and keeps the projection
    // finite.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The camera looks down its +z; camera space (as in OpenGL) looks down -z.
    // Drawn from its render placement (the real one unless it rides an interpolated object).
    const RenderPose pose = RenderPoseOf(transform());
    // Uses unit scale so that scaling the camera's object does not stretch the view.
    Matrix4x4 world = Matrix4x4::TRS(pose.position, pose.rotation, Vector3::one());
    // The inverse brings the point into the camera's own space first; only then is z flipped.
    return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize, w = h * a;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 clip = projectionMatrix() * (worldToCameraMatrix() * Vector4(world, 1.0f));
    Vector3 camSpace = worldToCameraMatrix().MultiplyPoint3x4(world);
    float w = clip.w;
    if (Mathf::Abs(w) < 1e-12f) w = 1e-12f;
    // Maps clip coordinates from -1..1 to 0..1 and negates z, so that the result's z is positive
    // in front of the camera and negative behind it.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -camSpace.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty viewport gives 0 on that axis instead of dividing by zero; z passes through
    // unchanged.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes WorldToViewportPoint from the pose and lens values directly, without inverting a matrix.
// v.z must be the distance along the view direction, not along the ray.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const RenderPose pose = RenderPoseOf(transform());
    Vector3 pos = pose.position;
    Quaternion rot = pose.rotation;
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        // Depth does not widen an orthographic view, so z moves the point only along the view
        // direction.
        return pos + rot * Vector3(nx * w, ny * h, v.z);
    }
    // A point at depth z lies on the view frustum's slice of half-height z * tan(fov / 2).
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // With a 60 degree field of view, the top edge (ny = 1) at z = 10 lies about 5.77 units above
    // the view axis.
    return pos + rot * Vector3(nx * tanHalf * aspect() * v.z, ny * tanHalf * v.z, v.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const RenderPose pose = RenderPoseOf(transform());
    Vector3 pos = pose.position;
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    // Orthographic rays are parallel, so they share the camera's forward direction.
    if (orthographic) return Ray(nearPoint, pose.rotation * Vector3::forward());
    // Perspective rays fan out from the camera position. nearClipPlane must be above zero here, or
    // the near point coincides with the position and leaves no direction.
    return Ray(nearPoint, nearPoint - pos);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::Render() {
    if (auto* w = RenderWorld::Current()) w->RenderCamera(this);
}

// The frame render marks the camera being drawn (Camera::current).
Camera* SetCurrentCamera(Camera* c) {
    // Returns the previous camera so that the caller can put it back after a nested render.
    Camera* prev = g_current.get();
    g_current = c;
    return prev;
}

// ------------------------------------------------------------------ fields

void Camera::Describe(TypeInfo& info) {
    // The registered name and the member are given separately: "enabled" stands for enabled_, so
    // renaming a member need not change its registered name.
    info.Field("enabled", &Camera::enabled_);
    info.Field("orthographic", &Camera::orthographic);
    info.Field("orthographicSize", &Camera::orthographicSize);
    info.Field("fieldOfView", &Camera::fieldOfView);
    info.Field("nearClipPlane", &Camera::nearClipPlane);
    info.Field("farClipPlane", &Camera::farClipPlane);
    info.Field("depth", &Camera::depth);
    info.Field("clearFlags", &Camera::clearFlags);
    info.Field("backgroundColor", &Camera::backgroundColor);
    info.Field("cullingMask", &Camera::cullingMask);
    info.Field("rect", &Camera::rect);
    info.Field("targetTexture", &Camera::targetTexture);
}

}  // namespace engine
