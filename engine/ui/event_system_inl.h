/*
 * Finds and calls the components that handle a UI event. GetEventHandler picks an object by
 * climbing from the one hit, while ExecuteEvent works on a single object and does not climb.
 */
#pragma once
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace detail {
inline bool IsLiveHandler(Component* c) {
    return !c->state().destroyed && c->isActiveAndEnabled();
}
}  // namespace detail

template <class T>
SceneObject* GetEventHandler(SceneObject* obj) {
    for (SceneObject* o = obj; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (detail::ComponentCast<T>(c.get()) && detail::IsLiveHandler(c.get())) return o;
    }
    return nullptr;
}

template <class T>
bool ExecuteEvent(SceneObject* obj, const std::function<void(T&)>& fn) {
    if (!obj) return false;
    // A handler may remove, disable or destroy components, so the targets are collected as Refs
    // first and each is checked again just before its call.
    std::vector<Ref<Component>> targets;
    for (const auto& c : obj->components())
        if (detail::ComponentCast<T>(c.get()) && detail::IsLiveHandler(c.get()))
            targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !detail::IsLiveHandler(c)) continue;
        Guarded(c, "UI event", [&] { fn(*detail::ComponentCast<T>(c)); });
    }
    return !targets.empty();
}

}  // namespace engine
