/*
 * Forwards look-ups from a component to its scene object, giving null or false when it is
 * detached. SceneObject must be a complete type before this point, because the inline bodies call
 * its members.
 */
#pragma once
// Template members of Component that need SceneObject.

namespace engine {

inline Transform* Component::transform() const noexcept {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

// The destroyed flag is tested too, so a destroyed component counts as inactive even while its
// object is still active.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !state_.destroyed;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
