/*
 * Fills a plain asset type from its JSON document through reflection, refusing the document on any
 * field error.
 */
#include "engine/assets/data_asset.h"

#include <nlohmann/json.hpp>

#include "engine/assets/data_asset_impl.h"
#include "engine/core/log.h"

namespace engine {

bool ReadDataAsset(const TypeInfo& info, void* self, const nlohmann::json& doc, const std::string& file,
                   std::string& error) {
    if (!doc.is_object()) {
        error = file + ": /: a data asset is a JSON object";
        log::Error("data asset: {}", error);
        return false;
    }
    LoadContext ctx;
    ctx.file = file;
    ctx.loadAsset = [](const std::type_info& want, const std::function<bool(Asset*)>& accepts,
                       const std::string& path,
                       std::string& err) -> Object* { return Resources::LoadAny(want, accepts, path, &err); };
    ReadFields(info, self, doc, ctx, {"kind", "comment"});
    if (!ctx.errors.empty()) {
        // The log gets each error, the caller only the first. The object may be partly filled by
        // then, so the caller must drop it.
        for (const auto& e : ctx.errors)
            log::Error("data asset: {}", e);
        error = ctx.errors.front();
        return false;
    }
    return true;
}

}  // namespace engine
