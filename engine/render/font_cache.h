#pragma once
// Fonts rasterised through SDL2_ttf. A face is one font file at one pixel size
// and weight; it answers glyph metrics at once and rasterises glyphs into its
// atlas only when something draws them. An atlas is a set of RGBA32 pages
// (white RGB, glyph coverage in alpha): a page grows (its size doubles, the
// glyphs keep their pixel places) until it reaches the largest page size, then
// a new page starts. Every change bumps the page texture's version so that a
// backend re-uploads it, and every growth bumps the face's `generation` so that
// cached geometry recomputes its uvs.
//
// The cache is process-wide: fonts and atlases outlive an engine (tests make
// many), and all UI texts and world texts share them.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/render/texture.h"

struct _TTF_Font;

namespace engine {

class Font;

struct GlyphMetrics {
    bool provided = false;                         ///< false: the font draws its "missing glyph" box
    float advance = 0;                             ///< pen advance in pixels
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  ///< ink box around the pen on the baseline, pixels, y up
};

/// Where a rasterised glyph sits in the atlas.
struct AtlasGlyph {
    int page = -1;   ///< -1: nothing to draw (a space)
    RectInt pixels;  ///< rectangle in the page, y counted from the top row (it stays put when the page grows)
    /// Offset of the bitmap's bottom-left corner from the pen on the baseline, pixels.
    float left = 0, bottom = 0;
};

class FontFace {
public:
    FontFace(_TTF_Font* font, std::string path, int pixelSize, bool bold, bool syntheticBold,
             std::shared_ptr<std::string> bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] int pixelSize() const { return pixelSize_; }
    [[nodiscard]] bool bold() const { return bold_; }
    [[nodiscard]] float ascent() const { return ascent_; }
    [[nodiscard]] float descent() const { return descent_; }  ///< negative: below the baseline
    [[nodiscard]] float lineHeight() const { return lineHeight_; }

    const GlyphMetrics& Metrics(uint32_t codepoint);
    /// Pixel adjustment between two successive glyphs.
    float Kerning(uint32_t previous, uint32_t codepoint);
    /// The glyph in the atlas, rasterised on first use.
    const AtlasGlyph& Glyph(uint32_t codepoint);

    [[nodiscard]] int pageCount() const { return static_cast<int>(pages_.size()); }
    [[nodiscard]] Texture2D* page(int index) const;
    /// Bumped whenever a page changes size (uvs of glyphs placed earlier change).
    [[nodiscard]] uint64_t generation() const { return generation_; }
    /// Normalised uvs (min, max) of a glyph on its page as the page is now.
    [[nodiscard]] Vector4 Uv(const AtlasGlyph& g) const;

    /// Order of last use among faces (the cache trims the least recently used).
    uint64_t lastUse = 0;

    static constexpr int kFirstPageSize = 256;
    static constexpr int kMaxPageSize = 2048;
    static constexpr int kGlyphPad = 3;  ///< clear pixels on each side of a glyph

private:
    struct Page {
        std::unique_ptr<Texture2D> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;  ///< shelf packing, y from the top row
    };
    bool Place(int w, int h, int& page, int& x, int& yTop);
    void NewPage();
    bool Grow(Page& p);

    _TTF_Font* font_;
    std::string path_;
    int pixelSize_;
    bool bold_;
    std::shared_ptr<std::string> bytes_;  ///< the file's bytes, read by the font as it needs them
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unordered_map<uint32_t, GlyphMetrics> metrics_;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
    std::vector<Page> pages_;
    uint64_t generation_ = 1;
};

class FontCache {
public:
    /// The face for `font` (null or empty path: the default font) at a pixel
    /// size and weight. A font file that cannot be read or parsed is reported once
    /// and replaced by the default font. Null only when no font can be loaded at all.
    static FontFace* Face(const Font* font, int pixelSize, bool bold);
    static FontFace* Face(const std::string& path, int pixelSize, bool bold);
    /// The default regular and bold files: fonts/DejaVuSans(-Bold).ttf under the resource
    /// root, else the ones shipped in the source tree, else the copies the system has.
    static std::string DefaultFontPath(bool bold);
    static std::string FindDefaultFont(const std::string& root, bool bold);
    /// Whether `bytes` hold a font SDL_ttf can read; `error` says why not.
    static bool IsFont(const std::string& bytes, std::string& error);
    /// Marks a file already reported as broken: faces of it are the default font's, quietly.
    static void NoteBroken(const std::string& path);
    /// Sum of the faces' generations: changes whenever any atlas page grows.
    static uint64_t generation();
    /// Frees every face and atlas (tests).
    static void Clear();
    /// Frees the least recently used faces beyond `kMaxFaces` (sizes a resized window or
    /// best fit stopped using). Call it where no layout is under way: the UI does at the
    /// start of its draw. Layouts made before notice the new generation and lay out again.
    static void Trim();
    [[nodiscard]] static int faceCount();
    static constexpr int kMaxFaces = 48;
};

}  // namespace engine
