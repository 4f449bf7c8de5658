/*
 * Lays text out as positioned glyphs and turns them into quads. Measure splits the text into runs,
 * the runs into items with advances, and the items into lines; Build calls it once, or repeatedly
 * to search for the best size, then places the kept lines and asks the font faces for their
 * glyphs. Positions have y pointing up, with the box's lower left corner at 0. AppendGeometry runs
 * later on a finished layout and adds offset, scale and colour, so these can change without a new
 * Build.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/utf8.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// Glyphs bigger than this are rasterised at this size and drawn scaled up:
// atlas pages stay small and a huge size costs no more than a big one.
constexpr int kMaxRasterSize = 256;
constexpr float kItalicSlant = 0.2f;
// Stands for "the text's colour" in runs: colours are applied when geometry is made,
// so that a fading text keeps its layout.
const Color kBaseColor(-7.0f, -7.0f, -7.0f, -7.0f);

// Parsed colours have channels from 0 to 1, so none can be mistaken for the marker.
bool IsBase(Color c) {
    return c.r == kBaseColor.r && c.g == kBaseColor.g && c.b == kBaseColor.b && c.a == kBaseColor.a;
}

// One decoded character with what it takes to place it. Measure makes items only for runs that
// have a face, so the line code uses face unchecked.
struct Item {
    uint32_t cp = 0;
    FontFace* face = nullptr;
    float scale = 1.0f;  ///< layout units per face pixel
    float advance = 0.0f;
    Color color;
    bool italic = false;
};

bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0;
}

struct Line {
    size_t begin = 0, end = 0;  ///< items [begin, end), trailing spaces included
    float width = 0;            ///< without trailing spaces
    float ascent = 0, lineHeight = 0;
};

struct Measured {
    std::vector<Item> items;
    std::vector<Line> lines;
    float width = 0;
    bool splitWord = false;
    // metrics of the base face, for empty lines
    float baseAscent = 0, baseHeight = 0;
};

float Kern(const Item& a, const Item& b) {
    if (a.face != b.face || !a.face) return 0.0f;
    return a.face->Kerning(a.cp, b.cp) * a.scale;
}

Measured Measure(const TextSettings& s, int baseSize) {
    Measured m;
    std::vector<TextRun> runs;
    if (s.richText) {
        // Sizes given by tags are absolute, so trying another baseSize alters only the text
        // outside them.
        runs = RichText::Parse(s.text, kBaseColor, static_cast<float>(baseSize), s.bold, s.italic);
    } else {
        runs.push_back(TextRun{s.text, kBaseColor, static_cast<float>(baseSize), s.bold, s.italic});
    }
    auto faceFor = [&](float size, bool bold, float& scale) {
        float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 1.0f;
        // With size 20 and 2 pixels per unit the face is 40 pixels and scale 0.5; with size 300 at
        // 1 per unit it is capped at 256 and scale is 1.17.
        int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
        int raster = std::min(px, kMaxRasterSize);
        scale = size > 0 ? size / static_cast<float>(raster) : 1.0f;
        return FontCache::Face(s.font, raster, bold);
    };
    {
        float sc = 1.0f;
        if (FontFace* f = faceFor(static_cast<float>(baseSize), s.bold, sc)) {
            m.baseAscent = f->ascent() * sc;
            m.baseHeight = f->lineHeight() * sc;
        }
    }
    for (const TextRun& r : runs) {
        if (r.size <= 0.0f) continue;
        float scale = 1.0f;
        FontFace* face = faceFor(r.size, r.bold, scale);
        if (!face) continue;
        for (uint32_t cp : DecodeUtf8(r.text)) {
            if (cp == '\r') continue;
            Item it;
            it.cp = cp;
            it.face = face;
            it.scale = scale;
            it.color = r.color;
            it.italic = r.italic;
            // A newline stays as an item with no advance; the line loop below cuts there and
            // leaves it out of both lines.
            if (cp == '\n') {
                m.items.push_back(it);
                continue;
            }
            if (cp == '\t') {
                it.advance = face->Metrics(' ').advance * scale * s.tabSize;
            } else {
                it.advance = face->Metrics(cp).advance * scale;
            }
            m.items.push_back(it);
        }
    }

    // Lines.
    const float limit = s.width + 0.01f;
    size_t lineStart = 0;
    // Closes the line [b, e). Trailing spaces stay in its range but not in its width, so they do
    // not shift centred or right-aligned text.
    auto emit = [&](size_t b, size_t e) {
        Line ln;
        ln.begin = b;
        ln.end = e;
        size_t last = e;
        while (last > b && IsSpace(m.items[last - 1].cp))
            --last;
        float pen = 0.0f;
        for (size_t k = b; k < e; ++k) {
            const Item& it = m.items[k];
            if (k > b) pen += Kern(m.items[k - 1], it);
            pen += it.advance;
            if (k + 1 == last) ln.width = pen;
            ln.ascent = std::max(ln.ascent, it.face->ascent() * it.scale);
            ln.lineHeight = std::max(ln.lineHeight, it.face->lineHeight() * it.scale);
        }
        // A line with no items, from empty text or two newlines in a row, still needs a height.
        if (ln.lineHeight <= 0.0f) {
            ln.ascent = m.baseAscent;
            ln.lineHeight = m.baseHeight;
        }
        m.width = std::max(m.width, ln.width);
        m.lines.push_back(ln);
    };
    size_t i = 0;
    float pen = 0.0f;
    size_t lastSpace = SIZE_MAX;
    const size_t n = m.items.size();
    while (i < n) {
        const Item& it = m.items[i];
        if (it.cp == '\n') {
            emit(lineStart, i);
            lineStart = i + 1;
            pen = 0.0f;
            lastSpace = SIZE_MAX;
            ++i;
            continue;
        }
        float adv = it.advance + (i > lineStart ? Kern(m.items[i - 1], it) : 0.0f);
        // A space never triggers a wrap; it hangs past the limit. The i > lineStart test puts at
        // least one item on a wrapped line, so the loop moves on even when a glyph is wider than
        // the box.
        if (s.wrap && i > lineStart && !IsSpace(it.cp) && pen + adv > limit) {
            // Break after the last space if the line has one, else inside the word. splitWord then
            // makes Fits refuse this size.
            if (lastSpace != SIZE_MAX) {
                emit(lineStart, lastSpace + 1);
                lineStart = lastSpace + 1;
            } else {
                emit(lineStart, i);
                lineStart = i;
                m.splitWord = true;
            }
            // The pen of the new line up to item i.
            pen = 0.0f;
            lastSpace = SIZE_MAX;
            for (size_t k = lineStart; k < i; ++k) {
                if (k > lineStart) pen += Kern(m.items[k - 1], m.items[k]);
                pen += m.items[k].advance;
                if (IsSpace(m.items[k].cp)) lastSpace = k;
            }
            // Item i is not consumed: it is tested again against the new line, and may split there
            // if the word alone is too wide.
            continue;
        }
        if (IsSpace(it.cp)) lastSpace = i;
        pen += adv;
        ++i;
    }
    // Also runs for empty text and after a final newline, so there is always at least one line.
    emit(lineStart, n);
    return m;
}

// Spacing scales the lines after the first: three lines of 20 at 1.5 give 20 + 30 + 30 = 80.
float BlockHeight(const std::vector<Line>& lines, size_t count, float spacing) {
    float h = 0.0f;
    for (size_t k = 0; k < count; ++k)
        h += k == 0 ? lines[k].lineHeight : lines[k].lineHeight * spacing;
    return h;
}

// Left edge (from the line's pen start) and width of the ink of a line's visible glyphs.
void InkExtent(const Measured& m, const Line& ln, float& x0, float& width) {
    float pen = 0.0f, lo = 0.0f, hi = 0.0f;
    bool any = false;
    for (size_t k = ln.begin; k < ln.end; ++k) {
        const Item& it = m.items[k];
        if (k > ln.begin) pen += Kern(m.items[k - 1], it);
        if (!IsSpace(it.cp) && it.cp != '\n') {
            const GlyphMetrics& g = it.face->Metrics(it.cp);
            float a = pen + g.minX * it.scale, b = pen + g.maxX * it.scale;
            lo = any ? std::min(lo, a) : a;
            hi = any ? std::max(hi, b) : b;
            any = true;
        }
        pen += it.advance;
    }
    x0 = any ? lo : 0.0f;
    width = any ? hi - lo : 0.0f;
}

bool Fits(const Measured& m, const TextSettings& s) {
    // With wrapping, width is kept by the breaks, so only a split word counts against it; without,
    // the widest line must fit.
    if (s.wrap && m.splitWord) return false;
    if (!s.wrap && m.width > s.width + 0.01f) return false;
    return BlockHeight(m.lines, m.lines.size(), s.lineSpacing) <= s.height + 0.01f;
}

}  // namespace

TextLayout TextLayout::Build(const TextSettings& s, int hAlign, int vAlign, bool rasterize) {
    TextLayout out;
    int size = std::max(0, s.fontSize);
    Measured m;
    if (s.bestFit) {
        // The largest size that fits; sizes are searched as if fitting only got
        // harder with size (true for all but pathological wraps).
        int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
        // If even the smallest size does not fit, it is used all the same.
        Measured best = Measure(s, lo);
        int bestSize = lo;
        if (Fits(best, s)) {
            Measured top = Measure(s, hi);
            if (Fits(top, s)) {
                best = std::move(top);
                bestSize = hi;
            } else {
                int a = lo, b = hi;  // fits(a), !fits(b)
                // best holds the layout of a throughout. With 10 fitting and 40 not, 25 is tried
                // first, then 32 if it fits or 17 if not; the loop ends when a and b are
                // neighbours.
                while (b - a > 1) {
                    int mid = (a + b) / 2;
                    Measured mm = Measure(s, mid);
                    if (Fits(mm, s)) {
                        a = mid;
                        best = std::move(mm);
                        bestSize = mid;
                    } else {
                        b = mid;
                    }
                }
            }
        }
        m = std::move(best);
        size = bestSize;
    } else {
        m = Measure(s, size);
    }
    out.fontSizeUsed = size;
    out.width = m.width;
    out.lineCount = static_cast<int>(m.lines.size());
    out.splitWord = m.splitWord;
    out.fullHeight = BlockHeight(m.lines, m.lines.size(), s.lineSpacing);
    for (const Line& ln : m.lines) {
        std::string t;
        for (size_t k = ln.begin; k < ln.end; ++k)
            AppendUtf8(t, m.items[k].cp);
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        out.lines.push_back(std::move(t));
    }
    out.generation = FontCache::generation();

    // Lines kept: with truncation, those whose bottom stays inside the box.
    size_t kept = m.lines.size();
    if (s.truncate) {
        // A first line taller than the box leaves 0 kept. lineCount, fullHeight and lines still
        // describe the whole text.
        kept = 0;
        while (kept < m.lines.size() && BlockHeight(m.lines, kept + 1, s.lineSpacing) <= s.height + 0.01f)
            ++kept;
    }
    out.visibleLineCount = static_cast<int>(kept);
    out.height = BlockHeight(m.lines, kept, s.lineSpacing);
    // Callers that only measure stop here with sizes and line strings but no glyphs or parts.
    if (!rasterize) return out;

    const float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 1.0f;
    // Rounds to whole pixels: at 2 pixels per unit 10.3 becomes 21 / 2 = 10.5.
    auto snap = [&](float v) { return s.pixelSnap ? std::round(v * ppu) / ppu : v; };
    const float boxW = s.boxFromText ? out.width : s.width, boxH = s.boxFromText ? out.height : s.height;
    // 0 is top, 1 middle, other values bottom: a block 40 high in a box of 100 has its top at 100,
    // 70 or 40.
    float top = vAlign == 0 ? boxH : vAlign == 1 ? (boxH + out.height) * 0.5f : out.height;
    top = snap(top);
    float lineTop = top;
    for (size_t li = 0; li < kept; ++li) {
        const Line& ln = m.lines[li];
        // The same spacing rule as BlockHeight; the two must agree or the block leaves its aligned
        // place.
        if (li > 0) lineTop -= ln.lineHeight * s.lineSpacing;
        float baseline = snap(lineTop - ln.ascent);
        // By default lines align by their advances; by geometry, by the ink of their glyphs.
        float lineX0 = 0.0f, lineW = ln.width;
        if (s.alignByGeometry) InkExtent(m, ln, lineX0, lineW);
        float x = hAlign == 0 ? 0.0f : hAlign == 1 ? (boxW - lineW) * 0.5f : boxW - lineW;
        // Taking off lineX0 puts the leftmost ink, not the pen start, at x; it is 0 unless
        // aligning by geometry.
        float pen = snap(x - lineX0);
        for (size_t k = ln.begin; k < ln.end; ++k) {
            const Item& it = m.items[k];
            if (k > ln.begin) pen += Kern(m.items[k - 1], it);
            if (!IsSpace(it.cp) && it.cp != '\n') {
                const AtlasGlyph& g = it.face->Glyph(it.cp);
                // A glyph without a page is not drawn, but the pen still moves by its advance
                // below.
                if (g.page >= 0) {
                    LaidGlyph lg;
                    lg.glyph = g;
                    lg.color = it.color;
                    lg.baseColor = IsBase(it.color);
                    lg.min = Vector2(pen + g.left * it.scale, baseline + g.bottom * it.scale);
                    lg.max = lg.min + Vector2(static_cast<float>(g.pixels.width) * it.scale,
                                              static_cast<float>(g.pixels.height) * it.scale);
                    if (it.italic) {
                        // The shift grows with height above the baseline: 10 units up moves 2
                        // right, 5 units below moves 1 left.
                        lg.slantBottom = (lg.min.y - baseline) * kItalicSlant;
                        lg.slantTop = (lg.max.y - baseline) * kItalicSlant;
                    }
                    // Glyphs share a part when both face and page match, so a part needs just one
                    // atlas page.
                    int part = -1;
                    for (size_t p = 0; p < out.parts.size(); ++p)
                        if (out.parts[p].face == it.face && out.parts[p].page == g.page)
                            part = static_cast<int>(p);
                    if (part < 0) {
                        out.parts.push_back(TextPart{it.face, g.page});
                        part = static_cast<int>(out.parts.size()) - 1;
                    }
                    lg.part = part;
                    out.glyphs.push_back(lg);
                }
            }
            pen += it.advance;
        }
    }
    // Rasterising may have grown a page: uvs are taken at AppendGeometry time.
    out.generation = FontCache::generation();
    return out;
}

void TextLayout::AppendGeometry(Geometry& g, int part, Vector2 offset, float scale, Color color) const {
    for (const LaidGlyph& lg : glyphs) {
        if (part >= 0 && lg.part != part) continue;
        const Color c = lg.baseColor ? color : lg.color;
        const TextPart& tp = parts[static_cast<size_t>(lg.part)];
        Vector4 uv = tp.face->Uv(lg.glyph);
        // Italic glyphs lean around their baseline.
        float x0 = offset.x + lg.min.x * scale, x1 = offset.x + lg.max.x * scale;
        float y0 = offset.y + lg.min.y * scale, y1 = offset.y + lg.max.y * scale;
        float sb = lg.slantBottom * scale, st = lg.slantTop * scale;
        // Indices start from the vertices already in g, so several calls can append to one
        // geometry.
        int b = static_cast<int>(g.vertices.size());
        // Corners go bottom left, top left, top right, bottom right; the uv order below must
        // match.
        g.vertices.insert(g.vertices.end(), {Vector3(x0 + sb, y0, 0), Vector3(x0 + st, y1, 0),
                                             Vector3(x1 + st, y1, 0), Vector3(x1 + sb, y0, 0)});
        g.uv.insert(g.uv.end(),
                    {Vector2(uv.x, uv.y), Vector2(uv.x, uv.w), Vector2(uv.z, uv.w), Vector2(uv.z, uv.y)});
        g.colors.insert(g.colors.end(), {c, c, c, c});
        g.indices.insert(g.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

}  // namespace engine
