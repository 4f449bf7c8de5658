#include "engine/core/scene.h"

#include "engine/core/scene_object.h"

namespace engine {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        out.push_back(r.get());
    return out;
}

}  // namespace engine
