/*
 * Loads fonts through SDL_ttf and draws their glyphs on demand into atlas textures.
 * FontCache::Face turns a path, size and weight into a cached FontFace, falling back to the
 * default font when a file is unusable. The face then measures glyphs, and Glyph renders each one
 * once, finds room through Place and copies its coverage into a page. Place grows the last page or
 * starts another when it is full. Growth, new pages and dropped faces raise a shared generation
 * number, which tells holders of face pointers or texture coordinates to fetch them again.
 */
#include "engine/render/font_cache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// White with zero alpha, so that filtering at a glyph's edge fades only the coverage and does not
// mix in a dark colour.
constexpr Color32 kClear(255, 255, 255, 0);
// Starts at 1, so a holder that begins with a stored 0 sees a change on its first check.
uint64_t g_generation = 1;

struct CacheState {
    bool ttfReady = false;
    // Remembers a failed start, so it is neither retried nor logged for every text.
    bool ttfFailed = false;
    // Keyed by resolved path, pixel size and bold flag.
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<FontFace>> faces;
    // File bytes are shared by the faces opened from them at different sizes, and each face holds
    // its own reference.
    std::map<std::string, std::shared_ptr<std::string>> files;
    // The empty string is an entry too: it marks that the failure of the default font has been
    // logged.
    std::set<std::string> badFiles;  ///< reported once, then replaced by the default font
    uint64_t clock = 0;              ///< counts face look-ups, for least-recently-used trimming
};

CacheState& State() {
    static CacheState s;
    return s;
}

bool EnsureTtf() {
    CacheState& s = State();
    if (s.ttfReady) return true;
    if (s.ttfFailed) return false;
    // The library is started only when nobody else has done so already.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log::Error("Fonts: SDL_ttf did not start ({}); texts draw nothing", TTF_GetError());
        s.ttfFailed = true;
        return false;
    }
    s.ttfReady = true;
    return true;
}

bool FileExists(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return f.good();
}

// Returns null for a file that cannot be opened and does not remember that, so a later call tries
// again. An empty file is cached as an empty string, which Face checks for separately.
std::shared_ptr<std::string> ReadFile(const std::string& p) {
    CacheState& s = State();
    if (auto it = s.files.find(p); it != s.files.end()) return it->second;
    std::ifstream f(p, std::ios::binary);
    if (!f) return nullptr;
    std::ostringstream ss;
    ss << f.rdbuf();
    auto bytes = std::make_shared<std::string>(ss.str());
    s.files[p] = bytes;
    return bytes;
}

}  // namespace

// ------------------------------------------------------------------ FontFace

FontFace::FontFace(_TTF_Font* font, std::string path, int pixelSize, bool bold, bool syntheticBold,
                   std::shared_ptr<std::string> bytes)
    : font_(font), path_(std::move(path)), pixelSize_(pixelSize), bold_(bold), bytes_(std::move(bytes)) {
    if (syntheticBold) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
    TTF_SetFontKerning(font_, 1);
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    descent_ = static_cast<float>(TTF_FontDescent(font_));
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font_));
}

FontFace::~FontFace() {
    // Faces sit in a static cache and can outlive SDL_ttf at exit; closing a font after the
    // library has shut down would be invalid. The body runs before the members are destroyed, so
    // bytes_ still exists while the font closes.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

// Failed look-ups are cached as well, with the default metrics, so SDL_ttf is asked once per code
// point.
const GlyphMetrics& FontFace::Metrics(uint32_t cp) {
    auto it = metrics_.find(cp);
    if (it != metrics_.end()) return it->second;
    GlyphMetrics m;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
        m.provided = TTF_GlyphIsProvided32(font_, cp) != 0;
        m.advance = static_cast<float>(adv);
        m.minX = static_cast<float>(minx);
        m.maxX = static_cast<float>(maxx);
        m.minY = static_cast<float>(miny);
        m.maxY = static_cast<float>(maxy);
    }
    return metrics_.emplace(cp, m).first->second;
}

float FontFace::Kerning(uint32_t previous, uint32_t cp) {
    // The previous glyph fills the upper 32 bits, which keeps the order of the pair: U+0041 then
    // U+0056 gives 0x4100000056, different from the reverse.
    uint64_t key = (static_cast<uint64_t>(previous) << 32) | cp;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    // SDL_ttf answers -1 on an error as well as for a kerning of -1 pixel; errors come
    // from glyphs the font lacks, so those pairs get none.
    float v = 0.0f;
    if (Metrics(previous).provided && Metrics(cp).provided)
        v = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, previous, cp));
    return kerning_.emplace(key, v).first->second;
}

