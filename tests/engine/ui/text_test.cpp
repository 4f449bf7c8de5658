// UI texts through the real font: glyph placement, wrapping, truncation, rich-text
// runs, best fit and preferred sizes, checked against SDL_ttf's own metrics.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/render/font_cache.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

using testing::TestWorld;

struct Box {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    void Add(Vector3 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};

Box Bounds(const Geometry& g) {
    Box b;
    for (const auto& v : g.vertices)
        b.Add(v);
    return b;
}

// Every part of a graphic's geometry, concatenated.
Geometry AllParts(const Graphic& g) {
    Geometry all;
    for (int p = 0; p < g.partCount(); ++p) {
        Geometry m;
        g.PopulatePart(p, m);
        int base = static_cast<int>(all.vertices.size());
        all.vertices.insert(all.vertices.end(), m.vertices.begin(), m.vertices.end());
        all.uv.insert(all.uv.end(), m.uv.begin(), m.uv.end());
        all.colors.insert(all.colors.end(), m.colors.begin(), m.colors.end());
        for (int i : m.indices)
            all.indices.push_back(base + i);
    }
    return all;
}

// A small CPU rasteriser: coverage of textured, vertex-coloured triangles in a
// w x h image whose pixel (0, 0) is the local point `origin`.
struct Picture {
    int w = 0, h = 0;
    std::vector<float> alpha;
    [[nodiscard]] float At(int x, int y) const { return alpha[static_cast<size_t>(y * w + x)]; }
};

Picture Rasterize(const Geometry& g, const Texture2D* tex, Vector2 origin, int w, int h) {
    Picture pic{w, h, std::vector<float>(static_cast<size_t>(w * h), 0.0f)};
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        size_t k[3] = {static_cast<size_t>(g.indices[i]), static_cast<size_t>(g.indices[i + 1]),
                       static_cast<size_t>(g.indices[i + 2])};
        Vector2 p[3];
        for (int j = 0; j < 3; ++j)
            p[j] = Vector2(g.vertices[k[j]].x, g.vertices[k[j]].y) - origin;
        float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::abs(area) < 1e-6f) continue;
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vector2 c(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                float b0 = ((p[1].x - c.x) * (p[2].y - c.y) - (p[2].x - c.x) * (p[1].y - c.y)) / area;
                float b1 = ((p[2].x - c.x) * (p[0].y - c.y) - (p[0].x - c.x) * (p[2].y - c.y)) / area;
                float b2 = 1.0f - b0 - b1;
                if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                Vector2 uv = g.uv[k[0]] * b0 + g.uv[k[1]] * b1 + g.uv[k[2]] * b2;
                float a = tex ? tex->GetPixelBilinear(uv.x, uv.y).a : 1.0f;
                a *= g.colors[k[0]].a;
                float& dst = pic.alpha[static_cast<size_t>(y * w + x)];
                dst = std::max(dst, a);
            }
    }
    return pic;
}

// Reference metrics straight from SDL_ttf on the shipped font.
struct TtfRef {
    TTF_Font* font = nullptr;
    explicit TtfRef(int size, bool bold = false) {
        if (!TTF_WasInit()) TTF_Init();
        std::string p = FontCache::DefaultFontPath(bold);
        font = TTF_OpenFont(p.c_str(), size);
    }
    ~TtfRef() {
        if (font) TTF_CloseFont(font);
    }
    int Advance(const std::string& ascii) const {
        int w = 0;
        for (size_t i = 0; i < ascii.size(); ++i) {
            int minx, maxx, miny, maxy, adv;
            TTF_GlyphMetrics32(font, static_cast<unsigned char>(ascii[i]), &minx, &maxx, &miny, &maxy, &adv);
            w += adv;
            if (i > 0)
                w += TTF_GetFontKerningSizeGlyphs32(font, static_cast<unsigned char>(ascii[i - 1]),
                                                    static_cast<unsigned char>(ascii[i]));
        }
        return w;
    }
};

struct TextFixture : ::testing::Test {
    TestWorld w;
    SceneObject* canvasObj = nullptr;

