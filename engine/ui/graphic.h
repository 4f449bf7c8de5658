#pragma once
// UI graphics: coloured rectangles, sprites and texts drawn on a canvas.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/render/geometry.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/rich_text.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"

namespace engine {

class Canvas;
class RectTransform;

/// Geometry of a UI graphic in its RectTransform's local space.
using UIMesh = Geometry;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    Ref<Material> material;
    /// Extra alpha set by widgets (a toggle's checkmark), multiplied into the colour when drawn.
    float canvasAlpha = 1.0f;

    [[nodiscard]] RectTransform* rectTransform() const;
    /// The nearest enabled canvas above (or on) this object.
    [[nodiscard]] Canvas* canvas() const;
    /// Drawing position among the graphics of all canvases (set by the layout pass).
    [[nodiscard]] int depth() const { return depth_; }
    /// Whether a raycast at this screen point hits this graphic (its rect has been tested already).
    [[nodiscard]] virtual bool IsRaycastLocationValid(Vector2 /*screenPoint*/) const { return true; }
    /// Builds the geometry drawn; leaves it empty when there is nothing to draw.
    virtual void PopulateMesh(UIMesh& mesh) const;
    [[nodiscard]] virtual Texture* mainTexture() const { return nullptr; }
    /// Draws made for this graphic, one per texture: part 0 is PopulateMesh with
    /// mainTexture; a text whose runs use several glyph atlases has more.
    [[nodiscard]] virtual int partCount() const { return 1; }
    virtual void PopulatePart(int part, UIMesh& mesh) const {
        if (part == 0) {
            PopulateMesh(mesh);
        } else {
            mesh.Clear();
        }
    }
    [[nodiscard]] virtual Texture* partTexture(int part) const { return part == 0 ? mainTexture() : nullptr; }
    virtual void SetNativeSize() {}
    void SetAllDirty() {}

    // engine use
    void SetDepth(int d) { depth_ = d; }
    static void DescribeGraphic(TypeInfo& info);

private:
    int depth_ = -1;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: 0 bottom-left,
    /// 1 top-left, 2 top-right, 3 bottom-right. Radial180: 0 bottom, 1 left, 2 top,
    /// 3 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;

    Ref<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1].
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    /// Size of the sprite in UI units (pixels at 100 px per unit).
    void SetNativeSize() override;
    void PopulateMesh(UIMesh& mesh) const override;
    [[nodiscard]] Texture* mainTexture() const override;
    static void Describe(TypeInfo& info);

private:
    float fillAmount_ = 1.0f;
    friend void RegisterUiTypes();
};

class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize() override;
    void PopulateMesh(UIMesh& mesh) const override;
    [[nodiscard]] Texture* mainTexture() const override { return texture.get(); }
    static void Describe(TypeInfo& info);
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    Text() { raycastTarget = true; }
    std::string text;
    Ref<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Lines aligned by the ink of their glyphs rather than by their advances.
    bool alignByGeometry = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// Styled runs of the text (one plain run when rich text is off).
    [[nodiscard]] std::vector<TextRun> runs() const;
    /// Lines after wrapping to the rect's width (all of them, also those truncated).
    [[nodiscard]] std::vector<std::string> lines() const;
    /// Width of the text on one line per hard break, at `fontSize`.
    [[nodiscard]] float preferredWidth() const;
    /// Height of every line when wrapped to the rect's width, at `fontSize`.
    [[nodiscard]] float preferredHeight() const;
    /// The size drawn: `fontSize`, or the best-fit size when that is on.
    [[nodiscard]] int cachedFontSize() const;
    /// The layout drawn (glyphs relative to the rect's bottom-left corner, rasterised for the
    /// canvas's scale); cached until a field, the rect, the scale or an atlas page changes.
    [[nodiscard]] const TextLayout& layout() const;

    void PopulateMesh(UIMesh& mesh) const override;
    [[nodiscard]] Texture* mainTexture() const override;
    [[nodiscard]] int partCount() const override;
    void PopulatePart(int part, UIMesh& mesh) const override;
    [[nodiscard]] Texture* partTexture(int part) const override;
    static void Describe(TypeInfo& info);

private:
    [[nodiscard]] TextSettings Settings(float width, float height) const;
    [[nodiscard]] const TextLayout& LayoutFor(const Rect& r, float pixelScale) const;
    /// Screen pixels per canvas unit (the root canvas's scale factor).
    [[nodiscard]] float PixelScale() const;
    [[nodiscard]] bool Matches(const TextSettings& key, float width, float height) const;
    // Layouts remembered between frames; a copy starts from the same cache.
    struct Cache {
        TextSettings key;
        int anchor = -1;
        bool valid = false;
        uint64_t generation = 0;
        TextLayout layout;
        std::vector<UIMesh> parts;  ///< geometry of each part in rect space
        bool geometryValid = false;
        Rect rect;
        Color color;
    };
    struct Measure {
        TextSettings key;
        bool valid = false;
        uint64_t generation = 0;
        TextLayout layout;
    };
    mutable Cache cache_;
    mutable Measure widthCache_, heightCache_;
};

}  // namespace engine
