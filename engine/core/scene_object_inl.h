/*
 * Builds components by type and finds them on an object, down its subtree or up its parents. The
 * wider searches all rest on the two single-object ones, which pass over components marked
 * destroyed. Order is the object itself first, then children depth first, or parents going up.
 */
#pragma once
// Template members of SceneObject.
#include <type_traits>

#include "engine/core/component_cast.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Set here because T is known only here, and before the hand-over, which leaves c empty.
    c->SetQuietTeardown(QuietTeardown<T>());
    return static_cast<T*>(AddComponentRaw(std::move(c)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->state().destroyed) continue;
        if (auto* t = detail::ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->state().destroyed) continue;
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search of its whole subtree, since nothing below it can be
    // active in the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_) {
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // The lambda takes itself as a parameter because it cannot name itself; one list serves the
    // whole walk.
    auto visit = [&](const SceneObject* o, auto& self) -> void {
        if (!includeInactive && !o->activeInHierarchy_) return;
        for (T* t : o->GetComponents<T>())
            out.push_back(t);
        for (const auto& ch : o->children_)
            self(ch.get(), self);
    };
    visit(this, visit);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        // Goes on upward instead of stopping: an object switched off itself can still have active
        // ancestors.
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        for (T* t : o->GetComponents<T>())
            out.push_back(t);
    }
    return out;
}

}  // namespace engine
