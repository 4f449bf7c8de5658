#pragma once
// Copies of templates and live objects. The copy is independent: references
// inside the copied tree point at the copies; references outside stay.
#include <memory>

#include "engine/core/math/math.h"
#include "engine/core/scene_object.h"

namespace engine {

class Template;
class Transform;
struct RefRemap;

/// Deep copy of a tree, detached (in no scene, no calls), with inner references repointed.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& source, RefRemap* remapOut = nullptr);

/// An instance of a template under `parent` (or at the root of the active
/// scene), placed by the template's own local values. Named "<name>(Clone)".
SceneObject* Instantiate(const Template* original, Transform* parent = nullptr);
SceneObject* Instantiate(const Template* original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
/// A copy of a live (or template) object; with `worldPositionStays` it keeps its world placement.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

/// Copy of the object holding `component`; returns the same component on the copy.
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
    if (!component || !component->gameObject()) return nullptr;
    const SceneObject* src = component->gameObject();
    size_t index = 0;
    for (size_t i = 0; i < src->components().size(); ++i)
        if (src->components()[i].get() == component) index = i;
    SceneObject* copy = Instantiate(src, parent, false);
    return copy && index < copy->components().size() ? dynamic_cast<T*>(copy->components()[index].get())
                                                     : nullptr;
}

}  // namespace engine