Texture2D* FontFace::page(int index) const {
    if (index < 0 || index >= pageCount()) return nullptr;
    return pages_[static_cast<size_t>(index)].texture.get();
}

// Returns left, bottom, right, top. On a 256-pixel page, a glyph at y = 0 with height 64 gets v
// from 0.75 to 1. The result depends on the page size, so it goes stale when the page grows. An
// invalid page index gives zeros.
Vector4 FontFace::Uv(const AtlasGlyph& g) const {
    Texture2D* t = page(g.page);
    if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 0, 0};
    auto w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // Rows are kept from the top for packing; textures store them from the bottom.
    return {static_cast<float>(g.pixels.x) / w, 1.0f - static_cast<float>(g.pixels.y + g.pixels.height) / h,
            static_cast<float>(g.pixels.x + g.pixels.width) / w, 1.0f - static_cast<float>(g.pixels.y) / h};
}

// Doubles both sides up to kMaxPageSize; false means that the page is already at its largest.
// Glyph rectangles stay correct because they count from the top left, but their texture
// coordinates change.
bool FontFace::Grow(Page& p) {
    Texture2D& t = *p.texture;
    int w = t.width(), h = t.height();
    if (w >= kMaxPageSize && h >= kMaxPageSize) return false;
    int nw = std::min(kMaxPageSize, w * 2), nh = std::min(kMaxPageSize, h * 2);
    // Copied before Reinitialize, because the old pixels are needed after the texture has its new
    // size.
    std::vector<Color32> old = t.pixels();
    t.Reinitialize(nw, nh, TextureFormat::RGBA32, true);
    auto& px = t.pixelsMutable();
    std::fill(px.begin(), px.end(), kClear);
    // Same place counted from the top: the rows move up by the added height.
    for (int row = 0; row < h; ++row) {
        // Growing from 256 to 512 rows moves the top row from stored row 255 to 511.
        int oldY = h - 1 - row, newY = nh - 1 - row;
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(oldY) * w, w,
                    px.begin() + static_cast<std::ptrdiff_t>(newY) * nw);
    }
    t.Touch();
    ++generation_;
    ++g_generation;
    return true;
}

