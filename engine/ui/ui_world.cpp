/*
 * Runs the UI's part of a frame: it lays out the root canvases, turns mouse or touch input into
 * pointer events, and hands the visible graphics to the render backend. Hit testing and drawing
 * share one collected list of graphics in draw order; drawing reads it forwards and raycasting
 * backwards, so what is painted last is hit first. Canvases and event systems are tracked in lists
 * of references, and each pointer's state is kept between frames to detect hovers, clicks and
 * drags. InstallUi creates the service and hooks the pointer pass and the drawing into the
 * engine's phases.
 */
#include "engine/ui/ui_world.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/font_cache.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_clip.h"

namespace engine {

namespace {

// True while ~UiWorld releases its built-in event system. Current() then returns null, so code
// reached from that release can't call into a world that is being destroyed.
bool g_uiTearingDown = false;

// Which of the walk's three types a component is, found with one look-up of
// its dynamic type instead of three casts (each answer is dynamic_cast's,
// kept per type as detail::ComponentCast keeps it).
struct UiKinds {
    Canvas* canvas;
    RectMask2D* mask;
    Graphic* graphic;
};

// Finds the three casts by adding a stored byte offset to the component's address. The offsets
// depend only on the dynamic type, so dynamic_cast runs just when a type isn't in the cache. c
// must not be null, because its dynamic type is read.
UiKinds KindsOf(Component* c) {
    // Zero is a valid offset (the base may lie at the object's start), so "not of this kind" needs
    // a value no real offset takes.
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    struct Slot {
        const std::type_info* type;
        std::ptrdiff_t canvas, mask, graphic;
    };
    constexpr unsigned kBits = 7;
    // One table per thread, so look-ups need no lock.
    thread_local Slot slots[1u << kBits][2] = {};  // two ways per set, as in ComponentCast
    const std::type_info* type = &typeid(*c);
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type) >> 3);
    // The top 7 bits of the 64-bit product choose one of the 128 sets.
    Slot* set = slots[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    char* base = reinterpret_cast<char*>(c);
    if (set[0].type != type) {
        // The front slot holds the type used last in this set. A hit in the second slot swaps the
        // two; a miss pushes the front one back and drops the older, so two types that alternate
        // in one set both stay cached.
        if (set[1].type == type) {
            std::swap(set[0], set[1]);
        } else {
            auto offset = [base](void* p) { return p ? static_cast<char*>(p) - base : kNone; };
            set[1] = set[0];
            set[0] = {type, offset(dynamic_cast<Canvas*>(c)), offset(dynamic_cast<RectMask2D*>(c)),
                      offset(dynamic_cast<Graphic*>(c))};
        }
    }
    const Slot& s = set[0];
    return {s.canvas == kNone ? nullptr : reinterpret_cast<Canvas*>(base + s.canvas),
            s.mask == kNone ? nullptr : reinterpret_cast<RectMask2D*>(base + s.mask),
            s.graphic == kNone ? nullptr : reinterpret_cast<Graphic*>(base + s.graphic)};
}

// Rectangles that don't overlap give a size of zero, not a negative one: 0 to 10 with 20 to 30
// leads to x0 = 20, x1 = 10 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = Mathf::Max(a.xMin(), b.xMin()), y0 = Mathf::Max(a.yMin(), b.yMin());
    float x1 = Mathf::Min(a.xMax(), b.xMax()), y1 = Mathf::Min(a.yMax(), b.yMax());
    return {x0, y0, Mathf::Max(0.0f, x1 - x0), Mathf::Max(0.0f, y1 - y0)};
}

}  // namespace

UiWorld::UiWorld() {
    // The built-in event system lives on an object in no scene: it takes no lifecycle calls.
    builtinHolder_ = SceneObject::CreateDetached("EventSystem (built-in)");
    builtinHolder_->AddComponent<EventSystem>();
}

UiWorld::~UiWorld() {
    g_uiTearingDown = true;
    builtinHolder_.reset();
    g_uiTearingDown = false;
}

UiWorld* UiWorld::Current() {
    if (g_uiTearingDown) return nullptr;
    Engine* e = Engine::Current();
    return e ? e->GetService<UiWorld>() : nullptr;
}

void UiWorld::AddCanvas(Canvas* c) {
    // Adding a canvas twice has no effect, so it can't be laid out or drawn twice.
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
}

