#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

/// A loaded scene: its root objects in creation order.
class Scene {
public:
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::string path;
    int buildIndex = -1;
    bool isLoaded = true;

    [[nodiscard]] std::vector<SceneObject*> GetRootGameObjects() const;
    [[nodiscard]] size_t rootCount() const { return roots_.size(); }
    std::vector<std::unique_ptr<SceneObject>>& roots() { return roots_; }

private:
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
