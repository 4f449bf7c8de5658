#pragma once
// The engine context: loaded scenes, the frame loop, lifecycle bookkeeping,
// and the module services (physics, render, audio, input...). One engine is
// current at a time; tests make a fresh one each.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Scene;
class SceneObject;
class Component;
class Object;
class CoroutineScheduler;
class FrameLoop;

/// Points of the frame at which modules hook in, in frame order.
enum class Phase {
    Input,            ///< read devices or scripted input
    UIEvents,         ///< pointer routing and UI clicks, before components' Update
    PhysicsSimulate,  ///< inside each physics step, after FixedUpdate
    PhysicsContacts,  ///< inside each physics step, after the simulation
    Tweens,           ///< after Update and coroutines
    CameraBrain,      ///< after LateUpdate
    AfterFrameSteps,  ///< after every step of the frame, before destruction
    Render,           ///< after destruction
    EndOfFrame,       ///< after rendering (screen reads)
    Count
};

struct EngineOptions {
    float fixedDeltaTime = 0.02f;
    int maxStepsPerFrame = 8;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; aborts with a message when there is none.
    static Engine& Get();
    static Engine* Current() noexcept { return current_; }

    // ---- scenes ----
    /// The scene new root objects go to; created on demand.
    Scene* activeScene();
    void SetActiveScene(Scene* scene);
    /// Objects kept across scene changes live here.
    Scene* persistentScene();
    Scene* CreateScene(const std::string& name);
    /// Disables and destroys every object of the scene, then removes it.
    void UnloadScene(Scene* scene);
    [[nodiscard]] std::vector<Scene*> loadedScenes() const;
    /// Active object by name or path ("Canvas/Panel") across the loaded scenes.
    [[nodiscard]] SceneObject* FindActive(const std::string& namePath) const;
    [[nodiscard]] std::vector<SceneObject*> FindActiveWithTag(const std::string& tag) const;
    void DontDestroyOnLoad(SceneObject* obj);

    // ---- frame ----
    /// Runs one frame of `frameSeconds` unscaled seconds.
    void Step(float frameSeconds);
    int AddHook(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);
    void RunHooks(Phase phase);

    // ---- lifecycle (used by scene objects and components) ----
    void NotifyCreated(SceneObject* root);
    void NotifyComponentAdded(Component* c);
    void NotifyActiveChanged(SceneObject* obj, bool wasActiveInHierarchy);
    void NotifyEnabledChanged(Component* c);
    void NotifyStructureChanged() { MarkStructureDirty(); }
    void NotifySkipMaskChanged() { masksDirty_ = true; }
    /// Changes whenever an object or component of a scene is created, added,
    /// moved, destroyed, activated, deactivated, enabled or disabled (not on
    /// a change of name or tag): a search of the scenes made at one value
    /// gives the same answer while the value stays.
    [[nodiscard]] unsigned long long hierarchyEpoch() const noexcept { return hierarchyEpoch_; }
    void Destroy(Object* obj, float delaySeconds = 0.0f);
    void DestroyImmediate(Object* obj);
    void RunPendingStarts();
    void RunDestruction();

    CoroutineScheduler& coroutines() { return *coroutines_; }
    [[nodiscard]] const EngineOptions& options() const { return options_; }
    [[nodiscard]] long long physicsStepsInLastFrame() const { return stepsLastFrame_; }
    /// Scaled frame time not yet consumed by a physics step (0 up to the fixed step); what render
    /// interpolation blends by.
    [[nodiscard]] double unsteppedTime() const { return accumulator_; }

    // ---- module services ----
    template <class T>
    T* GetService() const {
        // Hooks look their service up every step: a slot per type instead of hashing its name.
        const size_t slot = ServiceSlot<std::remove_cv_t<T>>();
        if (slot < serviceSlots_.size()) return static_cast<T*>(serviceSlots_[slot]);
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T* SetService(std::shared_ptr<T> service) {
        T* raw = service.get();
        services_[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
        const size_t slot = ServiceSlot<std::remove_cv_t<T>>();
        if (serviceSlots_.size() <= slot) serviceSlots_.resize(slot + 1, nullptr);
        serviceSlots_[slot] = raw;
        return raw;
    }

private:
    friend class FrameLoop;
    struct Entry {
        Component* c;
        ObjectId id;
    };
    struct Hook {
        int id;
        int order;
        std::function<void()> fn;
    };
    struct Timed {
        Ref<Object> obj;
        float due;
    };

    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    void MarkStructureDirty() {
        structureDirty_ = true;
        ++hierarchyEpoch_;
    }
    void RebuildLists();
    void SortBySceneOrder(std::vector<Ref<Component>>& batch);
    void Activate(SceneObject* obj);
    void Deactivate(SceneObject* obj);
    void DestroyObjectNow(SceneObject* obj);
    /// DestroyObjectNow for a subtree that owes no call (see UnloadScene): the same flags and
    /// the same order of destruction, without the snapshots that calls need.
    void DestroyQuietNow(SceneObject* obj);
    void DestroyComponentNow(Component* c);
    void CallOnEnable(Component* c);
    void CallOnDisable(Component* c);
    enum class UpdatePass { Fixed, Update, Late };
    void RunPass(std::vector<Entry>& list, UpdatePass pass);
    /// OnDrawGizmos of every live, started, enabled component on an active object.
    void RunGizmos();

    static inline Engine* current_ = nullptr;
    EngineOptions options_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;

    std::vector<Entry> all_, fixed_, update_, late_;
    bool structureDirty_ = true;
    bool masksDirty_ = true;
    unsigned long long hierarchyEpoch_ = 0;
    /// Stamp of the last rebuild of `all_`; a component's rank is current when its stamp matches.
    uint32_t listsStamp_ = 0;

    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Timed> timedDestroys_;

    std::vector<Hook> hooks_[static_cast<int>(Phase::Count)];
    int nextHookId_ = 1;

    std::unique_ptr<CoroutineScheduler> coroutines_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    /// The services by ServiceSlot<T>() (null: none set); past its end, the table above.
    std::vector<void*> serviceSlots_;
    double accumulator_ = 0.0;
    long long stepsLastFrame_ = 0;
};

}  // namespace engine
