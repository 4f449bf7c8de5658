#pragma once
// Object templates: JSON files of object trees. A template is parsed and
// checked once into a dormant prototype tree (never awake, in no scene);
// instantiating copies the prototype.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math/math.h"
#include "engine/core/scene_object.h"

namespace engine {

class Template : public Asset {
public:
    /// The prototype; read-only queries are fine (GetComponentInChildren...).
    [[nodiscard]] SceneObject* root() const { return root_.get(); }
    void SetRoot(std::unique_ptr<SceneObject> r) { root_ = std::move(r); }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        return root_ ? root_->GetComponent<T>() : nullptr;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        return root_ ? root_->GetComponentInChildren<T>(includeInactive) : nullptr;
    }

private:
    std::unique_ptr<SceneObject> root_;
};

/// The roots of a scene file, as a dormant tree under one container.
class SceneAsset : public Asset {
public:
    std::unique_ptr<SceneObject> container;
};

struct TemplateLoadResult {
    std::unique_ptr<SceneObject> root;
    std::vector<std::string> errors;  ///< each names the file and the JSON path
};

/// Builds a dormant tree from a template document ("kind": "template", "root": {...}).
TemplateLoadResult BuildTemplate(const std::string& file, const std::string& defaultName,
                                 const nlohmann::json& doc);
/// Builds the roots of a scene document ("kind": "scene", "roots": [...]) under a container.
TemplateLoadResult BuildScene(const std::string& file, const std::string& sceneName,
                              const nlohmann::json& doc);
/// Registers the "template" and "scene" JSON kinds with the resource system.
void RegisterTemplateLoaders();
/// Parses and builds a template from JSON text (for tools and benchmarks).
TemplateLoadResult BuildTemplateFromText(const std::string& file, const std::string& text);

}  // namespace engine
