/*
 * Registers the engine's built-in loaders and reads the layer names from the settings.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"

namespace engine {

void RegisterEngineAssetLoaders() {
    auto text = [](const ResourceFile& f, std::string&) -> std::unique_ptr<Asset> {
        auto t = std::make_unique<TextAsset>();
        // Copied, because the buffer belongs to the running load and is gone once that returns.
        t->text = *f.bytes;
        return t;
    };
    Resources::RegisterLoader(".txt", "", typeid(TextAsset), text);
    // Takes a JSON file of whatever kind as raw text; CheckAll does not count this loader, hence
    // the exact kinds registered below.
    Resources::RegisterLoader(".json", "*", typeid(TextAsset), text);
    RegisterTemplateLoaders();
    // Settings files are read by their owners; the checker only needs to know the kind.
    Resources::RegisterLoader(".json", "settings", typeid(TextAsset), text);
    Resources::RegisterLoader(".json", "layers", typeid(TextAsset), text);
}

bool LoadLayerNames() {
    auto text = Resources::LoadText("settings/layers.json");
    // A missing file gives false without a log line; a malformed one is logged below.
    if (!text) return false;
    std::string err;
    if (!LayerMask::LoadNamesFromText(*text, &err)) {
        log::Error("settings/layers.json: {}; keeping the current layer names", err);
        return false;
    }
    return true;
}

}  // namespace engine
