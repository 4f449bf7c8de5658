#pragma once
// The drawing side of the renderer. The frame render (render_world) decides
// what is drawn, in which order and where; a backend only executes it. The
// OpenGL backend draws; the null backend keeps every target's pixels on the
// CPU and counts what it was asked to draw.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/render/geometry.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class Texture;

/// A point light as a camera draws with it.
struct PointLightState {
    Vector3 position;
    Color color = Color::black();  ///< colour times intensity
    float range = 0.0f;            ///< nothing is lit beyond it
    float intensity = 1.0f;        ///< the factor in `color` (a backend lighting in linear space decodes only the colour)
};

/// Point lights one draw is lit by at most: those whose range reaches its bounds, nearest first.
constexpr int kMaxPointLights = 4;
/// Point lights a camera hands to its draws at most: those reaching into its view, nearest it first.
constexpr int kMaxCameraPointLights = 16;

/// What a camera draws with.
struct CameraState {
    Ref<Camera> camera;
    std::string name;
    Matrix4x4 view;        ///< world to camera (OpenGL convention: looks down -z)
    Matrix4x4 projection;  ///< camera to clip
    RectInt pixelRect;     ///< area of the target drawn into
    Vector3 position;
    bool orthographic = false;
    // Lighting: the brightest enabled directional light (none: black) plus ambient.
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};  ///< world direction the light travels
    Color lightColor = Color::black();          ///< colour times intensity
    Color ambient = Color::black();             ///< colour times intensity
    // The intensities in lightColor and ambient: a backend that lights in linear space decodes the
    // authored (sRGB) colour and keeps the intensity as the linear factor it is.
    float lightIntensity = 1.0f;
    float ambientIntensity = 1.0f;
    /// The light casts shadows onto the receiving draws (a backend without shadow maps ignores it).
    bool shadows = false;
    float shadowStrength = 1.0f;  ///< 0 no darkening .. 1 the light wholly blocked
    /// Linear fog from `fogStart` to `fogEnd` (distance from the camera) toward `fogColor`.
    bool fog = false;
    Color fogColor = Color::white();
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    /// Enabled point lights whose reach the camera sees, nearest first, at most kMaxCameraPointLights;
    /// each draw names those of them that light it (DrawItem::pointLights).
    std::vector<PointLightState> pointLights;
};

/// One draw: a mesh, or vertices made for this frame (`geometry`: a sprite
/// quad, glyphs, particles, a line, a UI graphic), with a material at a placement.
struct DrawItem {
    Ref<Object> source;  ///< the renderer or UI graphic drawn
    Mesh* mesh = nullptr;
    /// Frame-lived vertices in the space of localToWorld (from RenderWorld::FrameGeometry).
    const Geometry* geometry = nullptr;
    Material* material = nullptr;
    Texture* texture = nullptr;  ///< main texture when the source supplies one (sprites, UI)
    Color color = Color::white();
    Matrix4x4 localToWorld;
    int queue = 2000;
    int sortingLayer = 0;  ///< order of the sorting layer
    int sortingOrder = 0;
    float distance = 0.0f;  ///< from the camera, for sorting
    int submesh = 0;
    bool castShadows = false;    ///< drawn into the light's shadow map (opaque meshes only)
    bool receiveShadows = true;  ///< darkened where the shadow map says the light is blocked
    /// The camera's point lights (indices into CameraState::pointLights) whose range reaches the
    /// draw's bounds, nearest first; meshes only.
    uint8_t pointLights[kMaxPointLights] = {};
    uint8_t pointLightCount = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    [[nodiscard]] virtual const char* name() const = 0;

    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    /// Clears an area of a target (null: the screen).
    virtual void Clear(RenderTexture* target, const RectInt& area, bool color, bool depth,
                       Color clearColor) = 0;
    /// Draws a camera's sorted list into a target (null: the screen).
    virtual void Draw(RenderTexture* target, const CameraState& camera,
                      const std::vector<DrawItem>& items) = 0;
    /// Draws screen-space UI (positions in screen pixels) over a target.
    virtual void DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) = 0;
    /// Full-target copy of `source` (a Texture2D or RenderTexture) into `dest`
    /// (null: the screen), through `material`'s `pass` (-1: every pass) when given.
    virtual void Blit(Texture* source, RenderTexture* dest, Material* material, int pass) = 0;
    /// Reads pixels of `source` (null: the screen); `area` lies inside it.
    virtual bool ReadPixels(RenderTexture* source, const RectInt& area, std::vector<Color32>& out) = 0;
    /// Called when a render texture goes away.
    virtual void ReleaseTarget(RenderTexture* rt) = 0;
    /// Called when a mesh goes away: whatever the backend keeps for it can go too.
    virtual void ReleaseMesh(const Mesh* /*mesh*/) {}
    /// Called when a texture (not a render texture) goes away.
    virtual void ReleaseTexture(const Texture* /*texture*/) {}
    virtual void EndFrame() = 0;
};

}  // namespace engine
