#pragma once
// A cache of textures by resource path, for components that swap pictures
// at run time (the shoot bar, sprite buttons).
#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/render/texture.h"

class Texture2DHelper {
public:
    /// The cache, created on first use.
    static Texture2DHelper& GetInstance();
    /// The texture at `Path`, loaded once and cached; null (and nothing cached)
    /// when the path holds no texture, so a later call tries again.
    engine::Texture2D* GetTextrue(const std::string& Path);
    void ClearData() { datas.clear(); }

    /// Textures by resource path. Entries whose texture was freed with its
    /// engine read as null and are loaded again.
    std::map<std::string, engine::Ref<engine::Texture2D>> datas;

private:
    Texture2DHelper() = default;
    static Texture2DHelper* _instance;
};
