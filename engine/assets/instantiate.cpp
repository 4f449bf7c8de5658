/*
 * Copies object trees in two passes: the first duplicates objects and components and notes each
 * original with its copy in a remap, the second repoints references through that remap. CloneTree
 * ends there, with a detached tree. The Instantiate overloads then rename the root, adopt the tree
 * under the parent or into the active scene, set a world placement where one is wanted, and call
 * NotifyCreated last.
 */
#include "engine/assets/instantiate.h"

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

namespace {

// Copies one object and, by recursion, its children; references in the copied fields may still
// point into the source until RemapTree runs.
std::unique_ptr<SceneObject> CopyNode(const SceneObject& src, RefRemap& remap) {
    auto copy = SceneObject::CreateDetached(src.name);
    copy->Reserve(src.components().size(), src.childCount());
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->SetActiveSelfRaw(src.activeSelf());
    remap.Add(&src, copy.get());
    const Transform* st = src.transform();
    const TypeInfo* tinfo = st->GetTypeInfo();
    if (tinfo && tinfo->clone && typeid(*st) != typeid(Transform)) {
        copy->AddComponentRaw(tinfo->clone(*st));  // a RectTransform replaces the transform
    }
    copy->transform()->SetLocalPosition(st->localPosition());
    copy->transform()->SetLocalRotation(st->localRotation());
    copy->transform()->SetLocalScale(st->localScale());
    // Recorded after the possible replacement above, so that the entry names the transform the
    // copy keeps.
    remap.Add(st, copy->transform());
    // Slot 0 is the transform, already handled above.
    for (size_t i = 1; i < src.components().size(); ++i) {
        const Component* c = src.components()[i].get();
        if (c->state().destroyed) continue;
        const TypeInfo* info = c->GetTypeInfo();
        if (!info || !info->clone) {
            log::Error("Instantiate: component {} on '{}' is not registered and is not copied",
                       typeid(*c).name(), src.name);
            continue;
        }
        Component* cc = copy->AddComponentRaw(info->clone(*c));
        remap.Add(c, cc);
    }
    for (auto& ch : src.children())
        copy->AddDetachedChild(CopyNode(*ch, remap));
    return copy;
}

// Needs the remap of the whole tree: a field in the first child may refer to the second, which has
// no copy yet while the first is being copied.
void RemapTree(SceneObject* obj, const RefRemap& remap) {
    for (auto& c : obj->components()) {
        const TypeInfo* info = c->GetTypeInfo();
        if (info && info->HasRefs()) RemapFields(*info, static_cast<Component*>(c.get()), remap);
    }
    for (auto& ch : obj->children())
        RemapTree(ch.get(), remap);
}

SceneObject* Place(std::unique_ptr<SceneObject> tree, Transform* parent) {
    Engine& eng = Engine::Get();
    SceneObject* obj = SceneObject::Adopt(std::move(tree), parent, parent ? nullptr : eng.activeScene());
    eng.NotifyCreated(obj);
    return obj;
}

// Entries of the remap of a copy of `o`: the objects and their components.
size_t CountEntries(const SceneObject& o) {
    // An object with 3 components and one child with 2 gives 4 + 3 = 7. Destroyed components count
    // too, though CopyNode skips them, so the reserve is an upper bound.
    size_t n = 1 + o.components().size();
    for (auto& ch : o.children())
        n += CountEntries(*ch);
    return n;
}

}  // namespace

std::unique_ptr<SceneObject> CloneTree(const SceneObject& source, RefRemap* remapOut) {
    RefRemap local;
    // A caller that passes its own remap can look up afterwards which copy belongs to which
    // original.
    RefRemap& remap = remapOut ? *remapOut : local;
    remap.Reserve(CountEntries(source));
    auto copy = CopyNode(source, remap);
    RemapTree(copy.get(), remap);
    return copy;
}

SceneObject* Instantiate(const Template* original, Transform* parent) {
    if (!original || !original->root()) return nullptr;
    auto tree = CloneTree(*original->root());
    tree->name += "(Clone)";
    return Place(std::move(tree), parent);
}

SceneObject* Instantiate(const Template* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original || !original->root()) return nullptr;
    auto tree = CloneTree(*original->root());
    tree->name += "(Clone)";
    // Placed before it wakes, so Awake sees the final world placement.
    Engine& eng = Engine::Get();
    SceneObject* obj = SceneObject::Adopt(std::move(tree), parent, parent ? nullptr : eng.activeScene());
    obj->transform()->SetPosition(position);
    obj->transform()->SetRotation(rotation);
    eng.NotifyCreated(obj);
    return obj;
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    Vector3 wp = original->transform()->position();
    Quaternion wr = original->transform()->rotation();
    auto tree = CloneTree(*original);
    tree->name += "(Clone)";
    Engine& eng = Engine::Get();
    SceneObject* obj = SceneObject::Adopt(std::move(tree), parent, parent ? nullptr : eng.activeScene());
    // With a parent and worldPositionStays false, the copied local values stand: local (1, 0, 0)
    // under an unrotated, unscaled parent at (5, 0, 0) ends at (6, 0, 0). The copy of an original
    // in no scene keeps its local values too.
    if (worldPositionStays || !parent) {
        // Without a parent the copy stands where the original stands.
        if (original->inScene()) {
            obj->transform()->SetPosition(wp);
            obj->transform()->SetRotation(wr);
        }
    }
    eng.NotifyCreated(obj);
    return obj;
}

SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
    if (!original) return nullptr;
    auto tree = CloneTree(*original);
    tree->name += "(Clone)";
    Engine& eng = Engine::Get();
    SceneObject* obj = SceneObject::Adopt(std::move(tree), parent, parent ? nullptr : eng.activeScene());
    // Replaces the copied root position and rotation with world values; the copied local scale
    // stays.
    obj->transform()->SetPosition(position);
    obj->transform()->SetRotation(rotation);
    eng.NotifyCreated(obj);
    return obj;
}

}  // namespace engine
