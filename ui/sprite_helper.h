#pragma once
// Puts pictures from the resource folder on UI images and sprite renderers:
// whole textures as new sprites, or named sprites out of atlases under "Atlas/".
#include <map>
#include <string>

#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

class SpriteHelper {
public:
    /// One atlas lookup. `failed` marks a name whose atlas did not load: it is
    /// never tried again. An entry that loaded but whose atlas went with its
    /// engine (null, not failed) is loaded again.
    struct AtlasEntry {
        engine::Ref<engine::SpriteAtlas> atlas;
        bool failed = false;
    };
    static std::map<std::string, AtlasEntry> atlasDic;

    /// The sprite `fileName` + `fileBack` of the atlas "Atlas/" + `atlasName`,
    /// else `fileName` + "_0"; null for an empty or missing atlas (logged).
    static engine::Sprite* GetAtlasSprite(const std::string& atlasName, const std::string& fileName,
                                          const std::string& fileBack);
    static void SetByAtlas(const std::string& atlasName, const std::string& fileName,
                           engine::SpriteRenderer* spr, const std::string& fileBack);
    static void SetByAtlas(const std::string& atlasName, const std::string& fileName, engine::Image* spr,
                           const std::string& fileBack);

    /// A whole-texture sprite (centre pivot) of the texture at `Path` on the
    /// image; a path without a texture is logged and changes nothing.
    static void ChangeTextrue(const std::string& Path, engine::Image* icon);
    static void ChangeTextrue(const std::string& Path, engine::SpriteRenderer* icon);
    static void ChangeTextrue(const std::string& Path, engine::SpriteRenderer* icon, engine::Vector2 pivot);
    /// Nothing for a null or empty texture.
    static void ChangeTextrue(engine::Texture2D* vTextrue, engine::Image* icon);

private:
    static engine::Texture2D* TextureFor(const std::string& Path);
    static engine::Sprite* WholeSprite(engine::Texture2D* tex, engine::Vector2 pivot);
};
