#include "data/config_text_source.h"

#include "data/utf8_text.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace {

// The line the IO trace channel writes ("[" + channel + "]\t" + message).
void TraceIO(const std::string& message) {
    engine::log::Warn("[IO]\t{}", message);
}

}  // namespace

std::optional<std::string> ConfigTextSource::QueryFileContent(const std::string& fileName) {
    size_t cut = fileName.find(".txt");
    std::optional<std::string> bytes;
    if (cut != std::string::npos) bytes = engine::Resources::LoadText(fileName.substr(0, cut));
    if (!bytes) {
        TraceIO("unsupport file type, name = " + fileName);
        return std::nullopt;
    }
    return Utf8Text::Decode(*bytes);
}

bool ConfigTextSource::ResourceExists(const std::string& resourcePath) {
    return !engine::Resources::FindFile(resourcePath).empty();
}
