#pragma once
// The render module's state in one engine: the screen, the backend, the
// enabled cameras and renderers, the render-texture pool, run-time assets,
// and the frame render that runs in the frame loop's render phase.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/render/render_backend.h"

namespace engine {

class Engine;
class Camera;
class Renderer;
class Light;
class Material;
class RenderInterpolation;
class SceneLighting;
class NullRenderBackend;
struct DrawItem;

class RenderWorld {
public:
    explicit RenderWorld(std::shared_ptr<RenderBackend> backend);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    /// The current engine's render world; null when rendering is not installed.
    static RenderWorld* Current();

    [[nodiscard]] RenderBackend& backend() { return *backend_; }
    /// The backend as the null backend (tests read its counts); null otherwise.
    [[nodiscard]] NullRenderBackend* nullBackend() const;

    // ---- screen ----
    int screenWidth = 720;
    int screenHeight = 1280;
    bool fullScreen = false;
    float dpi = 320.0f;

    // ---- registration (cameras and renderers enter while enabled on active objects) ----
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    /// Enabled cameras on active objects, in the order they were enabled.
    [[nodiscard]] std::vector<Camera*> cameras();
    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    [[nodiscard]] std::vector<Renderer*> renderers();
    void AddLight(Light* l);
    void RemoveLight(Light* l);
    /// Ambient light added to every lit surface.
    Color ambientLight{0.42f, 0.44f, 0.5f, 1.0f};
    /// Ambient and fog of the place: the last enabled SceneLighting replaces ambientLight.
    void AddLighting(SceneLighting* l);
    void RemoveLighting(SceneLighting* l);
    /// The SceneLighting in force; null when none is enabled.
    [[nodiscard]] SceneLighting* lighting();
    void AddInterpolator(RenderInterpolation* ri);
    void RemoveInterpolator(RenderInterpolation* ri);
    [[nodiscard]] std::vector<RenderInterpolation*> interpolators();
    [[nodiscard]] bool hasInterpolators() const { return !interpolators_.index.empty(); }
    /// End of each physics step: interpolated objects record their placement.
    void CaptureInterpolationSteps();

    // ---- sorting layers ----
    /// Names in drawing order; "Default" is added when missing.
    void SetSortingLayers(std::vector<std::string> names);
    [[nodiscard]] const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    /// Position of a layer in the order; unknown names count as "Default" (with a log line once).
    int SortingLayerOrder(const std::string& layerName);

    // ---- render targets ----
    RenderTexture* activeTarget() const { return active_.get(); }
    void SetActiveTarget(RenderTexture* rt) { active_ = rt; }
    RenderTexture* GetTemporary(int width, int height, int depth, RenderTextureFormat format);
    void ReleaseTemporary(RenderTexture* rt);
    [[nodiscard]] int temporaryCount() const { return static_cast<int>(pool_.size()); }
    /// Counts every draw into a target, so that the post-processing chain
    /// can tell an effect that drew from a component that did not.
    void NoteWrite(RenderTexture* target);
    [[nodiscard]] unsigned long long writes(RenderTexture* target) const;

    // ---- run-time assets (sprites, textures made by code) ----
    /// Keeps `asset` until the render world ends (or until it is destroyed).
    template <class T>
    static T* OwnRuntimeAsset(std::unique_ptr<T> asset) {
        T* raw = asset.get();
        KeepAsset(std::unique_ptr<Asset>(asset.release()));
        return raw;
    }

    // ---- the frame ----
    /// When false, frames simulate particles and trails but draw no camera:
    /// a headless run that nobody looks at skips the draw lists entirely.
    bool drawCameras = true;
    /// Simulates particles and trails, then renders every camera by depth.
    void RenderFrame();
    /// Draws one camera now (also used by Camera::Render).
    void RenderCamera(Camera* camera);
    /// Ends the frame after overlays: returns idle pool textures.
    void FinishFrame();
    [[nodiscard]] long long frameNumber() const { return frame_; }
    /// Empty vertex storage that lives until the next frame's render begins:
    /// producers of CPU-made geometry fill it and point their DrawItem at it.
    Geometry& FrameGeometry();

    /// Collects and sorts what `camera` sees: enabled renderers on active
    /// objects in its culling mask and view, opaque front to back, then
    /// transparent by sorting layer, order, queue and back to front.
    std::vector<DrawItem> CollectDrawList(Camera* camera);
    /// The same, each mesh draw naming the up-to-kMaxPointLights of `lights` (the camera's, from
    /// PointLightsSeenBy) whose range reaches its bounds, nearest first.
    std::vector<DrawItem> CollectDrawList(Camera* camera, const std::vector<PointLightState>& lights);
    /// The enabled point lights whose range reaches into the camera's view, nearest the camera
    /// first, at most kMaxCameraPointLights.
    std::vector<PointLightState> PointLightsSeenBy(Camera* camera);

    /// Registered objects in the order they entered, with their places by object id
    /// (a removed entry is a null hole until the next listing).
    template <class T>
    struct Registry {
        std::vector<Ref<T>> list;
        std::unordered_map<uint64_t, size_t> index;
    };

private:
    static void KeepAsset(std::unique_ptr<Asset> asset);
    /// The debug overlay's lines and filled shapes, when it is on.
    void AppendDebugDraws(std::vector<DrawItem>& items, Vector3 viewer);
    Ref<Material> debugMaterial_;
    struct PoolEntry {
        std::unique_ptr<RenderTexture> rt;
        bool inUse = false;
        long long lastUsed = 0;
    };

    std::shared_ptr<RenderBackend> backend_;
    Registry<Camera> cameras_;
    Registry<Renderer> renderers_;
    Registry<Renderer> simulators_;       ///< the enabled renderers that have time-driven state
    std::vector<Renderer*> simulating_;  ///< this frame's simulators (kept for its storage)
    Registry<RenderInterpolation> interpolators_;
    Registry<Light> lights_;
    Registry<SceneLighting> lightings_;
    std::vector<std::type_index> plainImageTypes_;  ///< component types without an OnRenderImage of their own
    std::vector<std::string> sortingLayers_{"Default"};
    std::vector<std::string> warnedLayers_;
    Ref<RenderTexture> active_;
    std::vector<PoolEntry> pool_;
    std::unordered_map<uint64_t, unsigned long long> writes_;
    std::vector<Ref<Asset>> runtimeAssets_;
    long long frame_ = 0;
    std::vector<std::unique_ptr<Geometry>> frameGeometry_;  ///< reused from frame to frame
    size_t frameGeometryUsed_ = 0;
    friend class RenderTexture;
};

/// Installs rendering into an engine (null backend when none is given):
/// the render world service and its render-phase hooks.
RenderWorld* InstallRender(Engine& engine, std::shared_ptr<RenderBackend> backend = nullptr);

/// Registers the component types and the asset loaders (.png, "material", "shader", "atlas", .ttf).
void RegisterRenderTypes();
void RegisterRenderAssetLoaders();
/// Puts the built-in meshes under "builtin/cube"... in the resource cache (after the root is set).
void AddBuiltinMeshes();

}  // namespace engine
