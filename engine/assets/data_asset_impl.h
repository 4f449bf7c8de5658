#pragma once
// Registration of data-asset kinds. Include only in .cpp files (it pulls in
// the JSON reader through the reflection implementation).
#include <memory>
#include <string>
#include <type_traits>

#include "engine/assets/data_asset.h"
#include "engine/assets/resources.h"
#include "engine/core/type_info_impl.h"

namespace engine {

/// Reads the described fields of a data asset from its document; false, with
/// the first error in `error` and every error in the log, when it is refused.
bool ReadDataAsset(const TypeInfo& info, void* self, const nlohmann::json& doc, const std::string& file,
                   std::string& error);

/// Makes JSON files of kind `jsonKind` load as T. Registering again is harmless.
template <class T>
void RegisterDataAsset(const std::string& jsonKind) {
    static_assert(std::is_base_of_v<DataAsset, T>, "a data asset type derives from engine::DataAsset");
    auto info = std::make_shared<TypeInfo>(jsonKind);  // errors name the kind, not the C++ type
    T::Describe(*info);
    Resources::RegisterLoader(
        ".json", jsonKind, typeid(T),
        [info](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
            auto asset = std::make_unique<T>();
            if (!f.json || !ReadDataAsset(*info, asset.get(), *f.json, f.resourcePath + ".json", err))
                return nullptr;
            return asset;
        });
}

}  // namespace engine
