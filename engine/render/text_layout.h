#pragma once
// Text layout shared by UI texts and world texts: styled runs (colour, size,
// bold, italic) broken into lines (hard breaks, wrapping at spaces or inside a
// word too long for the line), placed in a box by one of nine anchors, with
// real glyph metrics from the font cache. Units are font pixels: a size-N run
// is N units high, whatever size its glyphs are rasterised at.
//
// Italic: the shipped font has no italic file, so italic glyphs are slanted
// (x shifts by 0.2 of the height above the baseline).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/render/font_cache.h"
#include "engine/render/geometry.h"
#include "engine/render/rich_text.h"

namespace engine {

class Font;
class Texture2D;

struct TextSettings {
    std::string text;
    const Font* font = nullptr;  ///< null: the default font
    int fontSize = 14;
    bool bold = false;
    bool italic = false;
    bool richText = true;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;  ///< a tab advances this many spaces
    /// Break lines that run past `width` (at the last space, else inside the word).
    bool wrap = false;
    float width = 0.0f;
    /// Leave out the lines that end below `height`.
    bool truncate = false;
    float height = 0.0f;
    /// Pick the largest size in [minSize, maxSize] at which the text fits width and height.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    /// Lines aligned by the ink of their glyphs rather than by their advances.
    bool alignByGeometry = false;
    /// The box is the text's own block (widest line by the lines' height): world texts.
    bool boxFromText = false;
    /// Screen pixels per layout unit: glyphs are rasterised at size x this, so that a
    /// scaled canvas still draws one texel per pixel. Metrics follow the raster size.
    float pixelsPerUnit = 1.0f;
    /// Pen positions on whole pixels (crisp glyphs).
    bool pixelSnap = true;
    bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
    Vector2 min, max;                     ///< quad in layout units, box origin at its bottom-left corner
    float slantBottom = 0, slantTop = 0;  ///< x shifts of the bottom and top edges (italic)
    Color color;                          ///< of its <color> tag
    bool baseColor = true;                ///< no <color> tag: drawn in the text's colour
    int part = 0;                         ///< index into TextLayout::parts
    AtlasGlyph glyph;                     ///< where its pixels are
};

/// All glyphs drawn from one atlas page.
struct TextPart {
    FontFace* face = nullptr;
    int page = 0;
    [[nodiscard]] Texture2D* texture() const { return face ? face->page(page) : nullptr; }
};

class TextLayout {
public:
    /// Lays `s` out in a box of `s.width` x `s.height`; `hAlign` 0 left, 1 centre, 2 right;
    /// `vAlign` 0 upper, 1 middle, 2 lower. `rasterize` false measures only (no atlas work).
    static TextLayout Build(const TextSettings& s, int hAlign, int vAlign, bool rasterize = true);

    std::vector<LaidGlyph> glyphs;
    std::vector<TextPart> parts;
    int fontSizeUsed = 0;            ///< the base size after best fit
    float width = 0;                 ///< widest line (trailing spaces not counted)
    float height = 0;                ///< height of the lines kept
    float fullHeight = 0;            ///< height of every line, kept or not
    int lineCount = 0;               ///< lines after wrapping
    std::vector<std::string> lines;  ///< their characters (UTF-8, tags removed)
    int visibleLineCount = 0;
    bool splitWord = false;   ///< a word was broken inside to wrap
    uint64_t generation = 0;  ///< FontCache::generation() when built

    /// Appends the quads of one part (every part when `part` < 0) with atlas uvs, each
    /// point p placed at offset + p * scale (z = 0); untagged glyphs take `color`.
    void AppendGeometry(Geometry& out, int part, Vector2 offset, float scale, Color color) const;
};

}  // namespace engine
