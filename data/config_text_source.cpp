#include "data/config_text_source.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/utf8_text.h"
#include "engine/core/log.h"

namespace {

// Until the engine's resource loader is linked in, tables are read from the
// resource root directly with the same path rules.
std::string& Root() {
    static std::string root = "resources";
    return root;
}

bool SafePath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    return p != ".." && !p.starts_with("../") && p.find("/../") == std::string::npos && !p.ends_with("/..");
}

void TraceIO(const std::string& message) {
    engine::log::Warn("[IO]\t{}", message);
}

}  // namespace

std::optional<std::string> ConfigTextSource::QueryFileContent(const std::string& fileName) {
    size_t cut = fileName.find(".txt");
    if (cut == std::string::npos) {
        TraceIO("unsupport file type, name = " + fileName);
        return std::nullopt;
    }
    std::string resourcePath = fileName.substr(0, cut);
    if (!SafePath(resourcePath)) {
        TraceIO("unsupport file type, name = " + fileName);
        return std::nullopt;
    }
    std::ifstream in(std::filesystem::path(Root()) / (resourcePath + ".txt"), std::ios::binary);
    if (!in) {
        TraceIO("unsupport file type, name = " + fileName);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Utf8Text::Decode(ss.str());
}

void ConfigTextSource::SetRoot(const std::string& folder) {
    Root() = folder;
}

bool ConfigTextSource::ResourceExists(const std::string& resourcePath) {
    if (!SafePath(resourcePath)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(Root()) / (resourcePath + ".txt"), ec);
}
