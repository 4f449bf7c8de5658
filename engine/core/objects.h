#pragma once
// The object functions that scripts call everywhere: destroy, keep across
// scene changes, and the global finds over the loaded scenes.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

/// Destroys after the frame's updates (or after `seconds`); null is ignored.
inline void Destroy(Object* obj, float seconds = 0.0f) {
    if (obj && Engine::Current()) Engine::Current()->Destroy(obj, seconds);
}
inline void DestroyImmediate(Object* obj) {
    if (obj && Engine::Current()) Engine::Current()->DestroyImmediate(obj);
}
inline void DontDestroyOnLoad(SceneObject* obj) {
    if (obj && Engine::Current()) Engine::Current()->DontDestroyOnLoad(obj);
}
inline void DontDestroyOnLoad(Component* c) {
    if (c) DontDestroyOnLoad(c->gameObject());
}

/// Active object by name or path ("Canvas/Panel"), null when none.
inline SceneObject* Find(const std::string& namePath) {
    return Engine::Current() ? Engine::Current()->FindActive(namePath) : nullptr;
}
inline SceneObject* FindWithTag(const std::string& tag) {
    if (!Engine::Current()) return nullptr;
    auto all = Engine::Current()->FindActiveWithTag(tag);
    return all.empty() ? nullptr : all.front();
}
inline std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag) {
    return Engine::Current() ? Engine::Current()->FindActiveWithTag(tag) : std::vector<SceneObject*>{};
}

namespace detail {
template <class T>
void CollectOfType(SceneObject* o, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    for (T* t : o->GetComponents<T>()) {
        if constexpr (std::is_base_of_v<Component, T>) {
            if (!includeInactive && !t->enabled()) continue;
        }
        out.push_back(t);
    }
    for (auto& ch : o->children()) CollectOfType(ch.get(), includeInactive, out);
}
}  // namespace detail

/// Components of type T on objects of the loaded scenes, in scene order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    if (!Engine::Current()) return out;
    for (Scene* s : Engine::Current()->loadedScenes())
        for (auto& root : s->roots()) detail::CollectOfType(root.get(), includeInactive, out);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
