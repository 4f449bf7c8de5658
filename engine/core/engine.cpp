#include "engine/core/engine.h"

#include <atomic>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : options_(options), coroutines_(std::make_unique<CoroutineScheduler>()) {
    if (current_) log::Warn("engine: a second engine replaces the current one");
    current_ = this;
    Time::Reset();
    ResetCallbackFailures();
    Time::SetFixedDeltaTime(options_.fixedDeltaTime);
}

size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine::~Engine() {
    // Scenes unload with their calls (OnDisable, then OnDestroy), as at quit.
    coroutines_->Clear();
    while (!scenes_.empty())
        UnloadScene(scenes_.back().get());
    coroutines_->Clear();
    // Look-ups made while the services go down take the table itself.
    serviceSlots_.clear();
    services_.clear();
    if (current_ == this) current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) {
        std::fputs("engine: no engine is running (create an engine::Engine first)\n", stderr);
        std::abort();
    }
    return *current_;
}

// ------------------------------------------------------------------ scenes

Scene* Engine::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name));
    Scene* s = scenes_.back().get();
    s->buildIndex = static_cast<int>(scenes_.size()) - 1;
    if (!active_) active_ = s;
    MarkStructureDirty();
    return s;
}

Scene* Engine::activeScene() {
    if (!active_) {
        for (auto& s : scenes_)
            if (s.get() != persistent_) return active_ = s.get();
        CreateScene("Untitled");
    }
    return active_;
}

void Engine::SetActiveScene(Scene* scene) {
    active_ = scene;
}

Scene* Engine::persistentScene() {
    if (!persistent_) {
        scenes_.insert(scenes_.begin(), std::make_unique<Scene>("DontDestroyOnLoad"));
        persistent_ = scenes_.front().get();
        MarkStructureDirty();
    }
    return persistent_;
}

void Engine::DontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    while (obj->parent())
        obj = obj->parent();  // the whole root goes, as on the platform
    if (obj->scene() == persistentScene()) return;
    obj->Reparent(nullptr, persistent_);
}

void Engine::UnloadScene(Scene* scene) {
    if (!scene) return;
    // Disable everything first, then destroy, so OnDisable always precedes OnDestroy.
    for (SceneObject* root : scene->GetRootGameObjects()) {
        if (root->activeInHierarchy()) Deactivate(root);
    }
    auto roots = scene->GetRootGameObjects();
    for (SceneObject* root : roots) {
        Ref<SceneObject> r(root);
        if (r) DestroyObjectNow(root);
    }
    scene->roots().clear();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it != scenes_.end()) scenes_.erase(it);
    if (active_ == scene) active_ = nullptr;
    if (persistent_ == scene) persistent_ = nullptr;
    MarkStructureDirty();
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

namespace {
SceneObject* FindActiveIn(SceneObject* o, const std::string& name) {
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name == name) return o;
    for (auto& ch : o->children())
        if (SceneObject* f = FindActiveIn(ch.get(), name)) return f;
    return nullptr;
}
void CollectTag(SceneObject* o, const std::string& tag, std::vector<SceneObject*>& out) {
    if (!o->activeInHierarchy()) return;
    if (o->tag == tag) out.push_back(o);
    for (auto& ch : o->children())
        CollectTag(ch.get(), tag, out);
}
}  // namespace

SceneObject* Engine::FindActive(const std::string& namePath) const {
    if (namePath.empty()) return nullptr;
    size_t slash = namePath.find('/');
    bool rooted = !namePath.empty() && namePath[0] == '/';
    if (slash == std::string::npos) {
        for (auto& s : scenes_)
            for (auto& root : s->roots())
                if (SceneObject* f = FindActiveIn(root.get(), namePath)) return f;
        return nullptr;
    }
    // A path: its first element names a root ("/A/B") or any object ("A/B"); the rest are children.
    std::string p = rooted ? namePath.substr(1) : namePath;
    size_t cut = p.find('/');
    std::string head = p.substr(0, cut), rest = cut == std::string::npos ? "" : p.substr(cut + 1);
    std::vector<SceneObject*> heads;
    auto collect = [&](SceneObject* o, auto& self) -> void {
        if (!o->activeInHierarchy()) return;
        if (o->name == head) heads.push_back(o);
        if (!rooted)
            for (auto& ch : o->children())
                self(ch.get(), self);
    };
    for (auto& s : scenes_)
        for (auto& root : s->roots())
            collect(root.get(), collect);
    for (SceneObject* h : heads) {
        Transform* t = rest.empty() ? h->transform() : h->transform()->Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::FindActiveWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& s : scenes_)
        for (auto& root : s->roots())
            CollectTag(root.get(), tag, out);
    return out;
}

