#pragma once
// A scene object: a name, tag, layer, active flag, a transform, components,
// and owned children. Roots belong to a scene; a template's tree belongs to
// its template asset and is never awake.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;

/// A scene object's components, the transform first; the list itself comes from the object pool.
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

class SceneObject : public Object {
    struct Key {};
    // The fields a frame reads of every object come first, on one cache line.
    Transform* transform_ = nullptr;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    /// Components here whose type has OnDisable or OnDestroy (see Component::quietTeardown);
    /// 255 sticks, as "some".
    uint8_t loudComponents_ = 0;
    /// Where this object was last put in its scene's root list (a hint; see Scene::TakeRoot).
    uint32_t rootSlot_ = 0;
    ComponentList components_;  // [0] is the transform
    std::vector<std::unique_ptr<SceneObject>> children_;
    friend class Scene;

public:
    ENGINE_POOLED_STORAGE
    /// Creates an active object at the root of the active scene (or as a child of `parent`).
    static SceneObject* Create(const std::string& name = "New Game Object", Transform* parent = nullptr);
    /// Creates an object in no scene (a template's dormant tree).
    static std::unique_ptr<SceneObject> CreateDetached(const std::string& name);
    /// Puts a detached tree under `parent` (or at the root of `scene`), without lifecycle calls.
    static SceneObject* Adopt(std::unique_ptr<SceneObject> tree, Transform* parent, Scene* scene);
    /// Adds a detached child at the end of this object's children (dormant trees only).
    SceneObject* AddDetachedChild(std::unique_ptr<SceneObject> child);

    SceneObject(Key, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    [[nodiscard]] std::string GetName() const override { return name; }
    [[nodiscard]] bool CompareTag(const std::string& t) const { return tag == t; }

    [[nodiscard]] Transform* transform() const noexcept { return transform_; }
    [[nodiscard]] SceneObject* gameObject() noexcept { return this; }
    [[nodiscard]] Scene* scene() const noexcept { return scene_; }
    [[nodiscard]] SceneObject* parent() const noexcept { return parent_; }

    [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
    /// Active here and in every ancestor. Objects of a template tree report their flags too,
    /// but only objects in a scene ever take calls.
    [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
    void SetActive(bool value);

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Adds an already built component (used by templates and cloning).
    Component* AddComponentRaw(std::unique_ptr<Component> c);
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    [[nodiscard]] const ComponentList& components() const { return components_; }
    /// Component by registered type name (null when absent).
    [[nodiscard]] Component* GetComponentByName(const std::string& typeName) const;

    void SendMessage(const std::string& method, const std::any& arg = {}) const;

    // Children, in order.
    [[nodiscard]] size_t childCount() const { return children_.size(); }
    [[nodiscard]] SceneObject* child(size_t i) const { return children_[i].get(); }
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

    /// True once Destroy was called (it stays listed until the end of the frame).
    [[nodiscard]] bool destroyPending() const noexcept { return destroyPending_; }
    [[nodiscard]] bool inScene() const noexcept { return scene_ != nullptr; }

    // ---- engine internals ----
    /// Moves this object under `newParent` (null: root of `targetScene`). Keeps local values.
    void Reparent(SceneObject* newParent, Scene* targetScene, int siblingIndex = -1);
    void ReplaceTransform(std::unique_ptr<Transform> t);
    std::unique_ptr<SceneObject> DetachFromOwner();
    void RemoveComponentNow(Component* c);
    void MarkDestroyPending() { destroyPending_ = true; }
    void SetActiveSelfRaw(bool v) { activeSelf_ = v; }
    void RefreshActiveInHierarchy();  ///< recomputes the flag of this subtree
    void SetSceneRecursive(Scene* s);
    /// No component of this object owes an unload a call (OnDisable or OnDestroy).
    [[nodiscard]] bool quietTeardown() const noexcept { return loudComponents_ == 0; }
    std::vector<std::unique_ptr<SceneObject>>& childrenMutable() { return children_; }
    /// Room for this many components (the transform included) and children.
    void Reserve(size_t components, size_t children) {
        components_.reserve(components);
        children_.reserve(children);
    }
    int SiblingIndex() const;

private:
    void CountComponent(const Component* c, int delta) noexcept;
};

}  // namespace engine

#include "engine/core/component_inl.h"
#include "engine/core/scene_object_inl.h"
