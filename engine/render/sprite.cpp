/*
 * Builds sprites, works out their world size and texture coordinates, and groups named ones in
 * atlases. Make does the building with no check of the rect; Create and SpriteAtlas::Add check
 * first and then call it, differing in who owns the result. FromJson reads an atlas description,
 * sets the texture and passes the entries through Add one by one, giving up on the first bad one.
 */
#include "engine/render/sprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/render_world.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::Make(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                     Vector4 border) {
    auto s = std::make_unique<Sprite>();
    s->texture_ = texture;
    s->rect_ = rect;
    s->pivotNormalized_ = pivot;
    // bounds() divides by this, so zero and negative values become 100.
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    if (texture) s->name = texture->name;
    return s;
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    if (!texture) {
        log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // The small margin lets a rect through whose far edge lands just past the texture by float
    // rounding.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > texture->width() + 0.001f ||
        rect.y + rect.height > texture->height() + 0.001f) {
        log::Error("Sprite.Create: rect ({}, {}, {}, {}) is outside the texture '{}' ({} x {})", rect.x,
                   rect.y, rect.width, rect.height, texture->name, texture->width(), texture->height());
        return nullptr;
    }
    return RenderWorld::OwnRuntimeAsset(Make(texture, rect, pivot, pixelsPerUnit, border));
}

Bounds Sprite::bounds() const {
    // A 200 x 100 rect at 100 pixels per unit is 2 x 1 units; with pivot (0, 0) its centre lies at
    // (1, 0.5) from the pivot.
    Vector2 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_);
    Vector2 centre((0.5f - pivotNormalized_.x) * size.x, (0.5f - pivotNormalized_.y) * size.y);
    return Bounds(Vector3(centre.x, centre.y, 0.0f), Vector3(size.x, size.y, 0.0f));
}

Vector4 Sprite::uvRect() const {
    Texture2D* t = texture_.get();
    // Without a usable texture size the whole 0..1 range is returned, which also avoids dividing
    // by zero.
    if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // For a 256 x 256 texture, rect (64, 0, 64, 128) gives (0.25, 0, 0.5, 0.5).
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

// ------------------------------------------------------------------ atlas

Sprite* SpriteAtlas::GetSprite(const std::string& spriteName) const {
    for (const auto& s : sprites_)
        if (s->name == spriteName) return s.get();
    return nullptr;
}

// The atlas keeps ownership; the pointers last no longer than it does.
std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> out;
    for (const auto& s : sprites_)
        out.push_back(s.get());
    return out;
}

bool SpriteAtlas::Add(const std::string& spriteName, Rect rect, Vector2 pivot, float pixelsPerUnit,
                      Vector4 border) {
    Texture2D* t = texture_.get();
    if (!t) {
        log::Error("atlas '{}': no texture for sprite '{}'", name, spriteName);
        return false;
    }
    if (GetSprite(spriteName)) {
        log::Error("atlas '{}': sprite '{}' named twice", name, spriteName);
        return false;
    }
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > t->width() ||
        rect.y + rect.height > t->height()) {
        log::Error("atlas '{}': sprite '{}' rect leaves the {} x {} texture", name, spriteName, t->width(),
                   t->height());
        return false;
    }
    // Make, not Create, because the atlas itself owns the sprite. The name Make copied from the
    // texture is replaced, as GetSprite looks sprites up by it.
    auto s = Sprite::Make(t, rect, pivot, pixelsPerUnit, border);
    s->name = spriteName;
    sprites_.push_back(std::move(s));
    return true;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::FromJson(
    const std::string& text, const std::function<Texture2D*(const std::string&)>& loadTexture,
    std::string& error) {
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "atlas: not a JSON object";
        return nullptr;
    }
    if (!doc.contains("texture") || !doc["texture"].is_string()) {
        error = "atlas: missing \"texture\" (a resource path)";
        return nullptr;
    }
    // An empty loadTexture is treated like a path that finds nothing.
    Texture2D* tex = loadTexture ? loadTexture(doc["texture"].get<std::string>()) : nullptr;
    if (!tex) {
        error = "atlas: no texture at \"" + doc["texture"].get<std::string>() + "\"";
        return nullptr;
    }
    float ppu = 100.0f;
    if (doc.contains("pixelsPerUnit")) {
        if (!doc["pixelsPerUnit"].is_number() || doc["pixelsPerUnit"].get<float>() <= 0) {
            error = "atlas: \"pixelsPerUnit\" must be a positive number";
            return nullptr;
        }
        ppu = doc["pixelsPerUnit"].get<float>();
    }
    if (!doc.contains("sprites") || !doc["sprites"].is_array()) {
        error = "atlas: missing \"sprites\" (an array)";
        return nullptr;
    }
    auto atlas = std::make_unique<SpriteAtlas>();
    // Set before the loop, since Add needs the texture to check each rect.
    atlas->texture_ = tex;
    // Copies exactly n numbers. On failure out may be partly written, so callers must give up
    // then, as those below do.
    auto nums = [](const nlohmann::json& v, size_t n, float* out) {
        if (!v.is_array() || v.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) return false;
            out[i] = v[i].get<float>();
        }
        return true;
    };
    for (size_t i = 0; i < doc["sprites"].size(); ++i) {
        const auto& e = doc["sprites"][i];
        std::string where = "atlas: sprites/" + std::to_string(i);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            error = where + ": missing \"name\"";
            return nullptr;
        }
        // pivot and border are optional: an absent one keeps these defaults, but one of the wrong
        // shape fails the atlas. rect has no default and must be read first.
        float r[4], p[2] = {0.5f, 0.5f}, b[4] = {0, 0, 0, 0};
        if (!e.contains("rect") || !nums(e["rect"], 4, r)) {
            error = where + ": \"rect\" must be [x, y, width, height]";
            return nullptr;
        }
        if (e.contains("pivot") && !nums(e["pivot"], 2, p)) {
            error = where + ": \"pivot\" must be [x, y]";
            return nullptr;
        }
        if (e.contains("border") && !nums(e["border"], 4, b)) {
            error = where + ": \"border\" must be [left, bottom, right, top]";
            return nullptr;
        }
        if (!atlas->Add(e["name"].get<std::string>(), Rect(r[0], r[1], r[2], r[3]), {p[0], p[1]}, ppu,
                        {b[0], b[1], b[2], b[3]})) {
            error = where + ": sprite refused (rect outside the texture, or a name used twice)";
            return nullptr;
        }
    }
    return atlas;
}

}  // namespace engine