void UiWorld::RemoveCanvas(Canvas* c) {
    // References whose canvas is gone are dropped on the same pass.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

void UiWorld::AddEventSystem(EventSystem* e) {
    for (auto& r : systems_)
        if (r.get() == e) return;
    systems_.emplace_back(e);
}

void UiWorld::RemoveEventSystem(EventSystem* e) {
    std::erase_if(systems_, [e](const Ref<EventSystem>& r) { return !r || r.get() == e; });
}

EventSystem* UiWorld::eventSystem() {
    // The first active one in order of registration wins; the built-in one answers only when there
    // is none.
    for (auto& r : systems_)
        if (EventSystem* e = r.get(); e && e->isActiveAndEnabled()) return e;
    return builtinHolder_ ? builtinHolder_->GetComponent<EventSystem>() : nullptr;
}

std::vector<Canvas*> UiWorld::rootCanvases() {
    std::vector<Canvas*> out;
    RootCanvasesInto(out);
    return out;
}

void UiWorld::RootCanvasesInto(std::vector<Canvas*>& out) {
    out.clear();
    // Dead references go first, so the loop below can use r.get() without a null check.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace)
            out.push_back(c);
    }
    // Compares the sorting order alone; the stable sort leaves canvases of equal order as they
    // were registered.
    const auto byOrder = [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; };
    if (!std::is_sorted(out.begin(), out.end(), byOrder)) std::stable_sort(out.begin(), out.end(), byOrder);
}

void UiWorld::Layout() {
    // The list's storage is kept between frames (taken out while in use, in
    // case a layout starts another).
    std::vector<Canvas*> roots = std::move(layoutCanvases_);
    RootCanvasesInto(roots);
    // SyncTree starts at each root and reaches the elements below it, so nested canvases need no
    // call of their own.
    for (Canvas* c : roots)
        if (RectTransform* rt = c->rectTransform()) rt->SyncTree();
    layoutCanvases_ = std::move(roots);
}

std::vector<UiWorld::GraphicEntry> UiWorld::CollectGraphics() {
    std::vector<GraphicEntry> out;
    CollectGraphicsInto(out);
    return out;
}

void UiWorld::CollectGraphicsInto(std::vector<GraphicEntry>& out) {
    // Runs for every pointer every frame: one pass over each object's
    // components finds its canvas, mask and graphics, and the buffers are kept.
    out.clear();
    int depth = 0;
    // An explicit stack replaces recursion. Each frame carries what a child inherits: the sorting
    // order and the clip rectangle of the masks above it.
    std::vector<CollectFrame>& stack = collectStack_;
    std::vector<Graphic*>& graphics = collectGraphics_;
    std::vector<Canvas*>& roots = collectCanvases_;
    RootCanvasesInto(roots);
    for (Canvas* root : roots) {
        stack.clear();
        stack.push_back({root->gameObject(), root->sortingOrder, false, {}});
        while (!stack.empty()) {
            CollectFrame f = stack.back();
            stack.pop_back();
            SceneObject* o = f.obj;
            // Skipping the object skips its subtree too, since its children are never pushed.
            if (!o || !o->activeInHierarchy()) continue;
            Canvas* c = nullptr;
            RectMask2D* m = nullptr;
            graphics.clear();
            // The first component is the object's transform: never a canvas, mask or graphic.
            const auto& comps = o->components();
            // Only the first canvas and the first mask of an object count, while graphics are
            // gathered until the list ends.
            for (size_t ci = 1; ci < comps.size(); ++ci) {
                Component* comp = comps[ci].get();
                if (comp->state().destroyed) continue;
                const UiKinds k = KindsOf(comp);
                if (!c)
                    if ((c = k.canvas)) continue;
                if (!m)
                    if ((m = k.mask)) continue;
                if (k.graphic) graphics.push_back(k.graphic);
            }
            int order = f.order;
            if (c && c != root) {
                if (!c->enabled()) continue;  // a switched-off canvas hides its elements
                // The new order holds for this object and is passed on to its children; without
                // the override they keep the order from above.
                if (c->overrideSorting) order = c->sortingOrder;
            }
            bool clipped = f.clipped;
            Rect clip = f.clip;
            // A mask clips its own object's graphics as well as everything below it. Nested masks
            // narrow the area: 0 to 100 inside 50 to 150 leaves 50 to 100.
            if (m && m->enabled()) {
                if (auto* rt = detail::ComponentCast<RectTransform>(o->transform())) {
                    Rect r = rt->screenRect();
                    clip = clipped ? Intersect(clip, r) : r;
                    clipped = true;
                }
            }
            for (Graphic* g : graphics) {
                // A disabled graphic uses up no depth, and the object's children are still
                // visited. The depth runs on across all roots instead of starting again for each.
                if (!g->enabled()) continue;
                g->SetDepth(depth);
                out.push_back({g, order, depth, clipped, clip});
                ++depth;
            }
            // Children in order: push in reverse so the first child is visited first.
            const auto& ch = o->children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it)
                stack.push_back({it->get(), order, clipped, clip});
        }
    }
    // Depths rise in walk order: the list is already sorted unless a canvas overrides the order.
    const auto drawOrder = [](const GraphicEntry& a, const GraphicEntry& b) {
        // The sorting order decides first and the depth breaks ties; depths are unique within a
        // pass, so the order is fully determined.
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.depth < b.depth;
    };
    if (!std::is_sorted(out.begin(), out.end(), drawOrder)) std::stable_sort(out.begin(), out.end(), drawOrder);
}