    void SetUp() override {
        canvasObj = w.Create("Canvas");
        canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<CanvasScaler>();
    }
    Text* MakeText(const std::string& s, Vector2 size, int fontSize = 24) {
        auto* go = w.Create("text", canvasObj);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta(size);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        Canvas::ForceUpdateCanvases();
        return t;
    }
};

TEST_F(TextFixture, GlyphsLandInsideTheRectForEveryAlignment) {
    Text* t = MakeText("Age 12\nmonths", {300, 120}, 24);
    Rect r = t->rectTransform()->rect();
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        t->alignment = static_cast<TextAnchor>(a);
        Geometry g = AllParts(*t);
        ASSERT_FALSE(g.empty());
        EXPECT_EQ(g.indices.size(), 11u * 6u);  // one quad per visible character, none for the space
        Box b = Bounds(g);
        EXPECT_GE(b.x0, r.xMin() - 1);
        EXPECT_LE(b.x1, r.xMax() + 1);
        EXPECT_GE(b.y0, r.yMin() - 1);
        EXPECT_LE(b.y1, r.yMax() + 1);
        // The anchor decides which side the ink hugs: within a few pixels of the edge it names.
        const int col = a % 3, row = a / 3;
        const float ink[3] = {b.x0 - r.xMin(), (b.x0 + b.x1) * 0.5f - r.center().x, r.xMax() - b.x1};
        EXPECT_NEAR(ink[col], 0.0f, 4.0f);
        // The ascent sits above the capitals, the descent below the last baseline.
        const float inkY[3] = {r.yMax() - b.y1, (b.y0 + b.y1) * 0.5f - r.center().y, b.y0 - r.yMin()};
        EXPECT_NEAR(inkY[row], row == 1 ? 0.0f : 6.0f, 6.0f);
        // Uvs stay inside the atlas page.
        for (auto uv : g.uv) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
    }
    EXPECT_NE(t->mainTexture(), nullptr);
}

TEST_F(TextFixture, AlignByGeometryPutsTheInkOnTheEdge) {
    // 'j' hangs left of its pen and 'W' fills its advance: by advances neither ink edge sits on
    // the rect's edge exactly; by geometry both do.
    Text* t = MakeText("jaW", {300, 100}, 40);
    Rect r = t->rectTransform()->rect();
    for (int a : {0, 1, 2}) {
        SCOPED_TRACE(a);
        t->alignment = static_cast<TextAnchor>(a);
        t->alignByGeometry = true;
        Box b = Bounds(AllParts(*t));
        const float edge[3] = {b.x0 - r.xMin(), (b.x0 + b.x1) * 0.5f - r.center().x, r.xMax() - b.x1};
        EXPECT_NEAR(edge[a], 0.0f, 1.01f);  // the ink box of the bitmaps is the metrics' box, to a pixel
    }
    t->alignment = TextAnchor::UpperLeft;
    t->alignByGeometry = false;
    EXPECT_LT(Bounds(AllParts(*t)).x0, r.xMin());  // the 'j' reaches left of the pen
}

TEST_F(TextFixture, InkDrawsInsideTheRectangle) {
    // A text longer than its rect, wrapped and truncated, drawn through its uvs: every
    // inked pixel lies in the rect and there is plenty of ink.
    Text* t = MakeText("Bring the runner home before the year ends, jumping every wall", {240, 90}, 22);
    Rect r = t->rectTransform()->rect();
    const int margin = 20;
    for (int a : {0, 4, 8}) {
        SCOPED_TRACE(a);
        t->alignment = static_cast<TextAnchor>(a);
        ASSERT_EQ(t->partCount(), 1);
        Geometry g;
        t->PopulatePart(0, g);
        auto* tex = dynamic_cast<Texture2D*>(t->partTexture(0));
        ASSERT_NE(tex, nullptr);
        Picture pic =
            Rasterize(g, tex, {r.xMin() - margin, r.yMin() - margin}, static_cast<int>(r.width) + 2 * margin,
                      static_cast<int>(r.height) + 2 * margin);
        int inside = 0, outside = 0;
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x) {
                if (pic.At(x, y) < 0.25f) continue;
                bool in = x >= margin && x < pic.w - margin && y >= margin && y < pic.h - margin;
                (in ? inside : outside)++;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 600);
    }
}

