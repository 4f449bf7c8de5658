#pragma once
#include <cstdint>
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
    [[nodiscard]] size_t rootCount() const { return roots_.size() - holes_; }
    std::vector<std::unique_ptr<SceneObject>>& roots() {
        if (holes_ != 0) Compact();
        return roots_;
    }

    // ---- engine internals ----
    /// Appends a root.
    void AddRoot(std::unique_ptr<SceneObject> root);
    /// Takes a root out of the list (null when it is not a root here).
    std::unique_ptr<SceneObject> TakeRoot(const SceneObject* root);
    /// Frees whatever roots are left, without closing up the holes first.
    void ClearRoots() {
        roots_.clear();
        holes_ = 0;
    }

private:
    void Compact();

    // Taking a root out leaves a hole that the next reader of `roots()` closes
    // up in one pass: destroying every root of a big scene one after the
    // other then costs one pass over the list, not one per root.
    std::vector<std::unique_ptr<SceneObject>> roots_;
    size_t holes_ = 0;
};

}  // namespace engine
