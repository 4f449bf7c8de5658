#pragma once
#include <string>

#include "engine/core/object.h"

namespace engine {

/// Base of everything loaded from the resource folder (or made at run time).
class Asset : public Object {
public:
    std::string name;
    /// Resource path it was loaded from; empty for assets made at run time.
    std::string resourcePath;

    [[nodiscard]] std::string GetName() const override { return name; }
};

}  // namespace engine