// ------------------------------------------------------------------ hooks

int Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
    auto& list = hooks_[static_cast<int>(phase)];
    Hook h{nextHookId_++, order, std::move(fn)};
    auto pos =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& x) { return o < x.order; });
    list.insert(pos, std::move(h));
    return nextHookId_ - 1;
}

void Engine::RemoveHook(int id) {
    for (auto& list : hooks_) {
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;  // removed after the pass
    }
}

void Engine::RunHooks(Phase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].fn) continue;
        auto fn = list[i].fn;  // a hook may add hooks
        Guarded(nullptr, "frame hook", fn);
    }
    std::erase_if(list, [](const Hook& h) { return !h.fn; });
}

// ------------------------------------------------------------------ lifecycle

void Engine::CallOnEnable(Component* c) {
    Component::State& st = c->state();
    st.enableCalled = true;
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    if (!st.started && !st.startQueued && ObjectRegistry::Resolve(c->id()) == c) {
        st.startQueued = true;
        pendingStarts_.push_back(Ref<Component>(c));
    }
}

void Engine::CallOnDisable(Component* c) {
    c->state().enableCalled = false;
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void Engine::Activate(SceneObject* obj) {
    // Each component gets Awake then OnEnable; the object may deactivate or
    // destroy itself (or its children) inside any call, so everything is
    // re-checked after each call.
    Ref<SceneObject> self(obj);
    if (!obj->inScene() || !obj->activeInHierarchy()) return;
    std::vector<Ref<Component>> comps;
    comps.reserve(obj->components().size());
    for (auto& c : obj->components())
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->state().destroyed) continue;
        if (!c->state().awakened) {
            c->state().awakened = true;
            Guarded(c, "Awake", [&] { c->Awake(); });
            if (!self || !obj->activeInHierarchy()) return;
            c = ref.get();
            if (!c) continue;
        }
        if (c->enabled() && !c->state().enableCalled && !c->state().destroyed) CallOnEnable(c);
        if (!self || !obj->activeInHierarchy()) return;
    }
    std::vector<Ref<SceneObject>> kids;
    kids.reserve(obj->childCount());
    for (auto& ch : obj->children())
        kids.emplace_back(ch.get());
    for (auto& k : kids) {
        if (!self || !obj->activeInHierarchy()) return;
        if (SceneObject* ch = k.get(); ch && ch->parent() == obj) Activate(ch);
    }
}

void Engine::Deactivate(SceneObject* obj) {
    Ref<SceneObject> self(obj);
    std::vector<Ref<Component>> comps;
    for (auto& c : obj->components())
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c && c->state().enableCalled) CallOnDisable(c);
        if ((c = ref.get()) && coroutines_->count()) coroutines_->StopAll(c);
    }
    if (!self) return;
    std::vector<Ref<SceneObject>> kids;
    for (auto& ch : obj->children())
        kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (SceneObject* ch = k.get(); ch && !ch->activeInHierarchy()) Deactivate(ch);
}

void Engine::NotifyCreated(SceneObject* root) {
    MarkStructureDirty();
    if (root->inScene() && root->activeInHierarchy()) Activate(root);
}

void Engine::NotifyComponentAdded(Component* c) {
    MarkStructureDirty();
    SceneObject* obj = c->gameObject();
    if (!obj->inScene() || !obj->activeInHierarchy()) return;
    Ref<Component> ref(c);
    c->state().awakened = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
    if (ref && c->enabled() && !c->state().enableCalled && obj->activeInHierarchy()) CallOnEnable(c);
}

void Engine::NotifyActiveChanged(SceneObject* obj, bool wasActiveInHierarchy) {
    ++hierarchyEpoch_;
    if (!obj->inScene()) return;
    bool now = obj->activeInHierarchy();
    if (now && !wasActiveInHierarchy) Activate(obj);
    if (!now && wasActiveInHierarchy) Deactivate(obj);
}

void Engine::NotifyEnabledChanged(Component* c) {
    ++hierarchyEpoch_;
    SceneObject* obj = c->gameObject();
    if (!obj || !obj->inScene() || !obj->activeInHierarchy() || !c->state().awakened) return;
    if (c->enabled() && !c->state().enableCalled) CallOnEnable(c);
    if (!c->enabled() && c->state().enableCalled) CallOnDisable(c);
}

