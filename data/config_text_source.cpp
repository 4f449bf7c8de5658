#include "data/config_text_source.h"

#include "core/resource_helper.h"
#include "data/utf8_text.h"
#include "engine/assets/resources.h"

std::optional<std::string> ConfigTextSource::QueryFileContent(const std::string& fileName) {
    // The resource helper owns the lookup and its IO trace; tables add the text decoding.
    auto bytes = ResourceHelper::QueryFileContent(fileName);
    if (!bytes) return std::nullopt;
    return Utf8Text::Decode(*bytes);
}

bool ConfigTextSource::ResourceExists(const std::string& resourcePath) {
    return !engine::Resources::FindFile(resourcePath).empty();
}
