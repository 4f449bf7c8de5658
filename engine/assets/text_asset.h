#pragma once
#include <string>

#include "engine/core/asset.h"

namespace engine {

/// The text of a resource file (".txt", or any ".json" document).
class TextAsset : public Asset {
public:
    std::string text;
    [[nodiscard]] const std::string& bytes() const { return text; }
};

}  // namespace engine