void UiWorld::Raycast(Vector2 p, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<GraphicEntry>& entries = raycastEntries_;
    CollectGraphicsInto(entries);
    // From last drawn to first, which puts the topmost hit at the front of the results, where
    // Process picks it up.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (!CanvasGroup::BlocksRaycastsFor(g->gameObject())) continue;
        RectTransform* rt = g->rectTransform();
        // The plain rectangle tests come before the graphic's own test. For a rotated element this
        // is the box around it, which is larger than the element.
        if (!rt || !rt->screenRect().Contains(p)) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (!g->IsRaycastLocationValid(p)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.sortingOrder = it->sortingOrder;
        r.depth = it->depth;
        r.screenPosition = p;
        out.push_back(r);
    }
}

const UiWorld::Pointer* UiWorld::Lookup(int id) const {
    if (realTouches_) {
        if (id == -1) {
            // The first touch stands for "the pointer".
            for (auto& [k, p] : pointers_)
                if (k >= 0 && p.present) return &p;
            return nullptr;
        }
        auto it = pointers_.find(id);
        return it == pointers_.end() ? nullptr : &it->second;
    }
    // No touches: the mouse is pointer -1 and also touch 0.
    if (id != -1 && id != 0) return nullptr;
    auto it = pointers_.find(-1);
    return it == pointers_.end() ? nullptr : &it->second;
}

bool UiWorld::IsPointerOver(int id) const {
    const Pointer* p = Lookup(id);
    // Reports the result of the pointer's last pass through Process; it casts no new ray.
    return p && p->present && p->over;
}

const PointerEventData* UiWorld::pointer(int id) const {
    const Pointer* p = Lookup(id);
    return p ? &p->data : nullptr;
}

void UiWorld::ProcessPointers() {
    // The frame's start: no layout is under way and no draw holds an atlas page.
    FontCache::Trim();
    // The hit tests below read element positions, so these are brought up to date first.
    Layout();
    Engine* e = Engine::Current();
    InputState* in = e ? e->GetService<InputState>() : nullptr;
    // The list's storage is reused between frames, but it is taken out while event handlers run,
    // so a nested call would start with a list of its own.
    std::vector<PointerInput> inputs = std::move(inputs_);
    inputs.clear();
    if (in) {
        realTouches_ = !in->touches.empty();
        if (realTouches_) {
            for (const Touch& t : in->touches) {
                // An ended touch arrives as not held but released, and is still processed once so
                // that its up, click and end-drag events are sent.
                bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                inputs.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, !ended, ended, 0.0f});
            }
        } else {
            // Only mouse button 0 takes part, and only the mouse scrolls; touches pass a scroll of
            // zero.
            inputs.push_back(
                {-1, in->mousePosition, in->mouseDown[0], in->mouseHeld[0], in->mouseUp[0], in->scrollDelta});
        }
    }
    // Cleared for all and set again for those with input this frame; whatever stays false is
    // absent.
    for (auto& [id, p] : pointers_)
        p.present = false;
    for (const auto& pi : inputs) {
        // An id seen for the first time gets a fresh entry here.
        Pointer& p = pointers_[pi.id];
        p.present = true;
        Process(p, pi);
    }
    // Touches that are gone leave; the mouse stays (it hovers).
    std::erase_if(pointers_, [](const auto& kv) { return !kv.second.present && kv.first >= 0; });
    inputs_ = std::move(inputs);
}