TEST_F(TextFixture, GlyphUvsPointAtTheirInkInTheAtlas) {
    Text* t = MakeText("W", {200, 100}, 40);
    Geometry g;
    t->PopulateMesh(g);
    ASSERT_EQ(g.vertices.size(), 4u);
    auto* tex = dynamic_cast<Texture2D*>(t->mainTexture());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->format(), TextureFormat::RGBA32);
    // The middle of the quad's uv box holds opaque white ink; the quad's size is the ink's size.
    Vector2 mid = (g.uv[0] + g.uv[2]) * 0.5f;
    Color c = tex->GetPixelBilinear(mid.x, mid.y);
    EXPECT_GT(c.a + tex->GetPixelBilinear(g.uv[0].x + (g.uv[2].x - g.uv[0].x) * 0.1f, mid.y).a, 0.2f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    float quadW = g.vertices[2].x - g.vertices[0].x;
    float uvW = (g.uv[2].x - g.uv[0].x) * static_cast<float>(tex->width());
    EXPECT_NEAR(quadW, uvW, 0.01f);
    // A clear pixel just outside the glyph's box.
    EXPECT_EQ(tex->GetPixel(static_cast<int>(std::floor(g.uv[0].x * tex->width())) - 1,
                            static_cast<int>(mid.y * tex->height()))
                  .a,
              0.0f);
}

TEST_F(TextFixture, ScaledCanvasesRasteriseAtTheScreensPixelSize) {
    Text* t = MakeText("Wide", {300, 100}, 30);
    Geometry at1;
    t->PopulateMesh(at1);
    Texture* tex1 = t->mainTexture();
    // The scaler (reference 720 x 1280, match width) scales by 1.5 on a 1080 x 1920 screen: glyphs
    // come from a 45 px atlas, one texel per screen pixel, and keep their size in canvas units.
    Screen::SetResolution(1080, 1920);
    Canvas::ForceUpdateCanvases();
    Geometry at15;
    t->PopulateMesh(at15);
    ASSERT_EQ(at15.vertices.size(), at1.vertices.size());
    EXPECT_NE(t->mainTexture(), tex1);
    auto* tex = dynamic_cast<Texture2D*>(t->mainTexture());
    ASSERT_NE(tex, nullptr);
    float quadW = at15.vertices[2].x - at15.vertices[0].x;
    float texels = (at15.uv[2].x - at15.uv[0].x) * static_cast<float>(tex->width());
    EXPECT_NEAR(texels / quadW, 1.5f, 0.01f);
    EXPECT_NEAR(Bounds(at15).x1 - Bounds(at15).x0, Bounds(at1).x1 - Bounds(at1).x0, 2.0f);
}

TEST_F(TextFixture, WrapsAtSpacesAndTruncatesLinesThatDoNotFit) {
    TtfRef ref(20);
    ASSERT_NE(ref.font, nullptr);
    const int lineSkip = TTF_FontLineSkip(ref.font);
    Text* t = MakeText("one two three four five six seven eight nine ten", {160, 1000}, 20);
    auto lines = t->lines();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(ref.Advance(l), 160) << l;
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ');
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, "one two three four five six seven eight nine ten");
    // Each line is as full as it can be: the next word would not have fitted.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(ref.Advance(lines[i] + " " + next), 160);
    }
    // A word longer than the line breaks inside.
    t->text = "Supercalifragilistic";
    t->rectTransform()->SetSizeDelta({80, 1000});
    lines = t->lines();
    EXPECT_GE(lines.size(), 3u);
    for (const auto& l : lines)
        EXPECT_LE(ref.Advance(l), 80) << l;

    // Truncate: only whole lines that fit in the height are drawn.
    t->text = "a\nb\nc\nd\ne";
    t->rectTransform()->SetSizeDelta({160, static_cast<float>(lineSkip) * 2.5f});
    Geometry g = AllParts(*t);
    EXPECT_EQ(g.indices.size(), 2u * 6u);
    EXPECT_EQ(t->lines().size(), 5u);
    t->verticalOverflow = VerticalWrapMode::Overflow;
    g = AllParts(*t);
    EXPECT_EQ(g.indices.size(), 5u * 6u);
    // Overflow horizontally: one line however narrow the rect.
    t->text = "one two three four five six";
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->rectTransform()->SetSizeDelta({40, 100});
    EXPECT_EQ(t->lines().size(), 1u);
    EXPECT_EQ(t->layout().lineCount, 1);
    // Line spacing 2 puts the second line two line heights under the first.
    t->text = "H\nH";
    t->lineSpacing = 2.0f;
    t->rectTransform()->SetSizeDelta({100, 400});
    g = AllParts(*t);
    ASSERT_EQ(g.vertices.size(), 8u);
    EXPECT_NEAR(g.vertices[0].y - g.vertices[4].y, 2.0f * lineSkip, 1.01f);
}

