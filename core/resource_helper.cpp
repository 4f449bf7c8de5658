#include "core/resource_helper.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "util/trace.h"

namespace {
constexpr std::string_view kClone = "(Clone)";
}

std::string ResourceHelper::WithoutClone(std::string name) {
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    return name;
}

engine::SceneObject* ResourceHelper::LoadRes(const std::string& name) {
    const engine::Template* prefab = engine::Resources::Load<engine::Template>(name);
    if (!prefab || !prefab->root()) {
        engine::log::Error("wrong prefab path:{}", name);
        return nullptr;
    }
    engine::SceneObject* obj = engine::Instantiate(prefab);
    if (obj) obj->name = WithoutClone(obj->name);
    return obj;
}

engine::Asset* ResourceHelper::LoadObj(const std::string& path) {
    // Every JSON document also reads as text; the resource "itself" is the
    // more specific asset (a template, a material...), text only when that
    // is all the file is.
    engine::Asset* asset = engine::Resources::LoadAny(
        typeid(engine::Asset),
        [](engine::Asset* a) { return dynamic_cast<engine::TextAsset*>(a) == nullptr; }, path);
    if (!asset)
        asset = engine::Resources::LoadAny(
            typeid(engine::Asset), [](engine::Asset*) { return true; }, path);
    if (!asset) return nullptr;
    asset->name = WithoutClone(asset->name);
    if (auto* prefab = dynamic_cast<engine::Template*>(asset); prefab && prefab->root())
        prefab->root()->name = WithoutClone(prefab->root()->name);
    return asset;
}

std::string ResourceHelper::GetName(std::string_view fileName) {
    constexpr std::string_view kFolder = "Resources";
    const size_t at = fileName.find(kFolder);
    if (at == std::string_view::npos) return {};
    const size_t start = at + kFolder.size() + 1;  // the folder and the slash after it
    if (start >= fileName.size()) return {};
    // The extension's dot: the first one from the resource path on, so that a
    // dot earlier in the project path cannot cut before the start.
    const size_t dot = fileName.find('.', start);
    return std::string(
        fileName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
}

std::optional<std::string> ResourceHelper::QueryFileContent(const std::string& fileName) {
    const size_t txt = fileName.find(".txt");
    if (txt != std::string::npos && txt > 0) {
        // Read from the file each time (not the asset cache): tables are read once, and a
        // rewritten file must be seen as it is now.
        if (auto text = engine::Resources::LoadText(fileName.substr(0, txt))) return text;
    }
    Trace::trace("unsupport file type, name = " + fileName, Trace::IO);
    return std::nullopt;
}