void FontFace::NewPage() {
    Page p;
    p.texture = std::make_unique<Texture2D>(kFirstPageSize, kFirstPageSize, TextureFormat::RGBA32, true);
    p.texture->name =
        fmt::format("font atlas {} {}px{} #{}", path_, pixelSize_, bold_ ? " bold" : "", pages_.size());
    // Mipmapped: world texts seen small far down the road average their glyphs
    // instead of breaking into dotted fragments.
    p.texture->filterMode = FilterMode::Trilinear;
    p.texture->wrapMode = TextureWrapMode::Clamp;
    p.texture->sRGB = false;  // glyph coverage, not colour
    std::fill(p.texture->pixelsMutable().begin(), p.texture->pixelsMutable().end(), kClear);
    pages_.push_back(std::move(p));
    // Only the shared number rises: coordinates on the existing pages still hold, so generation_
    // stays.
    ++g_generation;
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph. Only the last page
// receives new glyphs. page, x and yTop are written only when the result is true.
bool FontFace::Place(int w, int h, int& page, int& x, int& yTop) {
    if (w > kMaxPageSize || h > kMaxPageSize) return false;
    if (pages_.empty()) NewPage();
    // Each round either places the glyph, grows the last page or starts a new one;
    // a page at its largest size takes any glyph that fits the size.
    for (int round = 0; round < 16; ++round) {
        // Taken again each round, since NewPage can move the Page objects in memory.
        Page& p = pages_.back();
        int pw = p.texture->width(), ph = p.texture->height();
        // On a page 256 wide with shelfX at 240, a glyph 20 wide opens a new shelf below. The rest
        // of the closed shelf is not used again, even if the page later grows wider.
        if (p.shelfX + w > pw) {  // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfX + w <= pw && p.shelfY + h <= ph) {
            page = static_cast<int>(pages_.size()) - 1;
            x = p.shelfX;
            yTop = p.shelfY;
            p.shelfX += w;
            p.shelfHeight = std::max(p.shelfHeight, h);
            return true;
        }
        if (!Grow(p)) NewPage();
    }
    return false;
}

// Renders a code point once, trims it to its inked pixels and caches the result. Glyphs without
// ink, such as a space, and failed ones are cached too, so a warning appears once per face and
// code point.
const AtlasGlyph& FontFace::Glyph(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    AtlasGlyph g;
    // Drawn in opaque white, so the alpha channel alone carries the coverage.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (s) {
        // A fixed pixel layout is needed because the reader below takes alpha from the top byte of
        // each 32-bit pixel.
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? s
                                : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            auto alpha = [&](int x, int y) {
                // Steps rows by pitch, since a surface row may be longer than its visible pixels.
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
                return static_cast<uint8_t>(row[x] >> 24);
            };
            // The limits start inside out, so the first inked pixel sets all four; r stays -1 when
            // there is none.
            int l = argb->w, r = -1, t = argb->h, b = -1;
            for (int y = 0; y < argb->h; ++y)
                for (int x = 0; x < argb->w; ++x)
                    if (alpha(x, y)) {
                        l = std::min(l, x);
                        r = std::max(r, x);
                        t = std::min(t, y);
                        b = std::max(b, y);
                    }
            int page = -1, px = 0, py = 0;
            const int w = r - l + 1, h = b - t + 1;
            // Clear pixels around each glyph so that filtering, also at the first
            // smaller mip levels, does not read a neighbour.
            if (r >= l && Place(w + 2 * kGlyphPad, h + 2 * kGlyphPad, page, px, py)) {
                // Looked up only after Place, which may have resized the page or started another.
                Texture2D& tex = *pages_[static_cast<size_t>(page)].texture;
                auto& pix = tex.pixelsMutable();
                const int tw = tex.width(), th = tex.height();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Turns a row counted from the top into a stored row: with 256 rows, py =
                        // 0 and a pad of 2, the glyph's first row goes to 253.
                        int ty = th - 1 - (py + kGlyphPad + y);
                        pix[static_cast<size_t>(ty) * static_cast<size_t>(tw) +
                            static_cast<size_t>(px + kGlyphPad + x)] =
                            Color32(255, 255, 255, alpha(l + x, t + y));
                    }
                tex.Touch();
                g.page = page;
                // The stored rectangle leaves out the padding, so the quad covers the ink alone.
                g.pixels = RectInt{px + kGlyphPad, py + kGlyphPad, w, h};
                // The surface puts the pen at x = max(0, -minx) and the baseline at the ascent row.
                const GlyphMetrics& m = Metrics(cp);
                // With minX = -2 the pen sits at column 2, so ink starting at column 0 gets left =
                // -2.
                float originX = std::max(0.0f, -m.minX);
                g.left = static_cast<float>(l) - originX;
                // b + 1 is the lower edge of the last inked row. With an ascent of 20, b = 19
                // rests on the baseline (0) and b = 23 reaches 4 below it (-4).
                g.bottom = ascent_ - static_cast<float>(b + 1);
            } else if (r >= l) {
                log::Warn("Fonts: glyph U+{:04X} of {} at {} px does not fit an atlas page", cp, path_,
                          pixelSize_);
            }
            // Frees only a converted copy; s itself is freed once below.
            if (argb != s) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(s);
    }
    return glyphs_.emplace(cp, g).first->second;
}

// ------------------------------------------------------------------ FontCache

std::string FontCache::DefaultFontPath(bool bold) {
    // Looked up once per resource root: layouts ask for it with every run.
    static std::string knownRoot[2], known[2];
    static bool valid[2] = {false, false};
    // Each weight has its own slot. An empty result is remembered too, so a missing font is not
    // searched for again until the root changes.
    const std::string& root = Resources::Root();
    const int k = bold ? 1 : 0;
    if (valid[k] && knownRoot[k] == root) return known[k];
    knownRoot[k] = root;
    known[k] = FindDefaultFont(root, bold);
    valid[k] = true;
    return known[k];
}

// Tries the resource root first, then the folder set at build time, then the system folder.
// Returns an empty path when none has the file.
std::string FontCache::FindDefaultFont(const std::string& root, bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    if (!root.empty()) {
        std::string p = root + (root.back() == '/' ? "" : "/") + "fonts/" + file;
        if (FileExists(p)) return p;
    }
#ifdef LIFESPAN_FONTS_DIR
    std::string shipped = std::string(LIFESPAN_FONTS_DIR) + "/" + file;
    if (FileExists(shipped)) return shipped;
#endif
    std::string sys = std::string("/usr/share/fonts/truetype/dejavu/") + file;
    if (FileExists(sys)) return sys;
    return {};
}

