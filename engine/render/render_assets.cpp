// Resource loaders of the render module's asset kinds: .png textures and
// whole-image sprites, and the JSON kinds "material", "shader" and "atlas";
// .ttf fonts; the built-in meshes under "builtin/".
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/font_cache.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

void RegisterRenderAssetLoaders() {
    Resources::RegisterLoader(".png", "", typeid(Texture2D),
                              [](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
                                  auto t = std::make_unique<Texture2D>();
                                  if (!t->LoadImage(*f.bytes)) {
                                      err = f.filePath + ": not a readable image";
                                      return nullptr;
                                  }
                                  return t;
                              });
    // A picture also loads as a sprite of the whole image over the same texture.
    Resources::RegisterLoader(
        ".png", "", typeid(Sprite), [](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
            // Goes through Resources by the same resource path instead of decoding f.bytes again.
            // The pointer is not owned here, so the sprite refers to a texture that Resources
            // provides.
            Texture2D* t = Resources::Load<Texture2D>(f.resourcePath);
            if (!t) {
                err = f.filePath + ": not a readable image";
                return nullptr;
            }
            // The rectangle is in pixels: a 64 by 32 image gives Rect(0, 0, 64, 32).
            auto s =
                Sprite::Make(t, Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())));
            return s;
        });
    // Shared by materials and atlases to resolve the textures they name. Both loaders capture it
    // by value because they run after this function has returned, when a reference to the local
    // would dangle.
    auto loadTexture = [](const std::string& p) -> Texture2D* { return Resources::Load<Texture2D>(p); };
    Resources::RegisterLoader(
        ".json", "material", typeid(Material),
        [loadTexture](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
            auto m = Material::FromJson(*f.bytes, loadTexture, err);
            if (!m) {
                // FromJson has already put the reason into err; this adds the path in front so the
                // message tells which file failed.
                err = f.filePath + ": " + err;
                log::Error("{}", err);
            }
            return m;
        });
    Resources::RegisterLoader(".json", "shader", typeid(Shader),
                              [](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
                                  auto s = Shader::FromJson(*f.bytes, err);
                                  if (!s) {
                                      err = f.filePath + ": " + err;
                                      log::Error("{}", err);
                                  }
                                  return s;
                              });
    Resources::RegisterLoader(
        ".json", "atlas", typeid(SpriteAtlas),
        [loadTexture](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
            auto a = SpriteAtlas::FromJson(*f.bytes, loadTexture, err);
            if (!a) {
                err = f.filePath + ": " + err;
                log::Error("{}", err);
            }
            return a;
        });
    // A file that is not a font still loads (a template naming it must not be refused whole):
    // it is reported here once, and texts that use it draw with the default font.
    Resources::RegisterLoader(".ttf", "", typeid(Font),
                              [](const ResourceFile& f, std::string&) -> std::unique_ptr<Asset> {
                                  std::string why;
                                  if (!FontCache::IsFont(*f.bytes, why)) {
                                      log::Error(
                                          "{}: not a readable font ({}); texts using it draw with "
                                          "the default font",
                                          f.filePath, why);
                                      // Records the path as broken, in addition to the log entry;
                                      // the Font below is created either way and carries this same
                                      // path.
                                      FontCache::NoteBroken(f.filePath);
                                  }
                                  auto font = std::make_unique<Font>();
                                  font->path = f.filePath;
                                  return font;
                              });
}

// Puts a copy of each primitive mesh into Resources under its built-in path, so Resources owns its
// own Mesh and the one behind Mesh::Primitive is untouched.
void AddBuiltinMeshes() {
    // Relies on the PrimitiveType values running from 0 to 5; a further primitive needs a higher
    // limit.
    for (int i = 0; i < 6; ++i) {
        auto type = static_cast<PrimitiveType>(i);
        std::string path = Mesh::BuiltinPath(type);
        // A path that already yields a mesh is kept, so calling this again does not add
        // duplicates.
        if (Resources::Load<Mesh>(path)) continue;
        Resources::Add(path, std::make_unique<Mesh>(*Mesh::Primitive(type)));
    }
}

}  // namespace engine