void Engine::SortBySceneOrder(std::vector<Ref<Component>>& batch) {
    RebuildLists();
    // Ranks are written by the rebuild; a component outside the lists goes last.
    auto rank = [&](const Ref<Component>& r) {
        const Component* c = r.get();
        return c && c->state().rankStamp == listsStamp_ ? c->state().sceneRank : all_.size();
    };
    std::stable_sort(batch.begin(), batch.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
}

void Engine::RunPendingStarts() {
    // Starts queued by a Start run in the same pass, so nothing created in
    // Start reaches its first update unstarted.
    for (int round = 0; round < 64 && !pendingStarts_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        if (batch.size() > 1) SortBySceneOrder(batch);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            Component::State& st = c->state();
            st.startQueued = false;
            if (st.started || st.destroyed || !st.enableCalled) continue;
            st.started = true;
            Guarded(c, "Start", [&] { c->Start(); });
        }
    }
}

void Engine::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back(Timed{Ref<Object>(obj), Time::time() + delaySeconds});
        return;
    }
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        if (so->destroyPending()) return;
        so->MarkDestroyPending();
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c) && c->gameObject() && c->gameObject()->transform() == c) {
            log::Error("Destroying the transform of '{}' is not allowed; destroy the object instead",
                       c->GetName());
            return;
        }
        if (c->state().destroyPending) return;
        c->state().destroyPending = true;
    }
    destroyQueue_.emplace_back(obj);
}

void Engine::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        DestroyObjectNow(so);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c) && c->gameObject() && c->gameObject()->transform() == c) {
            log::Error("Destroying the transform of '{}' is not allowed; destroy the object instead",
                       c->GetName());
            return;
        }
        DestroyComponentNow(c);
    } else {
        delete obj;  // NOLINT: plain objects made with new and handed to the engine
    }
}

void Engine::RunDestruction() {
    if (!timedDestroys_.empty()) {
        float now = Time::time();
        std::vector<Ref<Object>> due;
        std::erase_if(timedDestroys_, [&](const Timed& t) {
            if (!t.obj) return true;
            if (t.due > now) return false;
            due.push_back(t.obj);
            return true;
        });
        for (auto& d : due)
            Destroy(d.get());
    }
    // Destruction calls may destroy more; those go in the same pass.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                DestroyObjectNow(so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            }
        }
    }
}

namespace {
void CollectSubtree(SceneObject* o, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(o);
    for (auto& ch : o->children())
        CollectSubtree(ch.get(), out);
}
}  // namespace

void Engine::DestroyObjectNow(SceneObject* obj) {
    ++hierarchyEpoch_;
    Ref<SceneObject> self(obj);
    obj->MarkDestroyPending();
    if (obj->inScene() && obj->activeInHierarchy()) {
        // Disable calls first, as when the object is deactivated.
        std::vector<Ref<SceneObject>> all;
        CollectSubtree(obj, all);
        for (auto& r : all) {
            SceneObject* o = r.get();
            if (!o) continue;
            for (size_t i = 0; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (c->state().enableCalled) CallOnDisable(c);
            }
        }
        if (!self) return;
    }
    std::vector<Ref<SceneObject>> all;
    CollectSubtree(obj, all);
    for (auto& r : all) {
        SceneObject* o = r.get();
        if (!o) continue;
        o->MarkDestroyPending();
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components())
            comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c || c->state().destroyed) continue;
            c->state().destroyed = true;
            if (c->state().awakened) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
            if (coroutines_->count()) coroutines_->StopAll(c);
        }
    }
    if (!self) return;
    MarkStructureDirty();
    std::unique_ptr<SceneObject> owned = obj->DetachFromOwner();
    owned.reset();
}