// Handles one pointer for one frame in a fixed order: hit test, hover, scroll, press, drag,
// release. Later steps rely on earlier ones: a press stores the objects that the drag and release
// steps then address.
void UiWorld::Process(Pointer& p, const PointerInput& in) {
    PointerEventData& d = p.data;
    d.pointerId = in.id;
    // A pointer without a previous position has no movement; otherwise a new touch would seem to
    // jump there from the default position.
    d.delta = p.known ? in.position - d.position : Vector2::zero();
    d.position = in.position;
    d.scrollDelta = Vector2(0.0f, in.scroll);
    d.button = PointerEventData::InputButton::Left;
    p.known = true;

    std::vector<RaycastResult> hits;
    Raycast(in.position, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    SceneObject* hit = d.pointerCurrentRaycast.gameObject.get();
    p.over = hit != nullptr;

    // Hover.
    if (d.pointerEnter.get() != hit) {
        // The old object is told before pointerEnter changes, so its handler still finds itself or
        // its child there. The new one is told after the change.
        if (SceneObject* old = GetEventHandler<IPointerExitHandler>(d.pointerEnter.get()))
            ExecuteEvent<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        d.pointerEnter = hit;
        if (SceneObject* now = GetEventHandler<IPointerEnterHandler>(hit))
            ExecuteEvent<IPointerEnterHandler>(now, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }

    if (in.scroll != 0.0f)
        if (SceneObject* s = GetEventHandler<IScrollHandler>(hit))
            ExecuteEvent<IScrollHandler>(s, [&](IScrollHandler& h) { h.OnScroll(d); });

    if (in.pressed) {
        d.eligibleForClick = true;
        d.delta = Vector2::zero();
        d.dragging = false;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // The object that takes the press is the one that handles "down"; if there is none, the
        // one that handles clicks, so an object with only a click handler can still be clicked.
        SceneObject* handler = GetEventHandler<IPointerDownHandler>(hit);
        if (handler) {
            ExecuteEvent<IPointerDownHandler>(handler, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        } else {
            handler = GetEventHandler<IPointerClickHandler>(hit);
        }
        float now = Time::unscaledTime();
        d.clickCount =
            (handler && handler == d.pointerPress.get() && now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
        d.clickTime = now;
        d.pointerPress = handler;
        d.rawPointerPress = hit;
        // Chosen at the press and kept until release, so a drag goes on reaching its handler when
        // the pointer has left it.
        d.pointerDrag = GetEventHandler<IDragHandler>(hit);
    }

    // Drags: begin past the threshold; a drag handled elsewhere cancels the press.
    if ((in.held || in.released) && d.pointerDrag) {
        // Used only when no event system can be found.
        int threshold = 10;
        if (EventSystem* es = eventSystem()) threshold = es->pixelDragThreshold;
        // Measured in a straight line from the press point: from (100, 100) to (106, 108) is a
        // distance of 10, which begins a drag at a threshold of 10.
        if (!d.dragging && (d.position - d.pressPosition).magnitude() >= static_cast<float>(threshold)) {
            ExecuteEvent<IBeginDragHandler>(d.pointerDrag.get(),
                                            [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
            // For example, a button inside a scrolling list: once the list starts to drag, the
            // button gets its "up" and loses the press, so the release sends it no click.
            if (d.pointerPress && d.pointerPress.get() != d.pointerDrag.get()) {
                ExecuteEvent<IPointerUpHandler>(d.pointerPress.get(),
                                                [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.eligibleForClick = false;
                d.pointerPress = nullptr;
                d.rawPointerPress = nullptr;
            }
        }
        // Sent only in frames with movement, including the frame in which the drag began.
        // pointerDrag is checked again because the handlers above may have destroyed the object.
        if (d.dragging && d.delta.sqrMagnitude() > 0.0f && d.pointerDrag)
            ExecuteEvent<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }

    if (in.released) {
        if (SceneObject* pressed = d.pointerPress.get()) {
            ExecuteEvent<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            SceneObject* upHandler = GetEventHandler<IPointerClickHandler>(hit);
            // A click needs the release to find the same handler that took the press. pointerPress
            // is read afresh because OnPointerUp ran in between and the object may be gone.
            if (d.eligibleForClick && d.pointerPress.get() && upHandler == d.pointerPress.get())
                ExecuteEvent<IPointerClickHandler>(upHandler,
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        // The end of a drag is reported after "up" and click, while the drag state is still set;
        // the reset below comes last for that reason.
        if (d.dragging && d.pointerDrag)
            ExecuteEvent<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        d.pointerDrag = nullptr;
        d.dragging = false;
    }
}

void UiWorld::Draw() {
    RenderWorld* rw = RenderWorld::Current();
    if (!rw) return;
    std::vector<DrawItem> items;
    for (const auto& e : CollectGraphics()) {
        Graphic* g = e.graphic;
        // Checked again because code called for earlier graphics in this loop may have switched
        // this one off.
        if (!g->isActiveAndEnabled()) continue;
        // One draw per texture the graphic uses (a text with bold or sized runs uses several atlases).
        const int parts = g->partCount();
        for (int part = 0; part < parts; ++part) {
            // The draw item stores a pointer to this mesh, so it must stay valid and in place
            // until DrawOverlay has run.
            UIMesh& mesh = rw->FrameGeometry();
            g->PopulatePart(part, mesh);
            if (mesh.empty()) continue;
            DrawItem d;
            d.source = Ref<Object>(g);
            d.geometry = &mesh;
            d.material = g->material.get();
            d.texture = g->partTexture(part);
            // The vertices carry the graphic's colour; the draw adds the group's fade.
            d.color = Color(1, 1, 1, CanvasGroup::AlphaFor(g->gameObject()) * g->canvasAlpha);
            // Set before the clipping, which projects the vertices with this same matrix. On an
            // overlay canvas its world x and y are screen pixels.
            if (RectTransform* rt = g->rectTransform()) d.localToWorld = rt->localToWorldMatrix();
            if (e.clipped) {  // under a RectMask2D: only what lies inside its rect is drawn
                ClipToScreenRect(mesh, d.localToWorld, e.clip);
                if (mesh.empty()) continue;
            }
            d.queue = RenderQueue::Overlay;
            // Items are added in draw order and share one queue, so their sequence already matches
            // the order stored here.
            d.sortingOrder = e.sortingOrder;
            items.push_back(d);
        }
    }
    rw->backend().DrawOverlay(nullptr, items);
    rw->NoteWrite(nullptr);
}

// ------------------------------------------------------------------ EventSystem

EventSystem* EventSystem::current() {
    auto* w = UiWorld::Current();
    return w ? w->eventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* w = UiWorld::Current();
    return w && w->IsPointerOver(pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    // Cleared even if there is no UiWorld, so the caller never sees results of an earlier call.
    results.clear();
    if (auto* w = UiWorld::Current()) {
        // May be called at any point of a frame, so the layout is refreshed before the test.
        w->Layout();
        w->Raycast(data.position, results);
    }
}

void EventSystem::OnEnable() {
    if (auto* w = UiWorld::Current()) w->AddEventSystem(this);
}

void EventSystem::OnDisable() {
    // During the teardown of the UiWorld there is no current world, and nothing needs removing.
    if (auto* w = UiWorld::Current()) w->RemoveEventSystem(this);
}

// ------------------------------------------------------------------ install

UiWorld* InstallUi(Engine& engine) {
    // Comes before the UiWorld is made, since its constructor already adds an EventSystem
    // component.
    RegisterUiTypes();
    UiWorld* w = engine.SetService(std::make_shared<UiWorld>());
    Engine* e = &engine;
    // The service is looked up on each run instead of being captured, so the hook does nothing
    // once the UiWorld is no longer there.
    engine.AddHook(Phase::UIEvents, [e] {
        if (auto* u = e->GetService<UiWorld>()) u->ProcessPointers();
    });
    // After the cameras (order 0), before the frame ends (order 1000).
    engine.AddHook(
        Phase::Render,
        [e] {
            if (auto* u = e->GetService<UiWorld>()) {
                // A run that draws no camera (headless, nobody looking) draws no UI either;
                // the pointer pass lays the UI out for its hit tests on its own.
                auto* rw = e->GetService<RenderWorld>();
                // Without a render world the layout still runs, while Draw returns early if it
                // finds none.
                if (!rw || rw->drawCameras) {
                    u->Layout();
                    u->Draw();
                }
            }
        },
        10);
    InstallColliderMouseEvents(engine);
    return w;
}

}  // namespace engine
