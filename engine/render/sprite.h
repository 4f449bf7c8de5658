#pragma once
// Sprites: a rectangle of a texture with a pivot, drawn at a number of
// texture pixels per world unit; atlases name sprites in one texture.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math/math.h"
#include "engine/core/math/bounds.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Asset {
public:
    /// A sprite of `rect` (pixels, from the bottom left) of `texture`, pivot
    /// normalised to the rect ((0.5, 0.5) is the centre). The sprite belongs
    /// to the current engine's render world (freed with it) unless destroyed first.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100.0f, Vector4 border = {});
    /// The same, as an object the caller owns.
    static std::unique_ptr<Sprite> Make(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, Vector4 border = {});

    [[nodiscard]] Texture2D* texture() const { return texture_.get(); }
    [[nodiscard]] Rect rect() const { return rect_; }
    [[nodiscard]] Rect textureRect() const { return rect_; }
    /// Pivot in pixels from the rect's bottom-left corner.
    [[nodiscard]] Vector2 pivot() const {
        return {pivotNormalized_.x * rect_.width, pivotNormalized_.y * rect_.height};
    }
    [[nodiscard]] Vector2 pivotNormalized() const { return pivotNormalized_; }
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Left, bottom, right, top borders in pixels (for sliced images).
    [[nodiscard]] Vector4 border() const { return border_; }
    /// Local bounds in world units around the pivot.
    [[nodiscard]] Bounds bounds() const;
    /// UVs of the rect corners (min, max) in the texture.
    [[nodiscard]] Vector4 uvRect() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivotNormalized_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

/// Named sprites of one texture, from a JSON resource of kind "atlas":
/// {"kind": "atlas", "texture": "ui/icons", "pixelsPerUnit": 100,
///  "sprites": [{"name": "coin", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "border": [l, b, r, t]}]}
class SpriteAtlas : public Asset {
public:
    [[nodiscard]] Sprite* GetSprite(const std::string& spriteName) const;
    [[nodiscard]] int spriteCount() const { return static_cast<int>(sprites_.size()); }
    [[nodiscard]] std::vector<Sprite*> GetSprites() const;
    [[nodiscard]] Texture2D* texture() const { return texture_.get(); }

    /// Adds a sprite of `rect`; false (with a log line) when the rect leaves the texture or the name is
    /// taken.
    bool Add(const std::string& spriteName, Rect rect, Vector2 pivot = {0.5f, 0.5f},
             float pixelsPerUnit = 100.0f, Vector4 border = {});
    void SetTexture(Texture2D* t) { texture_ = t; }

    static std::unique_ptr<SpriteAtlas> FromJson(
        const std::string& text, const std::function<Texture2D*(const std::string&)>& loadTexture,
        std::string& error);

private:
    Ref<Texture2D> texture_;
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

/// A font file; its glyphs are rasterised into shared atlases by the font cache (font_cache.h).
class Font : public Asset {
public:
    /// Absolute path of the .ttf file; empty: the default font.
    std::string path;
    int fontSize = 16;
    [[nodiscard]] bool dynamic() const { return true; }
};

}  // namespace engine
