#pragma once
// The UI module's state in one engine: enabled canvases, layout, the
// graphics in drawing order, pointer routing (UI events phase) and the UI
// draw (render phase, after the cameras).
#include <map>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {

class Engine;
class Canvas;
class Graphic;
class SceneObject;

class UiWorld {
public:
    UiWorld();
    ~UiWorld();
    UiWorld(const UiWorld&) = delete;
    UiWorld& operator=(const UiWorld&) = delete;

    static UiWorld* Current();

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddEventSystem(EventSystem* e);
    void RemoveEventSystem(EventSystem* e);
    /// The first enabled EventSystem in the scene, else the built-in one.
    EventSystem* eventSystem();

    /// Enabled root canvases (screen space) in drawing order.
    std::vector<Canvas*> rootCanvases();
    /// Lays out every canvas: root rects from the screen, children from their anchors.
    void Layout();

    struct GraphicEntry {
        Graphic* graphic;
        int sortingOrder;
        int depth;
        bool clipped;
        Rect clip;  ///< screen rect of the masks above it
    };
    /// Graphics on active objects of enabled canvases, in drawing order (depths assigned).
    std::vector<GraphicEntry> CollectGraphics();
    /// Raycast targets under a screen point, top-most first.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out);

    /// Reads the pointers and sends the UI events of this frame.
    void ProcessPointers();
    /// Draws the graphics of screen-space canvases over the frame.
    void Draw();

    [[nodiscard]] bool IsPointerOver(int pointerId) const;
    /// The event data of a pointer (null when it is unknown).
    [[nodiscard]] const PointerEventData* pointer(int pointerId) const;

private:
    struct Pointer {
        PointerEventData data;
        bool present = false;
        bool over = false;
        bool known = false;
    };
    struct PointerInput {
        int id;
        Vector2 position;
        bool pressed, held, released;
        float scroll;
    };
    struct CollectFrame {
        SceneObject* obj;
        int order;
        bool clipped;
        Rect clip;
    };
    void Process(Pointer& p, const PointerInput& in);
    void CollectGraphicsInto(std::vector<GraphicEntry>& out);
    void RootCanvasesInto(std::vector<Canvas*>& out);
    [[nodiscard]] const Pointer* Lookup(int pointerId) const;

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<EventSystem>> systems_;
    std::unique_ptr<SceneObject> builtinHolder_;
    std::map<int, Pointer> pointers_;
    bool realTouches_ = false;
    // Scratch buffers of the graphics walk, kept between frames.
    std::vector<CollectFrame> collectStack_;
    std::vector<Graphic*> collectGraphics_;
    std::vector<GraphicEntry> raycastEntries_;
    std::vector<Canvas*> layoutCanvases_;
    std::vector<Canvas*> collectCanvases_;
    std::vector<PointerInput> inputs_;
};

/// Installs the UI module: its service, pointer routing in the UI events phase and the UI draw.
UiWorld* InstallUi(Engine& engine);
/// Adds the collider mouse calls (after the UI pointer events; part of InstallUi).
void InstallColliderMouseEvents(Engine& engine);

void RegisterUiTypes();

}  // namespace engine
