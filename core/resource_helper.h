#pragma once
// Creating scene objects from templates named by resource path, loading raw
// resources, and reading text files of the resource folder.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/scene_object.h"

class ResourceHelper {
public:
    /// Same as `LoadRes`.
    static engine::SceneObject* Load(const std::string& name) { return LoadRes(name); }
    /// An instance of the template at `name` in the current scene: at the
    /// template's own position, no parent, active as the template is, named as
    /// the template. A path that names no template logs "wrong prefab path:"
    /// with the path and gives null.
    static engine::SceneObject* LoadRes(const std::string& name);
    /// The resource at `path` itself (no instance), "(Clone)" removed from its
    /// name; null when missing.
    static engine::Asset* LoadObj(const std::string& path);
    /// The resource path of a file below a resource folder, without extension:
    /// "Assets/Resources/ui/tiao01.png" gives "ui/tiao01". Empty when the path
    /// has no "Resources" folder.
    static std::string GetName(std::string_view fileName);
    /// The bytes of the text resource named by `fileName` up to its first
    /// ".txt". A missing resource, one that is not text, or a name without
    /// ".txt" traces "unsupport file type, name = " and the name on the IO
    /// channel and gives nothing.
    static std::optional<std::string> QueryFileContent(const std::string& fileName);

    /// Removes every "(Clone)" from a name.
    static std::string WithoutClone(std::string name);
};
