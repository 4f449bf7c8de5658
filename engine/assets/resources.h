#pragma once
// Resources by path: a resource path names a file under the resource root
// without its extension ("prefabs/characters/boy01", "ui/tiao03"). Paths are
// normalised and sandboxed to the root. Loaded assets are cached by path.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

/// What a loader is given: the normalised resource path, the file, and its bytes.
struct ResourceFile {
    std::string resourcePath;              ///< "ui/tiao03"
    std::string filePath;                  ///< absolute path of the file on disk
    std::string extension;                 ///< ".png"
    const std::string* bytes;              ///< file contents
    const nlohmann::json* json = nullptr;  ///< parsed document for .json files
};

using AssetLoader = std::function<std::unique_ptr<Asset>(const ResourceFile& file, std::string& error)>;

class Resources {
public:
    /// Sets the resource root (a folder); clears the cache.
    static void SetRoot(const std::string& folder);
    [[nodiscard]] static const std::string& Root();

    /// Normalises a resource path: forward slashes only, no "." or empty
    /// segments; refuses "..", absolute paths and backslashes (nullopt, with a log line).
    [[nodiscard]] static std::optional<std::string> Normalize(const std::string& path);

    /// Loads (or returns the cached) asset of type T; null when missing or of another kind.
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(LoadAny(
            typeid(T), [](Asset* a) { return dynamic_cast<T*>(a) != nullptr; }, path));
    }
    /// Loads the asset at `path` that `accepts` takes, preferring loaders that make exactly `want`.
    static Asset* LoadAny(const std::type_info& want, const std::function<bool(Asset*)>& accepts,
                          const std::string& path, std::string* error = nullptr);
    /// All assets of type T in a folder (non-recursive), sorted by path.
    template <class T>
    static std::vector<T*> LoadAll(const std::string& folder) {
        std::vector<T*> out;
        for (const std::string& p : List(folder))
            if (T* t = Load<T>(p)) out.push_back(t);
        return out;
    }
    /// Resource paths of the files directly in a folder.
    [[nodiscard]] static std::vector<std::string> List(const std::string& folder);

    /// Text of "<path>.txt" (or of the exact file when the path has an extension); nullopt when missing.
    [[nodiscard]] static std::optional<std::string> LoadText(const std::string& path);
    /// Absolute file for a resource path, trying the extensions of every kind; empty when missing.
    [[nodiscard]] static std::string FindFile(const std::string& path);

    /// Registers a loader for files with an extension (".png"), or for JSON
    /// files whose top-level "kind" is `jsonKind` (extension ".json").
    /// `produces` is the asset type it makes, so that `Load<T>` can pick.
    static void RegisterLoader(const std::string& extension, const std::string& jsonKind,
                               const std::type_info& produces, AssetLoader loader);

    /// Adds an asset made at run time under a path (tests, generated content).
    static Asset* Add(const std::string& path, std::unique_ptr<Asset> asset);
    /// Drops cached assets that nothing references any more (see engine docs).
    static void UnloadUnusedAssets();
    /// Drops every cached asset.
    static void Clear();
    /// Loads every file under the root; returns one message per failure.
    static std::vector<std::string> CheckAll();
};

/// Reads settings/layers.json into the layer names; false when missing or broken.
bool LoadLayerNames();

/// Loads every engine asset kind's loader (text, textures, templates...). Idempotent.
void RegisterEngineAssetLoaders();

}  // namespace engine
