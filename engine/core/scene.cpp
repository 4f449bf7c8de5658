/*
 * Keeps a scene's root objects in a list that owns them, with each root noting its own slot so
 * that it can usually be taken out without a search.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

// Defined here, where SceneObject is complete, because destroying the owning pointers needs its
// destructor.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(rootCount());
    for (auto& r : roots_)
        if (r) out.push_back(r.get());
    return out;
}

void Scene::AddRoot(std::unique_ptr<SceneObject> root) {
    root->rootSlot_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(std::move(root));
}

std::unique_ptr<SceneObject> Scene::TakeRoot(const SceneObject* root) {
    // The slot noted on the object is right unless the list was reordered
    // from outside since (sibling moves); then it is searched for.
    size_t slot = root->rootSlot_;
    if (slot >= roots_.size() || roots_[slot].get() != root) {
        auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == root; });
        if (it == roots_.end()) return nullptr;
        slot = static_cast<size_t>(it - roots_.begin());
    }
    std::unique_ptr<SceneObject> out = std::move(roots_[slot]);
    if (slot + 1 == roots_.size()) {
        roots_.pop_back();
    } else {
        // The emptied slot stays in place so the slots noted by later roots remain right; Compact
        // removes it later and renumbers them.
        ++holes_;
    }
    return out;
}

void Scene::Compact() {
    std::erase_if(roots_, [](const std::unique_ptr<SceneObject>& p) { return !p; });
    for (size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->rootSlot_ = static_cast<uint32_t>(i);
    holes_ = 0;
}

}  // namespace engine
