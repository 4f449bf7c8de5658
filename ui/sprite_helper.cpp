/*
 * Finds or creates sprites and assigns them to images and sprite renderers. Atlas sprites go
 * through GetAtlasSprite, which remembers each atlas lookup in the shared atlasDic. Whole textures
 * come from Texture2DHelper, and WholeSprite wraps them in a new sprite on each call.
 */
#include "ui/sprite_helper.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "ui/texture2d_helper.h"

std::map<std::string, SpriteHelper::AtlasEntry> SpriteHelper::atlasDic;

engine::Sprite* SpriteHelper::GetAtlasSprite(const std::string& atlasName, const std::string& fileName,
                                             const std::string& fileBack) {
    // An empty name returns before the cache and the log are touched.
    if (atlasName.empty()) return nullptr;
    auto it = atlasDic.find(atlasName);
    // Loads on the first request, or when an atlas that once loaded now reads as null. A failed
    // entry skips the load but still logs an error on each request.
    if (it == atlasDic.end() || (!it->second.failed && !it->second.atlas)) {
        AtlasEntry entry;
        engine::SpriteAtlas* loaded = engine::Resources::Load<engine::SpriteAtlas>("Atlas/" + atlasName);
        entry.atlas = engine::Ref<engine::SpriteAtlas>(loaded);
        entry.failed = loaded == nullptr;
        // Assigning matters here: a plain insert would keep the stale entry whose atlas is gone.
        it = atlasDic.insert_or_assign(atlasName, entry).first;
    }
    engine::SpriteAtlas* atlas = it->second.atlas.get();
    if (!atlas) {
        engine::log::Error("atlasName Erreo={}", atlasName);
        return nullptr;
    }
    // For "gun" with "_1" this tries "gun_1" first, then "gun_0".
    if (engine::Sprite* s = atlas->GetSprite(fileName + fileBack)) return s;
    return atlas->GetSprite(fileName + "_0");
}

// A sprite that is not found is assigned as null, so the renderer loses its old picture, whereas
// ChangeTextrue by path keeps it.
void SpriteHelper::SetByAtlas(const std::string& atlasName, const std::string& fileName,
                              engine::SpriteRenderer* spr, const std::string& fileBack) {
    engine::Sprite* s = GetAtlasSprite(atlasName, fileName, fileBack);
    if (spr) spr->sprite = engine::Ref<engine::Sprite>(s);
}

void SpriteHelper::SetByAtlas(const std::string& atlasName, const std::string& fileName, engine::Image* spr,
                              const std::string& fileBack) {
    engine::Sprite* s = GetAtlasSprite(atlasName, fileName, fileBack);
    if (spr) spr->sprite = engine::Ref<engine::Sprite>(s);
}

engine::Texture2D* SpriteHelper::TextureFor(const std::string& Path) {
    engine::Texture2D* tex = Texture2DHelper::GetInstance().GetTextrue(Path);
    if (!tex) engine::log::Error("ChangeTextrueErro()={}", Path);
    return tex;
}

// The rectangle covers the full texture in pixels; `tex` must not be null, which the callers check
// first.
engine::Sprite* SpriteHelper::WholeSprite(engine::Texture2D* tex, engine::Vector2 pivot) {
    const engine::Rect rect(0.0f, 0.0f, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    return engine::Sprite::Create(tex, rect, pivot);
}

void SpriteHelper::ChangeTextrue(const std::string& Path, engine::Image* icon) {
    engine::Texture2D* tex = TextureFor(Path);
    if (tex && icon) icon->sprite = engine::Ref<engine::Sprite>(WholeSprite(tex, {0.5f, 0.5f}));
}

void SpriteHelper::ChangeTextrue(const std::string& Path, engine::SpriteRenderer* icon) {
    ChangeTextrue(Path, icon, {0.5f, 0.5f});
}

void SpriteHelper::ChangeTextrue(const std::string& Path, engine::SpriteRenderer* icon,
                                 engine::Vector2 pivot) {
    engine::Texture2D* tex = TextureFor(Path);
    if (tex && icon) icon->sprite = engine::Ref<engine::Sprite>(WholeSprite(tex, pivot));
}

// Takes a texture the caller already has, so neither the path cache nor the error log is involved.
void SpriteHelper::ChangeTextrue(engine::Texture2D* vTextrue, engine::Image* icon) {
    if (!vTextrue || vTextrue->width() <= 0 || vTextrue->height() <= 0 || !icon) return;
    icon->sprite = engine::Ref<engine::Sprite>(WholeSprite(vTextrue, {0.5f, 0.5f}));
}
