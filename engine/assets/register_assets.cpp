#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace engine {

void RegisterEngineAssetLoaders() {
    auto text = [](const ResourceFile& f, std::string&) -> std::unique_ptr<Asset> {
        auto t = std::make_unique<TextAsset>();
        t->text = *f.bytes;
        return t;
    };
    Resources::RegisterLoader(".txt", "", typeid(TextAsset), text);
    Resources::RegisterLoader(".json", "*", typeid(TextAsset), text);
    RegisterTemplateLoaders();
    // Settings files are read by their owners; the checker only needs to know the kind.
    Resources::RegisterLoader(".json", "settings", typeid(TextAsset), text);
}

bool LoadLayerNames() {
    auto text = Resources::LoadText("settings/layers.json");
    if (!text) return false;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
        log::Error(
            "settings/layers.json: expected {{\"kind\": \"settings\", \"layers\": {{\"name\": index}}}}");
        return false;
    }
    Layers::Reset();
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
        if (!it.value().is_number_integer() || it.value().get<int>() < 0 || it.value().get<int>() > 31) {
            log::Error("settings/layers.json: layer '{}' needs an index 0-31", it.key());
            continue;
        }
        Layers::SetName(it.value().get<int>(), it.key());
    }
    return true;
}

}  // namespace engine
