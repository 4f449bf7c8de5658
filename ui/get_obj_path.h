#pragma once
// The path of a scene object in the hierarchy: "root/.../parent/name".
#include <string>

#include "engine/core/component.h"

class GetObjPath : public engine::Behaviour {
public:
    /// The most parents walked: a deeper object gets the path of its last 500.
    static constexpr int kMaxDepth = 500;
    /// The path found on the first frame.
    std::string Path;

    [[nodiscard]] std::string GetPath() const;

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};
