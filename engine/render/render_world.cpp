/*
 * Turns the enabled cameras, renderers and lights into sorted draw lists and hands them to a
 * backend, one camera after another. Components enter through the Add and Remove calls, which fill
 * id-indexed lists. RenderFrame advances the frame, simulates time-driven renderers, then sends
 * each active camera through RenderCamera, which picks a target, clears it, gathers lights and
 * draws, and runs the image effects. Pooled targets and per-frame geometry are shared by those
 * steps, so RenderFrame has to run before FinishFrame, which ends the backend frame and drops idle
 * pool entries. InstallRender sets up that order with hooks.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <exception>
#include <typeindex>

#include "engine/core/debug_draw.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_interpolation.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/renderer.h"

namespace engine {

// Returns the camera that was current before, which RenderCamera puts back when it is done.
Camera* SetCurrentCamera(Camera* c);  // camera.cpp

namespace {

// While a render world is being torn down no one may look it (or any other
// service) up: the engine's service table is itself being cleared.
bool g_tearingDown = false;

// Null gives 0. The write counters rely on this: the screen is a null target, so its draws are
// counted under key 0.
uint64_t Key(const Object* o) {
    return o ? o->id().key() : 0;
}

// Assets made before any render world exists stay for the process.
std::vector<Ref<Asset>>& OrphanAssets() {
    // Built on the first call, so an asset made during static initialisation finds the list ready.
    static std::vector<Ref<Asset>> v;
    return v;
}

// Registration lists keep the order of enabling. Adding and removing look
// the entry up by object id (a level load enables and disables thousands of
// renderers: a scan of the list for each made loads quadratic); a removed
// entry leaves a hole that the next listing closes.
// Closing the holes moves only the entries behind the first one, and only
// their places in the index change.
template <class T>
void LiveInto(RenderWorld::Registry<T>& reg, std::vector<T*>& out) {
    out.clear();
    out.reserve(reg.list.size());
    // Two cursors: i reads, w is the next place to fill. With [A, hole, C, D], A stays at 0, C
    // moves to 1 and D to 2, the index is rewritten for C and D only, and the list is cut to 3.
    size_t w = 0;
    for (size_t i = 0; i < reg.list.size(); ++i) {
        T* p = reg.list[i].get();
        if (!p) continue;
        if (w != i) {
            reg.list[w] = reg.list[i];
            reg.index[Key(p)] = w;
        }
        ++w;
        out.push_back(p);
    }
    reg.list.resize(w);
}

// Returns a separate vector of pointers, so a caller can loop over it while callbacks enable or
// disable objects and so change the registry. Objects that enter during such a loop are not in the
// copy.
template <class T>
std::vector<T*> Live(RenderWorld::Registry<T>& reg) {
    std::vector<T*> out;
    LiveInto(reg, out);
    return out;
}

template <class T>
void AddUnique(RenderWorld::Registry<T>& reg, T* x) {
    if (!x) return;
    // The place offered to the index is the current list size, which is where the entry lands when
    // it is appended below. Emplace leaves an existing key alone, so adding the same object twice
    // returns early and keeps its first place in the order.
    auto [it, added] = reg.index.emplace(Key(x), reg.list.size());
    if (!added) {
        if (reg.list[it->second].get() == x) return;
        it->second = reg.list.size();  // the id's old holder is gone
    }
    reg.list.emplace_back(x);
}

template <class T>
void RemoveOne(RenderWorld::Registry<T>& reg, T* x) {
    if (!x) return;
    auto it = reg.index.find(Key(x));
    if (it == reg.index.end()) return;
    // The slot is emptied rather than erased, because erasing would shift the later entries and
    // make their places in the index wrong. Removing an object that is not listed does nothing, so
    // callers need not check first.
    reg.list[it->second] = Ref<T>();
    reg.index.erase(it);
}

// True unless all eight corners lie outside one clip plane.
bool InFrustum(const Matrix4x4& viewProj, const Bounds& b) {
    // The test is made in clip space without dividing by w, so corners behind the camera need no
    // special case. It errs towards visible: a box with five corners past the left plane and three
    // past the top one is kept, although none of it may be on screen.
    Vector3 mn = b.min(), mx = b.max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the min or max side per axis: i = 5 (binary 101) takes
        // max x, min y and max z.
        Vector3 c((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        Vector4 p = viewProj * Vector4(c, 1.0f);
        if (p.x < -p.w) ++outside[0];
        if (p.x > p.w) ++outside[1];
        if (p.y < -p.w) ++outside[2];
        if (p.y > p.w) ++outside[3];
        if (p.z < -p.w) ++outside[4];
        if (p.z > p.w) ++outside[5];
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

// The lights whose range reaches a renderer's bounds, nearest first (by the distance from the light
// to the box), given to its mesh draws: each draw is lit by what is near it, wherever the camera is.
void AssignPointLights(const std::vector<PointLightState>& lights, const Bounds& b, std::vector<DrawItem>& items,
                       size_t first) {
    struct Reach {
        float d2;
        uint8_t index;
    };
    // Sized for the camera's limit, which is why the loop below stops at kMaxCameraPointLights
    // even when given a longer list.
    Reach reach[kMaxCameraPointLights];
    int n = 0;
    const Vector3 mn = b.min(), mx = b.max();
    for (size_t i = 0; i < lights.size() && i < static_cast<size_t>(kMaxCameraPointLights); ++i) {
        const PointLightState& l = lights[i];
        // Clamping the light's position to the box gives the box's closest point, or the light
        // itself when it is inside (distance 0). A light at x = 5 beside a box ending at x = 2,
        // level with it on the other axes, has d2 = 9: a range of 4 reaches it, a range of 3 does
        // not, since touching exactly is left out.
        const Vector3 near(std::clamp(l.position.x, mn.x, mx.x), std::clamp(l.position.y, mn.y, mx.y),
                           std::clamp(l.position.z, mn.z, mx.z));
        const float d2 = (near - l.position).sqrMagnitude();
        if (d2 >= l.range * l.range) continue;
        // What is stored is the light's position in `lights`, not the light. The draw items are
        // only meaningful together with that same list in the same order.
        reach[n++] = {d2, static_cast<uint8_t>(i)};
    }
    if (n == 0) return;
    std::stable_sort(reach, reach + n, [](const Reach& x, const Reach& y) { return x.d2 < y.d2; });
    // Cut only after sorting, so that the lights dropped are the farthest ones.
    n = std::min(n, kMaxPointLights);
    for (size_t i = first; i < items.size(); ++i) {
        DrawItem& it = items[i];
        if (!it.mesh || it.geometry) continue;
        it.pointLightCount = static_cast<uint8_t>(n);
        for (int k = 0; k < n; ++k)
            it.pointLights[k] = reach[k].index;
    }
}

// Tells the camera object's built-in parts from the components that may post-process. The casts
// also match derived classes.
bool IsDrawingComponent(const Component* c) {
    return dynamic_cast<const Transform*>(c) || dynamic_cast<const Camera*>(c) ||
           dynamic_cast<const Renderer*>(c) || dynamic_cast<const Light*>(c);
}

}  // namespace

// A null backend is replaced by the null one, so backend_ can be dereferenced everywhere without a
// check.
RenderWorld::RenderWorld(std::shared_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_shared<NullRenderBackend>()) {}

RenderWorld::~RenderWorld() {
    // Set before anything is freed, so Current() returns null to whatever the destructors below
    // call. Cleared at the end, because the flag is shared by the whole process and a later render
    // world needs Current() to work.
    g_tearingDown = true;
    pool_.clear();
    for (auto& a : runtimeAssets_)
        if (Asset* p = a.get()) delete p;  // NOLINT: owned here unless destroyed first (then the Ref is null)
    runtimeAssets_.clear();
    g_tearingDown = false;
}

RenderWorld* RenderWorld::Current() {
    if (g_tearingDown) return nullptr;
    Engine* e = Engine::Current();
    return e ? e->GetService<RenderWorld>() : nullptr;
}

NullRenderBackend* RenderWorld::nullBackend() const {
    return dynamic_cast<NullRenderBackend*>(backend_.get());
}

void RenderWorld::KeepAsset(std::unique_ptr<Asset> asset) {
    RenderWorld* w = Current();
    // Ownership passes from the unique_ptr to a plain Ref here. From now on the asset is freed by
    // the render world's destructor, or earlier by whoever destroys it, in which case the Ref
    // reads null and is skipped there.
    Ref<Asset> ref(asset.release());
    if (w) {
        w->runtimeAssets_.push_back(ref);
    } else {
        OrphanAssets().push_back(ref);
    }
}

void RenderWorld::AddCamera(Camera* c) {
    AddUnique(cameras_, c);
}
void RenderWorld::RemoveCamera(Camera* c) {
    RemoveOne(cameras_, c);
}
std::vector<Camera*> RenderWorld::cameras() {
    return Live(cameras_);
}
void RenderWorld::AddRenderer(Renderer* r) {
    AddUnique(renderers_, r);
    // A renderer with time-driven state is listed twice: once for drawing and once for Simulate.
    // RenderFrame may later take it off the second list, and enabling it again puts it back if
    // simulates() holds.
    if (r && r->simulates()) AddUnique(simulators_, r);
}
void RenderWorld::RemoveRenderer(Renderer* r) {
    RemoveOne(renderers_, r);
    RemoveOne(simulators_, r);
}
std::vector<Renderer*> RenderWorld::renderers() {
    return Live(renderers_);
}
void RenderWorld::AddLight(Light* l) {
    AddUnique(lights_, l);
}
void RenderWorld::RemoveLight(Light* l) {
    RemoveOne(lights_, l);
}
void RenderWorld::AddLighting(SceneLighting* l) {
    // Removing first moves an already listed entry to the end. AddUnique alone would leave it in
    // its old place, and lighting() takes the last one as the one in force.
    RemoveOne(lightings_, l);
    AddUnique(lightings_, l);
}
void RenderWorld::RemoveLighting(SceneLighting* l) {
    RemoveOne(lightings_, l);
}
SceneLighting* RenderWorld::lighting() {
    const std::vector<SceneLighting*> all = Live(lightings_);
    return all.empty() ? nullptr : all.back();
}
void RenderWorld::AddInterpolator(RenderInterpolation* ri) {
    AddUnique(interpolators_, ri);
}
void RenderWorld::RemoveInterpolator(RenderInterpolation* ri) {
    RemoveOne(interpolators_, ri);
}
std::vector<RenderInterpolation*> RenderWorld::interpolators() {
    return Live(interpolators_);
}
void RenderWorld::CaptureInterpolationSteps() {
    // Spares scenes without interpolated objects the listing in every physics step.
    if (interpolators_.list.empty()) return;
    for (RenderInterpolation* ri : interpolators())
        if (ri->isActiveAndEnabled()) ri->CaptureStep();
}

void RenderWorld::SetSortingLayers(std::vector<std::string> names) {
    // SortingLayerOrder falls back to "Default" by calling itself, so the name has to be in the
    // list: without it that call would never end. When missing it goes first, and draws behind all
    // the named layers.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    sortingLayers_ = std::move(names);
}

int RenderWorld::SortingLayerOrder(const std::string& layerName) {
    for (size_t i = 0; i < sortingLayers_.size(); ++i)
        if (sortingLayers_[i] == layerName) return static_cast<int>(i);
    // Each unknown name is remembered, so a renderer with a misspelt layer logs one line and not
    // one per frame.
    if (std::find(warnedLayers_.begin(), warnedLayers_.end(), layerName) == warnedLayers_.end()) {
        warnedLayers_.push_back(layerName);
        log::Warn("render: unknown sorting layer \"{}\" draws as \"Default\"", layerName);
    }
    return SortingLayerOrder("Default");
}

// ------------------------------------------------------------------ targets

RenderTexture* RenderWorld::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    // Sizes below 1 are raised to 1, before the search, so that the pool is matched on the size
    // really created.
    width = std::max(1, width);
    height = std::max(1, height);
    // Reuse needs an exact match of size, format and depth. The contents are whatever the last
    // user left, so the taker has to clear or fully overwrite them.
    for (auto& e : pool_) {
        if (!e.inUse && e.rt->width() == width && e.rt->height() == height && e.rt->format() == format &&
            e.rt->depth() == depth) {
            e.inUse = true;
            e.lastUsed = frame_;
            return e.rt.get();
        }
    }
    PoolEntry e;
    e.rt = std::make_unique<RenderTexture>(width, height, depth, format);
    e.rt->name = "TempBuffer";
    e.rt->Create();
    e.inUse = true;
    e.lastUsed = frame_;
    pool_.push_back(std::move(e));
    // The texture is held by a unique_ptr, so this pointer stays valid when pool_ grows or moves
    // its entries. It has to go back through ReleaseTemporary: an entry still in use is never
    // dropped by FinishFrame.
    return pool_.back().rt.get();
}

void RenderWorld::ReleaseTemporary(RenderTexture* rt) {
    if (!rt) return;
    for (auto& e : pool_) {
        if (e.rt.get() == rt) {
            // Nothing is freed here. The texture may be handed out again by the very next
            // GetTemporary, so the caller must not use it after this.
            e.inUse = false;
            e.lastUsed = frame_;
            return;
        }
    }
    log::Error("RenderTexture.ReleaseTemporary: '{}' did not come from GetTemporary", rt->name);
}

void RenderWorld::NoteWrite(RenderTexture* target) {
    ++writes_[Key(target)];
}

unsigned long long RenderWorld::writes(RenderTexture* target) const {
    auto it = writes_.find(Key(target));
    return it == writes_.end() ? 0 : it->second;
}

// ------------------------------------------------------------------ frame

std::vector<DrawItem> RenderWorld::CollectDrawList(Camera* cam) {
    return CollectDrawList(cam, {});
}

std::vector<DrawItem> RenderWorld::CollectDrawList(Camera* cam, const std::vector<PointLightState>& lights) {
    std::vector<DrawItem> items;
    // Culling uses the camera's matrices, while the sort distances below use its render pose, so
    // that a camera on an interpolated object is measured from where it is drawn.
    const Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    const RenderPose camPose = RenderPoseOf(cam->transform());
    const Vector3 camPos = camPose.position;
    const Vector3 camFwd = camPose.rotation * Vector3::forward();
    // Objects drawn between their last two physics steps (none: nothing to look up).
    const RenderCorrections corrections = RenderCorrections::Current();
    for (Renderer* r : renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        int layer = r->gameObject()->layer;
        // The range check comes before the shift, since shifting by a negative count or by 32 and
        // more is undefined.
        if (layer < 0 || layer > 31 || (cam->cullingMask & (1 << layer)) == 0) continue;
        const RenderCorrections::Entry* corr =
            corrections.empty() || r->drawsInWorldSpace() ? nullptr : corrections.For(r->transform());
        Bounds b = r->bounds();
        // The bounds move with the correction before culling, lighting and distance are worked
        // out, so all three match the place the object is drawn at and not its simulated one.
        if (corr) b = b.Transformed(corr->matrix);
        if (!InFrustum(viewProj, b)) continue;
        size_t first = items.size();
        if (!r->BuildDraws(items)) {
            // Drops whatever a refused BuildDraws had already appended, so no half-built items
            // reach the backend.
            items.resize(first);
            continue;
        }
        if (corr)
            for (size_t i = first; i < items.size(); ++i)
                items[i].localToWorld = corr->matrix * items[i].localToWorld;
        // Only meshes cast (sprites, text, lines and particles are drawn for the frame and stay flat).
        const bool casts = r->shadowCastingMode != 0;
        for (size_t i = first; i < items.size(); ++i) {
            items[i].castShadows = casts && items[i].mesh && !items[i].geometry;
            items[i].receiveShadows = r->receiveShadows;
        }
        if (!lights.empty()) AssignPointLights(lights, b, items, first);
        r->MarkVisible(frame_);
        int layerOrder = SortingLayerOrder(r->sortingLayerName);
        // An orthographic view measures depth along its forward axis, as sideways offset does not
        // change what covers what there. All items of one renderer share this value, so the stable
        // sort keeps them in the order BuildDraws made them when their other keys are equal.
        float dist =
            cam->orthographic ? Vector3::Dot(b.center - camPos, camFwd) : (b.center - camPos).magnitude();
        for (size_t i = first; i < items.size(); ++i) {
            items[i].sortingLayer = layerOrder;
            items[i].sortingOrder = r->sortingOrder;
            items[i].distance = dist;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // Queues up to GeometryLast count as opaque and all come before the transparent ones.
        // Sorting layer and order are ignored for opaque items, while for transparent ones they
        // outrank the queue: layer 1 in a lower queue still draws after layer 0 in a higher one.
        bool ta = a.queue > RenderQueue::GeometryLast, tb = b.queue > RenderQueue::GeometryLast;
        if (ta != tb) return !ta;
        if (!ta) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.distance < b.distance;  // opaque: front to back
        }
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;  // transparent: back to front
    });
    return items;
}

std::vector<PointLightState> RenderWorld::PointLightsSeenBy(Camera* cam) {
    std::vector<PointLightState> out;
    const Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    const Vector3 eye = RenderPoseOf(cam->transform()).position;
    // Walks the raw list instead of a Live copy, so removed lights show up as null and have to be
    // skipped.
    for (const auto& ref : lights_.list) {
        Light* l = ref.get();
        if (!l || l->type != LightType::Point || !l->isActiveAndEnabled() || l->range <= 0.0f ||
            l->intensity <= 0.0f)
            continue;
        const Vector3 at = RenderPoseOf(l->transform()).position;
        // The light is tested as a box with sides of twice its range: a range of 5 gives a box 10
        // wide. A light outside the view is therefore kept when its reach may enter it.
        if (!InFrustum(viewProj, Bounds(at, Vector3::one() * (2.0f * l->range)))) continue;
        out.push_back({at, l->color * l->intensity, l->range, l->intensity});
    }
    std::stable_sort(out.begin(), out.end(), [&](const PointLightState& a, const PointLightState& b) {
        return (a.position - eye).sqrMagnitude() < (b.position - eye).sqrMagnitude();
    });
    // Done after the sort, so the nearest lights survive. The limit also keeps every index within
    // the array and range check of AssignPointLights.
    if (out.size() > static_cast<size_t>(kMaxCameraPointLights)) out.resize(static_cast<size_t>(kMaxCameraPointLights));
    return out;
}

void RenderWorld::RenderCamera(Camera* cam) {
    if (!cam) return;
    // The current camera and active target are saved so that a camera rendered from inside another
    // one's callbacks leaves the outer render as it found it. Both are restored on the last lines.
    Camera* prevCam = SetCurrentCamera(cam);
    RenderTexture* prevActive = activeTarget();
    RenderTexture* finalTarget = cam->targetTexture.get();
    const int tw = finalTarget ? finalTarget->width() : screenWidth;
    const int th = finalTarget ? finalTarget->height() : screenHeight;

    // Components that may post-process: everything on the camera's object that is not a drawing part.
    // Types seen to keep the base OnRenderImage never draw and are left out.
    std::vector<Ref<Component>> effects;
    if (SceneObject* go = cam->gameObject())
        for (const auto& c : go->components()) {
            Component* comp = c.get();
            if (comp->enabled() && !comp->state().destroyed && !IsDrawingComponent(comp) &&
                std::find(plainImageTypes_.begin(), plainImageTypes_.end(), std::type_index(typeid(*comp))) ==
                    plainImageTypes_.end())
                effects.emplace_back(comp);
        }

    RenderTexture* drawTarget = finalTarget;
    // With effects the scene goes to a pooled texture first, since an effect has to read the image
    // while writing another. It gets depth because meshes are drawn into it; the textures between
    // effects ask for none.
    if (!effects.empty()) drawTarget = GetTemporary(tw, th, 24, RenderTextureFormat::Default);
    SetActiveTarget(drawTarget);

    Rect pr = cam->pixelRect();
    RectInt area{Mathf::RoundToInt(pr.x), Mathf::RoundToInt(pr.y), Mathf::RoundToInt(pr.width),
                 Mathf::RoundToInt(pr.height)};
    if (drawTarget != finalTarget) area = {0, 0, tw, th};
    switch (cam->clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            backend_->Clear(drawTarget, area, true, true, cam->backgroundColor);
            NoteWrite(drawTarget);
            break;
        case CameraClearFlags::Depth:
            backend_->Clear(drawTarget, area, false, true, cam->backgroundColor);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    CameraState st;
    st.camera = cam;
    st.name = cam->name();
    st.view = cam->worldToCameraMatrix();
    st.projection = cam->projectionMatrix();
    st.pixelRect = area;
    st.position = RenderPoseOf(cam->transform()).position;
    st.orthographic = cam->orthographic;
    st.ambient = ambientLight;
    if (SceneLighting* place = lighting()) {
        if (place->fog && !place->fogActive()) place->WarnUnusableFog();
        st.ambient = place->ambient();
        st.ambientIntensity = std::max(0.0f, place->ambientIntensity);
        st.fog = place->fogActive();
        st.fogColor = place->fogColor;
        st.fogStart = place->fogStart;
        st.fogEnd = place->fogEnd;
    }
    // The strongest directional light wins. As the test is strict and starts at 0, a light of
    // intensity 0 is never taken and the first of equals stays: intensities 0.8, 1.2, 1.2 pick the
    // second.
    float strongest = 0.0f;
    for (const auto& ref : lights_.list) {
        Light* l = ref.get();
        if (!l || l->type != LightType::Directional || !l->isActiveAndEnabled()) continue;
        if (l->intensity <= strongest) continue;
        strongest = l->intensity;
        st.lightDirection = l->transform()->rotation() * Vector3::forward();
        st.lightColor = l->color * l->intensity;
        st.lightIntensity = l->intensity;
        st.shadows = l->shadows != LightShadows::None && l->shadowStrength > 0.0f;
        st.shadowStrength = Mathf::Clamp01(l->shadowStrength);
    }
    // Has to come before the draw list: its items refer to these lights by position, and the
    // backend gets both together in the camera state and the list.
    st.pointLights = PointLightsSeenBy(cam);
    std::vector<DrawItem> drawList = CollectDrawList(cam, st.pointLights);
    // The debug overlay goes on the screen's cameras, over what they see.
    if (DebugDraw::enabled() && !finalTarget) AppendDebugDraws(drawList, st.position);
    backend_->Draw(drawTarget, st, drawList);
    NoteWrite(drawTarget);

    if (!effects.empty()) {
        // Each effect reads the image so far and draws the next; a component
        // that draws nothing passes the image on unchanged.
        RenderTexture* src = drawTarget;
        for (auto& ref : effects) {
            Component* c = ref.get();
            if (!c || !c->enabled()) continue;
            RenderTexture* dst = GetTemporary(tw, th, 0, RenderTextureFormat::Default);
            // Pooled textures keep their count from earlier uses, so only a change during the call
            // shows that the effect drew.
            unsigned long long before = writes(dst);
            const unsigned long long baseCalls = Component::BaseRenderImageCalls();
            Guarded(c, "OnRenderImage", [&] { c->OnRenderImage(src, dst); });
            // A rise in the counter means the base OnRenderImage was reached. The type is then
            // remembered, and later camera renders leave it out; if no other effect remains, they
            // need no temporary target at all.
            if (Component::BaseRenderImageCalls() != baseCalls) plainImageTypes_.emplace_back(typeid(*c));
            if (writes(dst) != before) {
                // Only two textures are held at a time. With effects A and B, A reads the scene
                // and writes T1, the scene texture is released, and B may then get a free match
                // from the pool. An effect that did not draw gives its own texture back and src
                // stays.
                ReleaseTemporary(src);
                src = dst;
            } else {
                ReleaseTemporary(dst);
            }
        }
        // Needed even when no effect drew, since the scene itself is still in the pooled texture.
        backend_->Blit(src, finalTarget, nullptr, -1);
        NoteWrite(finalTarget);
        ReleaseTemporary(src);
    }

    SetActiveTarget(finalTarget);
    if (SceneObject* go = cam->gameObject()) {
        // Copied as Refs because OnPostRender may add, remove or destroy components: the loop then
        // neither walks a changing list nor calls a component that is gone.
        std::vector<Ref<Component>> all;
        for (const auto& c : go->components())
            all.emplace_back(c.get());
        for (auto& ref : all)
            if (Component* c = ref.get(); c && c->enabled() && !c->state().destroyed)
                Guarded(c, "OnPostRender", [&] { c->OnPostRender(); });
    }
    SetActiveTarget(prevActive);
    SetCurrentCamera(prevCam);
}

void RenderWorld::AppendDebugDraws(std::vector<DrawItem>& items, Vector3 viewer) {
    const std::vector<DebugLine>& lines = DebugDraw::Lines();
    const std::vector<DebugShape>& shapes = DebugDraw::Shapes();
    if (lines.empty() && shapes.empty()) return;
    // Made on first use and shared by every debug item afterwards. If the shader is not found the
    // overlay is left out and looked up again at the next draw.
    if (!debugMaterial_) {
        Shader* shader = Shader::Find("Unlit/Color");
        if (!shader) return;
        debugMaterial_ = OwnRuntimeAsset(std::make_unique<Material>(shader));
    }
    Material* mat = debugMaterial_.get();
    for (const DebugShape& sh : shapes) {
        DrawItem d;
        d.mesh = Mesh::Primitive(sh.kind == DebugShape::Kind::Sphere ? PrimitiveType::Sphere : PrimitiveType::Cube);
        d.material = mat;
        d.color = sh.color;
        d.localToWorld = Matrix4x4::TRS(sh.center, Quaternion::identity(), sh.size);
        d.queue = RenderQueue::Overlay;
        items.push_back(d);
    }
    if (lines.empty()) return;
    // Each line a thin quad turned towards the viewer, all in one draw.
    Geometry& g = FrameGeometry();
    for (const DebugLine& l : lines) {
        Vector3 along = l.end - l.start;
        // Perpendicular to both the line and the direction to the viewer, which turns the quad's
        // flat side to the camera. It is almost zero for a line of no length or one pointing
        // straight at the viewer; those are skipped, as they could not be normalized.
        Vector3 side = Vector3::Cross(along, viewer - l.start);
        if (side.sqrMagnitude() < 1e-12f) continue;
        // The width grows with distance so that lines look equally thick: at distance 10 the half
        // width is 0.022. Nearer than 1 it stays at 0.0022.
        const float halfWidth = 0.0022f * std::max(1.0f, (viewer - l.start).magnitude());
        side = side.normalized() * halfWidth;
        // Indices are relative to this line's first vertex, since all lines share one geometry:
        // the second quad uses 4 to 7. The corners run around the quad, so 0,1,2 and 0,2,3 cover
        // it.
        const int base = static_cast<int>(g.vertices.size());
        for (Vector3 p : {l.start - side, l.start + side, l.end + side, l.end - side}) {
            g.vertices.push_back(p);
            g.uv.emplace_back(0.0f, 0.0f);
            g.colors.push_back(l.color);
        }
        for (int k : {0, 1, 2, 0, 2, 3})
            g.indices.push_back(base + k);
    }
    if (g.empty()) return;
    DrawItem d;
    d.geometry = &g;
    d.material = mat;
    d.localToWorld = Matrix4x4::identity();
    d.queue = RenderQueue::Overlay;
    items.push_back(d);
}

Geometry& RenderWorld::FrameGeometry() {
    // Each Geometry is allocated on its own, so growing the vector leaves pointers held by
    // DrawItems valid. Slots are handed out again once RenderFrame resets the counter, so no item
    // may keep its pointer beyond that.
    if (frameGeometryUsed_ == frameGeometry_.size()) frameGeometry_.push_back(std::make_unique<Geometry>());
    Geometry& g = *frameGeometry_[frameGeometryUsed_++];
    g.Clear();
    return g;
}

void RenderWorld::RenderFrame() {
    ++frame_;
    frameGeometryUsed_ = 0;
    backend_->BeginFrame(screenWidth, screenHeight);
    // Only renderers with time-driven state are simulated: the others left
    // the list the first time their do-nothing Simulate ran.
    const float dt = Time::deltaTime();
    LiveInto(simulators_, simulating_);
    for (Renderer* r : simulating_) {
        if (!r->isActiveAndEnabled()) continue;
        // Taken before Simulate, because the renderer may be destroyed by it and could then no
        // longer be asked. Resolving the id afterwards tells whether it is still there.
        const ObjectId id = r->id();
        r->Simulate(dt);
        if (ObjectRegistry::Resolve(id) == r && !r->simulates()) RemoveOne(simulators_, r);
    }
    if (!drawCameras) return;

    std::vector<Camera*> cams = cameras();
    // Lower depth draws first, so higher ones end up on top; equal depths keep the order of
    // enabling.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Without a camera nothing else would clear the screen, and the previous image could stay.
    if (cams.empty()) backend_->Clear(nullptr, {0, 0, screenWidth, screenHeight}, true, true, Color::black());
    for (Camera* c : cams) {
        Ref<Camera> keep(c);
        if (keep && c->isActiveAndEnabled()) RenderCamera(c);
    }
}

void RenderWorld::FinishFrame() {
    backend_->EndFrame();
    // A texture last used in frame 100 is kept through frame 115 and freed in frame 116. The delay
    // lets targets that are wanted every frame be reused instead of created again.
    std::erase_if(pool_, [&](const PoolEntry& e) { return !e.inUse && frame_ - e.lastUsed > 15; });
}

RenderWorld* InstallRender(Engine& engine, std::shared_ptr<RenderBackend> backend) {
    RegisterRenderTypes();
    AddBuiltinMeshes();
    RenderWorld* w = engine.SetService(std::make_shared<RenderWorld>(std::move(backend)));
    Engine* e = &engine;
    // The hooks hold the engine and look the service up at each run, so they follow a replaced
    // render world and do nothing once it is gone.
    engine.AddHook(
        Phase::Render,
        [e] {
            if (auto* rw = e->GetService<RenderWorld>()) rw->RenderFrame();
        },
        0);
    // The gap between order 0 and 1000 leaves room in the same phase for overlays, which have to
    // draw before the backend ends the frame.
    engine.AddHook(
        Phase::Render,
        [e] {
            if (auto* rw = e->GetService<RenderWorld>()) rw->FinishFrame();
        },
        1000);
    // Last in each step, after the contact calls (which may still move things).
    engine.AddHook(
        Phase::PhysicsContacts,
        [e] {
            if (auto* rw = e->GetService<RenderWorld>()) rw->CaptureInterpolationSteps();
        },
        1000);
    return w;
}

}  // namespace engine
