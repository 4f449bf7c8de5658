#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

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

namespace {
std::vector<Ref<SceneObject>> RootRefs(Scene* scene) {
    std::vector<Ref<SceneObject>> out;
    out.reserve(scene->rootCount());
    for (auto& r : scene->roots())
        out.emplace_back(r.get());
    return out;
}

// An unload visits every root twice, and in a scene larger than the cache
// each visit waits for memory: the roots a few places ahead are asked for
// early, the object first (the three lines its destruction reads), then its
// component list, then its components.
void PrefetchAhead(const std::vector<Ref<SceneObject>>& roots, size_t i) {
    constexpr size_t kAhead = 4;
    const size_t n = roots.size();
    if (i + 3 * kAhead < n) {
        if (const SceneObject* o = roots[i + 3 * kAhead].get()) {
            const char* p = reinterpret_cast<const char*>(o);
            static_assert(sizeof(SceneObject) <= 3 * 64, "prefetch every line of a scene object");
            __builtin_prefetch(p);
            __builtin_prefetch(p + 64);
            __builtin_prefetch(p + 128);
        }
    }
    if (i + 2 * kAhead < n) {
        if (const SceneObject* o = roots[i + 2 * kAhead].get()) __builtin_prefetch(o->components().data());
    }
    if (i + kAhead < n) {
        if (const SceneObject* o = roots[i + kAhead].get())
            for (const auto& c : o->components())
                __builtin_prefetch(c.get());
    }
}
}  // namespace

namespace {
bool QuietSubtree(const SceneObject* o) {
    if (!o->quietTeardown()) return false;
    for (const auto& ch : o->children())
        if (!QuietSubtree(ch.get())) return false;
    return true;
}
}  // namespace

void Engine::UnloadScene(Scene* scene) {
    if (!scene) return;
    // Disable everything first, then destroy, so OnDisable always precedes OnDestroy.
    // The roots are held by id: a call may destroy roots further down the list.
    // Objects whose components have neither OnDisable nor OnDestroy (and no coroutine running
    // anywhere) owe no call: the first pass leaves them alone and the second frees them without
    // the snapshots that calls need. Calls of the other objects come in the same order.
    {
        // Until the first call nothing can change the list, so it is read in place; from the
        // first root that takes a call on, the rest is held by id.
        auto& list = scene->roots();
        size_t first = 0;
        for (; first < list.size(); ++first) {
            constexpr size_t kAhead = 16;
            if (first + kAhead < list.size()) __builtin_prefetch(list[first + kAhead].get());
            const SceneObject* root = list[first].get();
            if (root->activeInHierarchy() && (!root->quietTeardown() || coroutines_->count() != 0)) break;
        }
        std::vector<Ref<SceneObject>> roots;
        if (first < list.size()) {
            roots.reserve(list.size() - first);
            for (size_t i = first; i < list.size(); ++i)
                roots.emplace_back(list[i].get());
        }
        for (size_t i = 0; i < roots.size(); ++i) {
            PrefetchAhead(roots, i);
            SceneObject* root = roots[i].get();
            if (!root || !root->activeInHierarchy()) continue;
            // The pass disables the root's own components (their flags; the destroy pass clears them too).
            if (root->quietTeardown() && coroutines_->count() == 0) continue;
            Deactivate(root);
        }
    }
    {
        const std::vector<Ref<SceneObject>> roots = RootRefs(scene);
        for (size_t i = 0; i < roots.size(); ++i) {
            PrefetchAhead(roots, i);
            SceneObject* root = roots[i].get();
            if (!root) continue;
            if (coroutines_->count() == 0 && QuietSubtree(root)) {
                DestroyQuietNow(root);
            } else {
                DestroyObjectNow(root);
            }
        }
    }
    scene->ClearRoots();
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

}  // namespace engine