void Engine::DestroyComponentNow(Component* c) {
    ++hierarchyEpoch_;
    Ref<Component> ref(c);
    SceneObject* obj = c->gameObject();
    if (c->state().enableCalled) CallOnDisable(c);
    if (!ref) return;
    if (!c->state().destroyed) {
        c->state().destroyed = true;
        if (c->state().awakened) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (!ref) return;
    if (coroutines_->count()) coroutines_->StopAll(c);
    MarkStructureDirty();
    if (obj) obj->RemoveComponentNow(c);
}

// ------------------------------------------------------------------ passes

void Engine::RebuildLists() {
    if (structureDirty_) {
        all_.clear();
        // Process-wide, so a stamp of another engine's lists never matches.
        static unsigned long long lastStamp = 0;
        listsStamp_ = ++lastStamp;
        auto visit = [&](SceneObject* o, auto& self) -> void {
            for (auto& c : o->components()) {
                Component::State& st = c->state();
                st.sceneRank = all_.size();
                st.rankStamp = listsStamp_;
                all_.push_back(Entry{c.get(), c->id()});
            }
            for (auto& ch : o->children())
                self(ch.get(), self);
        };
        for (auto& s : scenes_)
            for (auto& root : s->roots())
                visit(root.get(), visit);
        structureDirty_ = false;
        masksDirty_ = true;
    }
    if (masksDirty_) {
        fixed_.clear();
        update_.clear();
        late_.clear();
        for (const Entry& e : all_) {
            uint8_t m = e.c->skipMask();
            if (!(m & Component::kFixedUpdate)) fixed_.push_back(e);
            if (!(m & Component::kUpdate)) update_.push_back(e);
            if (!(m & Component::kLateUpdate)) late_.push_back(e);
        }
        masksDirty_ = false;
    }
}

void Engine::RunPass(std::vector<Entry>& list, int which) {
    RebuildLists();
    // The list is not rebuilt during the pass: components added now are
    // called from the next pass, destroyed ones fail the id check.
    const uint8_t bit =
        which == 0 ? Component::kFixedUpdate : (which == 1 ? Component::kUpdate : Component::kLateUpdate);
    const char* call = which == 0 ? "FixedUpdate" : (which == 1 ? "Update" : "LateUpdate");
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry e = list[i];
        if (ObjectRegistry::Resolve(e.id) != e.c) continue;
        Component* c = e.c;
        const Component::State& st = c->state();
        if (!st.started || !c->enabled() || st.destroyed || !c->gameObject()->activeInHierarchy()) continue;
        if (c->skipMask() & bit) continue;
        Guarded(c, call, [&] {
            if (which == 0) {
                c->FixedUpdate();
            } else if (which == 1) {
                c->Update();
            } else {
                c->LateUpdate();
            }
        });
        if (ObjectRegistry::Resolve(e.id) == c && (c->skipMask() & bit)) masksDirty_ = true;
    }
}

void Engine::Step(float frameSeconds) {
    if (!(frameSeconds >= 0.0f) || !std::isfinite(frameSeconds)) frameSeconds = 0.0f;
    Time::unscaledDeltaTime_ = frameSeconds;
    Time::deltaTime_ = frameSeconds * Time::timeScale_;
    Time::frameCount_ += 1;
    Time::time_ += Time::deltaTime_;
    Time::unscaledTime_ += frameSeconds;
    Time::realtime_ += frameSeconds;

    RunHooks(Phase::Input);
    RunHooks(Phase::UIEvents);
    RunPendingStarts();

    // Fixed steps from an accumulator of scaled frame time. A frame time equal
    // to the step gives exactly one step: both are the same float widened.
    const double step = static_cast<double>(Time::fixedDeltaTime_);
    accumulator_ += static_cast<double>(Time::deltaTime_);
    long long steps = 0;
    while (accumulator_ + 1e-9 >= step && steps < options_.maxStepsPerFrame) {
        accumulator_ -= step;
        if (accumulator_ < 0.0) accumulator_ = 0.0;
        ++steps;
        Time::inFixedStep_ = true;
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::fixedStepCount_ += 1;
        RunPendingStarts();
        RunPass(fixed_, 0);
        RunHooks(Phase::PhysicsSimulate);
        RunHooks(Phase::PhysicsContacts);
        coroutines_->Resume(false, true);
        Time::inFixedStep_ = false;
    }
    if (accumulator_ + 1e-9 >= step) {
        // More than the cap: the rest of the backlog is dropped, not carried.
        accumulator_ = std::fmod(accumulator_, step);
    }
    stepsLastFrame_ = steps;

    RunPendingStarts();
    RunPass(update_, 1);
    coroutines_->Resume(false, false);
    RunHooks(Phase::Tweens);
    RunPass(late_, 2);
    RunHooks(Phase::CameraBrain);
    RunHooks(Phase::AfterFrameSteps);
    RunDestruction();
    RunHooks(Phase::Render);
    coroutines_->Resume(true, false);
    RunHooks(Phase::EndOfFrame);
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    time_ = fixedTime_ = unscaledTime_ = realtime_ = 0.0f;
    frameCount_ = 0;
    timeScale_ = 1.0f;
    inFixedStep_ = false;
    fixedStepCount_ = 0;
}

}  // namespace engine
