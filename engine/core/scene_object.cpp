/*
 * Builds and rearranges the tree of scene objects and manages the components on each. A parent
 * owns its children and a scene owns its roots; the parent, scene and transform pointers kept
 * beside them own nothing. Reparent takes an object from its owner, updates the scene of the whole
 * subtree, inserts it into the new list, refreshes the cached active state and then reports the
 * change. Component slot 0 holds the transform, which can be replaced but not removed.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace engine {

SceneObject::SceneObject(Key, std::string n) : name(std::move(n)) {
    components_.reserve(2);  // the transform and, mostly, one more
    auto t = std::make_unique<Transform>();
    t->SetQuietTeardown(QuietTeardown<Transform>());
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Children first, then components, so every Ref into the subtree goes null.
    children_.clear();
    components_.clear();
}

void SceneObject::CountComponent(const Component* c, int delta) noexcept {
    // Only components without quiet teardown are counted. At 255 the count sticks, since the true
    // number is then unknown and counting down could reach zero too early.
    if (c->quietTeardown() || loudComponents_ == 255) return;
    loudComponents_ = static_cast<uint8_t>(loudComponents_ + delta);
}

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
    Engine& eng = Engine::Get();
    auto owned = std::make_unique<SceneObject>(Key{}, name);
    SceneObject* obj = owned.get();
    if (parent && parent->gameObject()) {
        SceneObject* p = parent->gameObject();
        obj->parent_ = p;
        obj->scene_ = p->scene_;
        p->children_.push_back(std::move(owned));
    } else {
        Scene* s = eng.activeScene();
        obj->scene_ = s;
        s->AddRoot(std::move(owned));
    }
    obj->RefreshActiveInHierarchy();
    eng.NotifyCreated(obj);
    return obj;
}

// Makes the object without a parent, scene or engine notice; the caller owns it until Adopt or
// AddDetachedChild takes it.
std::unique_ptr<SceneObject> SceneObject::CreateDetached(const std::string& name) {
    return std::make_unique<SceneObject>(Key{}, name);
}

SceneObject* SceneObject::Adopt(std::unique_ptr<SceneObject> tree, Transform* parent, Scene* scene) {
    SceneObject* obj = tree.get();
    if (parent && parent->gameObject()) {
        SceneObject* p = parent->gameObject();
        obj->parent_ = p;
        obj->SetSceneRecursive(p->scene_);
        p->children_.push_back(std::move(tree));
    } else {
        obj->parent_ = nullptr;
        obj->SetSceneRecursive(scene);
        if (scene) scene->AddRoot(std::move(tree));
    }
    obj->RefreshActiveInHierarchy();
    obj->transform()->MarkDirty();
    if (Engine::Current()) Engine::Current()->NotifyStructureChanged();
    return obj;
}

SceneObject* SceneObject::AddDetachedChild(std::unique_ptr<SceneObject> child) {
    SceneObject* c = child.get();
    c->parent_ = this;
    c->SetSceneRecursive(scene_);
    children_.push_back(std::move(child));
    c->RefreshActiveInHierarchy();
    return c;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Read before the refresh so the engine gets the old state beside the new one. Under an
    // inactive parent, SetActive(true) changes only activeSelf_ and the object stays inactive in
    // the hierarchy.
    bool was = activeInHierarchy_;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    if (scene_ && Engine::Current()) Engine::Current()->NotifyActiveChanged(this, was);
}

void SceneObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached value, so a parent must be refreshed before its children; the
    // recursion goes in that order.
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& ch : children_)
        ch->RefreshActiveInHierarchy();
}

void SceneObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_)
        ch->SetSceneRecursive(s);
}

Component* SceneObject::AddComponentRaw(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    Component* raw = c.get();
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A second transform replaces the first (a RectTransform on a UI object).
        (void)t;
        std::unique_ptr<Transform> nt(static_cast<Transform*>(c.release()));
        ReplaceTransform(std::move(nt));
        return raw;
    }
    raw->gameObject_ = this;
    CountComponent(raw, 1);
    components_.push_back(std::move(c));
    if (scene_ && Engine::Current()) Engine::Current()->NotifyComponentAdded(raw);
    return raw;
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    t->gameObject_ = this;
    // The new transform keeps the placement of the old one.
    t->localPosition_ = transform_->localPosition_;
    t->localRotation_ = transform_->localRotation_;
    t->localScale_ = transform_->localScale_;
    t->MarkDirty();
    transform_ = t.get();
    // Both counts must change before the assignment below, which destroys the old transform and
    // empties t.
    CountComponent(components_[0].get(), -1);
    CountComponent(t.get(), 1);
    components_[0] = std::move(t);
    if (Engine::Current()) Engine::Current()->NotifyStructureChanged();
}

Component* SceneObject::GetComponentByName(const std::string& typeName) const {
    for (auto& c : components_) {
        if (c->state().destroyed) continue;
        const TypeInfo* info = c->GetTypeInfo();
        // Compares only the component's own type name, so a base class name does not find a
        // derived component.
        if (info && TypeInfoName(info) == typeName) return c.get();
    }
    return nullptr;
}

// Hands ownership to the caller, so dropping the result destroys the object with its subtree; null
// means no owner listed it. scene_ keeps its old value.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    std::unique_ptr<SceneObject> out;
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            out = std::move(*it);
            list.erase(it);
        }
    } else if (scene_) {
        out = scene_->TakeRoot(this);
    }
    parent_ = nullptr;
    if (Engine::Current()) Engine::Current()->NotifyStructureChanged();
    return out;
}

int SceneObject::SiblingIndex() const {
    const std::vector<std::unique_ptr<SceneObject>>* list =
        parent_ ? &parent_->children_ : (scene_ ? &scene_->roots() : nullptr);
    if (!list) return 0;
    // roots() renumbers the slots only when it closes holes, and an insertion among the roots
    // leaves rootSlot_ stale, so the noted slot counts only when the entry there matches.
    if (!parent_ && rootSlot_ < list->size() && (*list)[rootSlot_].get() == this)
        return static_cast<int>(rootSlot_);
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::Reparent(SceneObject* newParent, Scene* targetScene, int siblingIndex) {
    if (newParent == this) return;
    // Walks up from the new parent; meeting this object would mean a cycle, cut off from any
    // scene.
    for (SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            log::Error("Cannot make '{}' a child of its own descendant '{}'", name, newParent->name);
            return;
        }
    }
    bool was = activeInHierarchy_;
    std::unique_ptr<SceneObject> self = DetachFromOwner();
    if (!self) {
        log::Error("Reparent of '{}' failed: the object has no owner", name);
        return;
    }
    std::vector<std::unique_ptr<SceneObject>>* list;
    if (newParent) {
        parent_ = newParent;
        SetSceneRecursive(newParent->scene_);
        list = &newParent->children_;
    } else {
        parent_ = nullptr;
        SetSceneRecursive(targetScene);
        list = &targetScene->roots();
    }
    // The index counts the list after the object has left it: moving A in A, B, C to index 1 gives
    // B, A, C, while index 2 equals the size of the remaining list, so A is appended.
    if (siblingIndex < 0 || siblingIndex >= static_cast<int>(list->size())) {
        if (newParent) {
            list->push_back(std::move(self));
        } else {
            targetScene->AddRoot(std::move(self));
        }
    } else {
        list->insert(list->begin() + siblingIndex, std::move(self));
    }
    RefreshActiveInHierarchy();
    transform_->MarkDirty();
    if (scene_ && Engine::Current()) Engine::Current()->NotifyActiveChanged(this, was);
}

void SceneObject::RemoveComponentNow(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    // The first entry is the transform, which must stay because transform_ points to it. A
    // component not in the list is ignored as well.
    if (it == components_.end() || it == components_.begin()) return;
    CountComponent(it->get(), -1);
    components_.erase(it);
}

void SceneObject::SendMessage(const std::string& method, const std::any& arg) const {
    // No receiver is required; every matching method on the object is called.
    std::vector<Ref<Component>> comps;
    // Weak handles are listed first because a called method may add or remove components: a
    // destroyed one reads as null and is skipped, and one added during the calls is not called.
    for (auto& c : components_)
        comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->state().destroyed) continue;
        const TypeInfo* info = c->GetTypeInfo();
        const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
        if (!m) continue;
        Guarded(c, method, [&] { m->call(c, arg); });
    }
}

}  // namespace engine