TEST_F(TextFixture, RichTextRunsChangeColourSizeAndAtlas) {
    Text* t = MakeText("A<color=#FF0000>A</color><size=40>A</size><b>A</b>", {400, 200}, 20);
    t->color = Color(0, 0, 1, 1);
    ASSERT_EQ(t->partCount(), 3);  // regular 20, regular 40, bold 20: three atlases
    struct Quad {
        Color color;
        float height, width;
        Texture* tex;
    };
    std::vector<Quad> quads;
    for (int p = 0; p < t->partCount(); ++p) {
        Geometry m;
        t->PopulatePart(p, m);
        for (size_t v = 0; v < m.vertices.size(); v += 4)
            quads.push_back({m.colors[v], m.vertices[v + 1].y - m.vertices[v].y,
                             m.vertices[v + 2].x - m.vertices[v].x, t->partTexture(p)});
    }
    ASSERT_EQ(quads.size(), 4u);
    // Part 0 (regular 20) holds the first two: the text's colour, then the tag's red.
    EXPECT_EQ(quads[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(quads[1].color, Color::red());
    EXPECT_EQ(quads[0].tex, quads[1].tex);
    EXPECT_NEAR(quads[2].height, quads[0].height * 2.0f, 3.0f);  // size 40
    EXPECT_NE(quads[2].tex, quads[0].tex);
    EXPECT_NE(quads[3].tex, quads[0].tex);  // bold: the bold file's atlas
    EXPECT_EQ(quads[3].color, Color(0, 0, 1, 1));
    EXPECT_GT(quads[3].width, quads[0].width);  // bold strokes are wider
    // The text's colour follows into the geometry without a new layout.
    const TextLayout* before = &t->layout();
    size_t glyphs = before->glyphs.size();
    t->color = Color::green();
    Geometry m;
    t->PopulatePart(0, m);
    EXPECT_EQ(m.colors[0], Color::green());
    EXPECT_EQ(m.colors[4], Color::red());
    EXPECT_EQ(t->layout().glyphs.size(), glyphs);
    // Italic slants: the top edge is shifted right of the bottom edge.
    t->text = "<i>l</i>";
    t->PopulatePart(0, m);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_GT(m.vertices[1].x, m.vertices[0].x + 1.0f);
}

TEST_F(TextFixture, BestFitShrinksUntilTheTextFits) {
    Text* t = MakeText("The quick brown fox jumps over the lazy dog again and again", {200, 80}, 30);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 60;
    int size = t->cachedFontSize();
    EXPECT_LT(size, 30);
    EXPECT_GE(size, 8);
    EXPECT_LE(t->layout().height, 80.0f + 0.01f);
    EXPECT_FALSE(t->layout().splitWord);
    // One size up no longer fits: best fit takes the largest that does.
    t->resizeTextForBestFit = false;
    t->verticalOverflow = VerticalWrapMode::Overflow;
    t->fontSize = size + 1;
    EXPECT_TRUE(t->layout().fullHeight > 80.0f || t->layout().splitWord);
    // A short text grows to the largest size allowed.
    t->resizeTextForBestFit = true;
    t->text = "Hi";
    t->rectTransform()->SetSizeDelta({400, 400});
    EXPECT_EQ(t->cachedFontSize(), 60);
    // Nothing fits: the smallest size.
    t->rectTransform()->SetSizeDelta({2, 2});
    EXPECT_EQ(t->cachedFontSize(), 8);
}

TEST_F(TextFixture, PreferredSizesAreTheFontsMetrics) {
    TtfRef ref(24);
    ASSERT_NE(ref.font, nullptr);
    Text* t = MakeText("Hello, World", {1000, 100}, 24);
    EXPECT_FLOAT_EQ(t->preferredWidth(), static_cast<float>(ref.Advance("Hello, World")));
    EXPECT_FLOAT_EQ(t->preferredHeight(), static_cast<float>(TTF_FontLineSkip(ref.font)));
    // Lines: the widest counts for the width; every line for the height.
    t->text = "AV\nWide line";
    EXPECT_FLOAT_EQ(t->preferredWidth(), static_cast<float>(ref.Advance("Wide line")));
    EXPECT_FLOAT_EQ(t->preferredHeight(), 2.0f * TTF_FontLineSkip(ref.font));
    // Kerning is applied ("AV" is narrower than its two advances).
    t->text = "AV";
    int minx, maxx, miny, maxy, a1, a2;
    TTF_GlyphMetrics32(ref.font, 'A', &minx, &maxx, &miny, &maxy, &a1);
    TTF_GlyphMetrics32(ref.font, 'V', &minx, &maxx, &miny, &maxy, &a2);
    EXPECT_LT(t->preferredWidth(), static_cast<float>(a1 + a2));
    // Tags take no room.
    t->text = "<color=red>Hello</color>, <b></b>World";
    EXPECT_FLOAT_EQ(t->preferredWidth(), static_cast<float>(ref.Advance("Hello, World")));
    // Wrapped to a narrow rect the preferred height grows with the lines.
    t->text = "one two three four";
    t->rectTransform()->SetSizeDelta({70, 10});
    EXPECT_FLOAT_EQ(t->preferredHeight(),
                    static_cast<float>(t->lines().size()) * static_cast<float>(TTF_FontLineSkip(ref.font)));
    EXPECT_GT(t->lines().size(), 1u);
}

TEST_F(TextFixture, Utf8TextsDrawOneGlyphPerCharacter) {
    Text* t = MakeText("h\xC3\xA9llo \xE2\x82\xAC", {400, 100}, 24);  // "héllo €"
    EXPECT_EQ(AllParts(*t).indices.size(), 6u * 6u);
    // Broken bytes become one replacement glyph each rather than garbage or a crash.
    t->text = std::string("a\xFF\xC3z");
    EXPECT_EQ(t->lines().front(), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
    EXPECT_EQ(AllParts(*t).indices.size(), 4u * 6u);
}

TEST_F(TextFixture, ArbitraryBytesAndTagsLayOutWithinTheirBox) {
    // Random mixes of tag pieces, words, line breaks, multi-byte and broken sequences:
    // never more glyphs than characters, always finite, and every wrapped line inside the width.
    const char* pieces[] = {"<b>",
                            "</b>",
                            "<i>",
                            "</i>",
                            "<color=red>",
                            "</color>",
                            "<size=30>",
                            "</size>",
                            "<size=0>",
                            "<size=9999>",
                            "<color=#zz>",
                            "<",
                            ">",
                            " ",
                            "  ",
                            "\n",
                            "\t",
                            "word",
                            "W",
                            "\xC3\xA9",
                            "\xE2\x82",
                            "\xFF",
                            "\xF0\x9F\x98\x80",
                            "ij"};
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    TextSettings s;
    for (int round = 0; round < 300; ++round) {
        s.text.clear();
        int n = static_cast<int>(next() % 30);
        for (int k = 0; k < n; ++k)
            s.text += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
        s.fontSize = static_cast<int>(next() % 60);
        s.wrap = next() % 2 == 0;
        s.truncate = next() % 2 == 0;
        s.bestFit = next() % 4 == 0;
        s.width = static_cast<float>(next() % 400);
        s.height = static_cast<float>(next() % 200);
        SCOPED_TRACE(s.text);
        TextLayout l = TextLayout::Build(s, static_cast<int>(next() % 3), static_cast<int>(next() % 3));
        EXPECT_LE(l.glyphs.size(), DecodeUtf8(s.text).size());
        for (const auto& g : l.glyphs) {
            ASSERT_TRUE(std::isfinite(g.min.x) && std::isfinite(g.min.y) && std::isfinite(g.max.x) &&
                        std::isfinite(g.max.y));
            EXPECT_LE(g.min.x, g.max.x);
        }
        // (A single character wider than the line stays whole on its own line.)
        const bool everyGlyphFits = s.width >= 200 && s.text.find("9999") == std::string::npos;
        if (s.wrap && everyGlyphFits) {
            EXPECT_LE(l.width, s.width + 0.01f);
        }
        if (s.truncate) {
            EXPECT_LE(l.height, s.height + 0.01f);
        }
        Geometry geo;
        l.AppendGeometry(geo, -1, {0, 0}, 1.0f, Color::white());
        EXPECT_EQ(geo.indices.size(), l.glyphs.size() * 6);
    }
}

TEST_F(TextFixture, EveryFieldThatShapesTheTextRebuildsTheCachedLayout) {
    // Two lines of which only the first fits the height.
    Text* t = MakeText("<b>Age</b> twelve months and more", {200, 40}, 20);
    auto snapshot = [&] {
        Geometry g = AllParts(*t);
        std::vector<float> v;
        for (const auto& p : g.vertices) {
            v.push_back(p.x);
            v.push_back(p.y);
        }
        for (const auto& c : g.colors)
            v.push_back(c.r + c.g * 2 + c.b * 4);
        return v;
    };
    Font other;
    other.path = FontCache::DefaultFontPath(true);  // another file: the bold face as a regular font
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { t->text = "<b>Age</b> eleven months and more"; }},
        {"fontSize", [&] { t->fontSize = 22; }},
        {"fontStyle", [&] { t->fontStyle = FontStyle::Italic; }},
        {"supportRichText", [&] { t->supportRichText = false; }},
        {"alignment", [&] { t->alignment = TextAnchor::LowerRight; }},
        {"alignByGeometry", [&] { t->alignByGeometry = true; }},
        {"verticalOverflow", [&] { t->verticalOverflow = VerticalWrapMode::Overflow; }},
        {"lineSpacing", [&] { t->lineSpacing = 1.5f; }},
        {"horizontalOverflow", [&] { t->horizontalOverflow = HorizontalWrapMode::Overflow; }},
        {"resizeTextForBestFit", [&] { t->resizeTextForBestFit = true; }},
        {"resizeTextMinSize", [&] { t->resizeTextMinSize = 26; }},  // nothing fits: the minimum
        {"resizeTextMaxSize", [&] { t->resizeTextMaxSize = 8; }},
        {"rect",
         [&] {
             t->rectTransform()->SetSizeDelta({260, 90});
         }},
        {"position",
         [&] {
             t->rectTransform()->SetPivot({0, 0});
         }},
        {"color", [&] { t->color = Color::red(); }},
        {"font", [&] { t->font = &other; }},
    };
    std::vector<float> before = snapshot();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        Canvas::ForceUpdateCanvases();
        std::vector<float> after = snapshot();
        EXPECT_NE(after, before);
        before = after;
        EXPECT_EQ(snapshot(), before);  // and stays as it is while nothing changes
    }
    t->font = nullptr;
}

TEST_F(TextFixture, MissingOrBrokenFontFileFallsBackToTheDefault) {
    FontCache::Clear();  // each bad file is reported once per process
    std::string broken = ::testing::TempDir() + "lifespan_broken_font.ttf";
    std::ofstream(broken) << "this is not a font";
    for (const std::string& path : {std::string("/no/such/font.ttf"), broken}) {
        SCOPED_TRACE(path);
        Font f;
        f.path = path;
        log::Capture cap;
        Text* t = MakeText("Hello", {300, 100}, 24);
        t->font = &f;
        Geometry g = AllParts(*t);
        EXPECT_EQ(g.indices.size(), 5u * 6u);
        Text* plain = MakeText("Hello", {300, 100}, 24);
        EXPECT_EQ(t->mainTexture(), plain->mainTexture());  // the default font's atlas
        EXPECT_FLOAT_EQ(t->preferredWidth(), plain->preferredWidth());
        EXPECT_TRUE(cap.Contains(path));
        EXPECT_TRUE(cap.Contains("the default font is used instead"));
        t->font = nullptr;
    }
}

}  // namespace
}  // namespace engine
