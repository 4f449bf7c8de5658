/*
 * Edits scene objects looked up by path and keeps lists of instantiated rows at a wanted length.
 * The activation, text and image setters go through FindSceneNode, whose null result ends them
 * quietly; the last two also skip an object that lacks the component. SetToCount grows the
 * caller's list and switches its rows on or off, so rows are reused from call to call.
 */
#include "util/scene_node_fast_set_helper.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "util/random_helper.h"

engine::SceneObject* SceneNodeFastSetHelper::FindSceneNode(engine::Transform* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* found = root->Find(path);
    return found ? found->gameObject() : nullptr;
}

engine::SceneObject* SceneNodeFastSetHelper::FindSceneNode(engine::SceneObject* root,
                                                           const std::string& path) {
    return root ? FindSceneNode(root->transform(), path) : nullptr;
}

void SceneNodeFastSetHelper::SetActive(engine::SceneObject* root, const std::string& path, bool active) {
    if (engine::SceneObject* node = FindSceneNode(root, path)) node->SetActive(active);
}

void SceneNodeFastSetHelper::SetText(engine::SceneObject* root, const std::string& path,
                                     const std::string& textDesc) {
    engine::SceneObject* node = FindSceneNode(root, path);
    if (!node) return;
    if (auto* text = node->GetComponent<engine::Text>()) text->text = textDesc;
}

void SceneNodeFastSetHelper::SetImageRate(engine::SceneObject* root, const std::string& path, float rate) {
    engine::SceneObject* node = FindSceneNode(root, path);
    if (!node) return;
    if (auto* image = node->GetComponent<engine::Image>()) image->SetFillAmount(rate);
}

void SceneNodeFastSetHelper::SetAllChildLayer(engine::SceneObject* obj, int layer) {
    if (!obj) return;
    obj->layer = layer;
    for (const auto& child : obj->children())
        SetAllChildLayer(child.get(), layer);
}

void SceneNodeFastSetHelper::SetParent(engine::Transform* child, engine::Transform* parent) {
    if (!child) return;
    // Reparenting comes first: it keeps the world placement by recomputing the local one, which
    // would overwrite a local position set earlier.
    child->SetParent(parent, true);
    child->SetLocalPosition(engine::Vector3::zero());
}

void SceneNodeFastSetHelper::RandDestroyChildLeftNum(engine::SceneObject* obj, int leftNum) {
    if (!obj) return;
    // Collected into a separate list first, since destroying a child changes the hierarchy being
    // walked.
    std::vector<engine::Ref<engine::SceneObject>> children;
    for (const auto& child : obj->children())
        children.emplace_back(child.get());
    // Five children with leftNum 2 give three rounds; leftNum 7 gives -2 and the loop does not
    // run.
    const int n = static_cast<int>(children.size()) - std::max(leftNum, 0);
    for (int k = 0; k < n; ++k) {
        const auto at = static_cast<size_t>(RandomHelper::RandIndex(static_cast<int>(children.size())));
        engine::DestroyImmediate(children[at].get());
        // Dropping the entry shrinks the range of the next draw and keeps a destroyed child from
        // being picked again.
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

std::vector<engine::Ref<engine::SceneObject>> ListFastSetHelper::SetToCount(
    std::vector<engine::Ref<engine::SceneObject>>& ItemSlotList, int Count, const std::string& prefabPath,
    engine::Transform* parent) {
    std::vector<engine::Ref<engine::SceneObject>> created;
    // Entries are counted whether or not their object still exists. Three entries with Count 5
    // give 2; five with Count 3 give -2, and no template is loaded.
    const int missing = Count - static_cast<int>(ItemSlotList.size());
    if (missing > 0) {
        // Loaded here rather than through the core's resource helper, which
        // sits above this folder; the behaviour (and the log line) is the same.
        const auto* prefab = engine::Resources::Load<engine::Template>(prefabPath);
        if (!prefab || !prefab->root()) {
            engine::log::Error("wrong prefab path:{}", prefabPath);
        } else {
            for (int k = 0; k < missing; ++k) {
                engine::SceneObject* row = engine::Instantiate(prefab);
                // A failed instantiation ends the growth, but rows made before it stay in both
                // lists.
                if (!row) break;
                row->name = prefab->root()->name;
                row->transform()->SetParent(parent, true);
                ItemSlotList.emplace_back(row);
                created.emplace_back(row);
            }
        }
    }
    // Runs even when the template was not found, so existing rows still follow Count. The index is
    // compared as a signed int: a negative Count then deactivates every row, where an unsigned
    // comparison would activate them.
    for (size_t k = 0; k < ItemSlotList.size(); ++k)
        if (engine::SceneObject* row = ItemSlotList[k].get()) row->SetActive(static_cast<int>(k) < Count);
    return created;
}