FontFace* FontCache::Face(const Font* font, int pixelSize, bool bold) {
    return Face(font ? font->path : std::string(), pixelSize, bold);
}

// Returns a pointer owned by the cache, valid until Trim drops the face or Clear runs. Null means
// that even the default font is unavailable.
FontFace* FontCache::Face(const std::string& requested, int pixelSize, bool bold) {
    if (!EnsureTtf()) return nullptr;
    CacheState& s = State();
    // Clamped before the key is built, so requests for 600 and 512 share one face.
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::string path = requested;
    // A path known to be bad becomes a request for the default font, without another warning.
    if (!path.empty() && s.badFiles.count(path)) path.clear();
    bool isDefault = path.empty();
    if (isDefault) path = DefaultFontPath(bold);
    auto key = std::make_tuple(path, pixelSize, bold);
    if (auto it = s.faces.find(key); it != s.faces.end()) {
        it->second->lastUse = ++s.clock;
        return it->second.get();
    }

    std::shared_ptr<std::string> bytes = path.empty() ? nullptr : ReadFile(path);
    TTF_Font* f = nullptr;
    if (bytes && !bytes->empty()) {
        // SDL reads this memory in place instead of copying it, so the bytes must outlive the
        // font; the face is therefore given the shared pointer. The 1 passed below lets SDL_ttf
        // close the stream, also when opening fails.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    }
    if (!f) {
        if (isDefault) {
            if (!s.badFiles.count("")) {
                log::Error("Fonts: the default font cannot be loaded ({}); texts draw nothing",
                           path.empty() ? std::string("no DejaVuSans.ttf found") : path);
                s.badFiles.insert("");
            }
            return nullptr;
        }
        log::Warn("Fonts: '{}' is not a readable font ({}); the default font is used instead", requested,
                  bytes ? TTF_GetError() : "cannot read the file");
        s.badFiles.insert(requested);
        // Recurses at most once, because an empty path takes the default branch above.
        return Face(std::string(), pixelSize, bold);
    }
    // The default font has a bold file; any other font is emboldened by SDL_ttf.
    bool synthetic = bold && !isDefault;
    auto face = std::make_unique<FontFace>(f, path, pixelSize, bold, synthetic, bytes);
    FontFace* raw = face.get();
    raw->lastUse = ++s.clock;
    s.faces.emplace(key, std::move(face));
    return raw;
}

// Opens the bytes as a font at a small size and closes it before returning, so the caller's string
// need not live longer. error is set only when the result is false.
bool FontCache::IsFont(const std::string& bytes, std::string& error) {
    if (!EnsureTtf()) {
        error = "fonts are not available";
        return false;
    }
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
    if (!f) {
        error = TTF_GetError();
        return false;
    }
    TTF_CloseFont(f);
    return true;
}

// Drops the least recently used faces once there are more than kMaxFaces. Their pointers and atlas
// textures become invalid, so call it when no face is in use. File bytes stay cached.
void FontCache::Trim() {
    CacheState& s = State();
    if (static_cast<int>(s.faces.size()) <= kMaxFaces) return;
    std::vector<std::pair<uint64_t, decltype(s.faces)::iterator>> byUse;
    for (auto it = s.faces.begin(); it != s.faces.end(); ++it)
        byUse.emplace_back(it->second->lastUse, it);
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Down to three quarters, so that trimming does not come back every frame.
    const size_t drop = s.faces.size() - static_cast<size_t>(kMaxFaces) * 3 / 4;
    for (size_t i = 0; i < drop; ++i)
        s.faces.erase(byUse[i].second);
    ++g_generation;
}

int FontCache::faceCount() {
    return static_cast<int>(State().faces.size());
}

// Makes later Face calls for this path use the default font without trying the file or logging a
// warning.
void FontCache::NoteBroken(const std::string& path) {
    State().badFiles.insert(path);
}

uint64_t FontCache::generation() {
    return g_generation;
}

// Forgets bad files as well, so a repaired font is tried again and a broken one is reported again.
// The SDL_ttf start state stays, and face pointers obtained earlier become invalid.
void FontCache::Clear() {
    CacheState& s = State();
    s.faces.clear();
    s.files.clear();
    s.badFiles.clear();
    ++g_generation;
}

}  // namespace engine
