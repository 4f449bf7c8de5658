// World-space texts and the glyph atlases behind every text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/render/font_cache.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

// The box starts inside out, with x0 and y0 at the largest float and x1 and y1 at its negative, so
// the first vertex sets all four sides. Geometry without vertices leaves it inverted, and a width
// taken from it would be negative.
struct Extent {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
};

Extent Of(const Geometry& g) {
    Extent e;
    for (const auto& v : g.vertices) {
        e.x0 = std::min(e.x0, v.x);
        e.y0 = std::min(e.y0, v.y);
        e.x1 = std::max(e.x1, v.x);
        e.y1 = std::max(e.y1, v.y);
    }
    return e;
}

// Every label is made inside the fixture's world, which outlives the test body, so a label must
// not be left pointing at a local of the test.
struct TextMeshFixture : ::testing::Test {
    TestWorld w;
    TextMesh* Make(const std::string& s, int size, float characterSize) {
        auto* go = w.Create("label");
        auto* tm = go->AddComponent<TextMesh>();
        tm->text = s;
        tm->fontSize = size;
        tm->characterSize = characterSize;
        return tm;
    }
};

TEST_F(TextMeshFixture, AnchorPlacesTheBlockAroundTheOrigin) {
    TextMesh* tm = Make("Jan", 48, 0.06f);
    // A characterSize of 0.06 gives 0.006 units per font pixel, one tenth of it. The tolerances
    // below are easier to read in pixels: 0.02 units is about 3 and 0.03 is 5.
    const float k = 0.006f;  // world units per font pixel
    Vector2 size = tm->LocalSize();
    EXPECT_NEAR(size.x, tm->layout().width * k, 1e-5f);
    EXPECT_GT(size.x, 0.0f);
    // The cast relies on the enum running row by row from upper left to lower right, so that a % 3
    // is the column and a / 3 the row.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        tm->anchor = static_cast<TextAnchor>(a);
        Geometry g;
        tm->BuildGeometry(g, -1);
        ASSERT_EQ(g.indices.size(), 3u * 6u);
        Extent e = Of(g);
        // Where the origin sits on the block: left/centre/right, upper/middle/lower.
        const float fx = static_cast<float>(a % 3) * 0.5f, fy = 1.0f - static_cast<float>(a / 3) * 0.5f;
        // For a = 5 (middle right), fx is 1 and fy is 0.5, so the block runs from -size.x to 0
        // across and from -size.y / 2 to size.y / 2 upwards.
        const float blockX0 = -fx * size.x, blockY0 = -fy * size.y;
        // Ink is not the same as the layout block: a glyph may reach a little past its advance
        // box, hence the slack on each side.
        EXPECT_GE(e.x0, blockX0 - 0.02f);
        EXPECT_LE(e.x1, blockX0 + size.x + 0.02f);
        EXPECT_GE(e.y0, blockY0 - 0.02f);
        EXPECT_LE(e.y1, blockY0 + size.y + 0.02f);
        EXPECT_NEAR((e.x0 + e.x1) * 0.5f, blockX0 + size.x * 0.5f, 0.03f);
        // The drawn bounds agree with the geometry.
        Bounds b = tm->bounds();
        // The bounds are compared with the block, not the ink, which is why this tolerance can be
        // far tighter than the one for the drawn centre.
        EXPECT_NEAR(b.center.x, blockX0 + size.x * 0.5f, 1e-4f);
        EXPECT_NEAR(b.center.y, blockY0 + size.y * 0.5f, 1e-4f);
    }
    // characterSize scales everything about the origin.
    tm->anchor = TextAnchor::MiddleCenter;
    // Only characterSize changes between the two builds. The font size stays 48, so the ratio of
    // the extents must be exactly 0.12 / 0.06 = 2.
    Geometry small, big;
    tm->BuildGeometry(small, -1);
    tm->characterSize = 0.12f;
    tm->BuildGeometry(big, -1);
    Extent es = Of(small), eb = Of(big);
    EXPECT_NEAR(eb.x1 - eb.x0, 2.0f * (es.x1 - es.x0), 1e-4f);
    EXPECT_NEAR(eb.y1 - eb.y0, 2.0f * (es.y1 - es.y0), 1e-4f);
    // A 48 px capital is about 0.7 em high: 48 * 0.73 px at 0.006 units per pixel.
    tm->characterSize = 0.06f;
    tm->text = "H";
    Geometry h;
    tm->BuildGeometry(h, -1);
    // The expected height is 48 * 0.73 * 0.006 = 0.21 units.
    EXPECT_NEAR(Of(h).y1 - Of(h).y0, 48 * 0.73f * k, 0.03f);
}

TEST_F(TextMeshFixture, AlignmentLinesUpTheLinesInsideTheBlock) {
    // The second line is the wider one and sets the block width, which leaves the single W on the
    // first line room to move. At characterSize 1 a font pixel is 0.1 units, so the 0.5 tolerance
    // is 5 pixels.
    TextMesh* tm = Make("W\nWWWW", 40, 1.0f);
    tm->anchor = TextAnchor::UpperLeft;
    auto firstLine = [&] {
        Geometry g;
        // Vertices 0 and 2 are opposite corners of a quad. The returned vector is not a point: its
        // x holds the glyph's left edge and its y the right edge.
        tm->BuildGeometry(g, -1);
        // The first quad is the first line's only glyph.
        return Vector2(g.vertices[0].x, g.vertices[2].x);
    };
    float blockW = tm->LocalSize().x;
    tm->alignment = TextAlignment::Left;
    EXPECT_NEAR(firstLine().x, 0.0f, 0.5f);
    tm->alignment = TextAlignment::Right;
    EXPECT_NEAR(firstLine().y, blockW, 0.5f);
    tm->alignment = TextAlignment::Center;
    Vector2 c = firstLine();
    EXPECT_NEAR((c.x + c.y) * 0.5f, blockW * 0.5f, 0.5f);
}

TEST_F(TextMeshFixture, DrawsGlyphQuadsWithTheAtlasTexture) {
    // The tags draw nothing and the space has no quad, which leaves four regular glyphs (1, 9, 9,
    // 9) and two bold ones (A, D).
    TextMesh* tm = Make("<color=red>1</color>999 <b>AD</b>", 32, 0.1f);
    tm->color = Color(0.25f, 0.22f, 0.2f, 1);
    std::vector<DrawItem> items;
    ASSERT_TRUE(tm->BuildDraws(items));
    ASSERT_EQ(items.size(), 2u);  // regular and bold atlases
    for (const auto& d : items) {
        ASSERT_NE(d.geometry, nullptr);
        ASSERT_NE(d.texture, nullptr);
        EXPECT_EQ(d.queue, RenderQueue::Transparent);
        EXPECT_EQ(d.color, Color::white());  // the colours are on the vertices
    }
    EXPECT_NE(items[0].texture, items[1].texture);
    EXPECT_EQ(items[0].geometry->indices.size(), 4u * 6u);
    EXPECT_EQ(items[1].geometry->indices.size(), 2u * 6u);
    // Each quad has four vertices, so colour 0 belongs to the red 1 and colour 4 to the first 9,
    // which is back to the label's own colour.
    EXPECT_EQ(items[0].geometry->colors[0], Color::red());
    EXPECT_EQ(items[0].geometry->colors[4], tm->color);
    tm->text.clear();
    items.clear();
    EXPECT_FALSE(tm->BuildDraws(items));
}

TEST_F(TextMeshFixture, EveryFieldThatShapesTheTextRebuildsItsDraws) {
    // The sample text gives each field something to act on: two lines for spacing and alignment, a
    // tab for tabSize and a tag for richText.
    TextMesh* tm = Make("<b>Dec</b>\n\t2024", 40, 0.1f);
    // Flattens the draws into positions plus one weighted number per vertex colour. Textures are
    // not included, so a change has to show in the quads or colours to be noticed.
    auto snapshot = [&] {
        std::vector<DrawItem> items;
        tm->BuildDraws(items);
        std::vector<float> v;
        for (const auto& d : items)
            for (size_t i = 0; i < d.geometry->vertices.size(); ++i) {
                v.insert(v.end(), {d.geometry->vertices[i].x, d.geometry->vertices[i].y});
                const Color c = d.geometry->colors[i];
                v.push_back(c.r + c.g * 2 + c.b * 4);
            }
        return v;
    };
    Font other;
    other.path = FontCache::DefaultFontPath(true);
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { tm->text = "<b>Nov</b>\n\t2024"; }},
        {"fontSize", [&] { tm->fontSize = 44; }},
        {"fontStyle", [&] { tm->fontStyle = FontStyle::Italic; }},
        {"characterSize", [&] { tm->characterSize = 0.2f; }},
        {"lineSpacing", [&] { tm->lineSpacing = 2.0f; }},
        {"tabSize", [&] { tm->tabSize = 8.0f; }},
        {"anchor", [&] { tm->anchor = TextAnchor::LowerRight; }},
        {"alignment", [&] { tm->alignment = TextAlignment::Right; }},
        {"color", [&] { tm->color = Color::blue(); }},
        {"richText", [&] { tm->richText = false; }},
        {"font", [&] { tm->font = &other; }},
    };
    std::vector<float> before = snapshot();
    // The changes pile up, so each result is compared with the one just before it, not with the
    // starting text. The second snapshot, taken with nothing changed, must repeat the first.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        std::vector<float> after = snapshot();
        EXPECT_NE(after, before);
        before = after;
        EXPECT_EQ(snapshot(), before);
    }
    // The local font is destroyed before the fixture's world, so the label lets go of it here.
    tm->font = nullptr;
}

TEST(FontAtlas, PagesGrowThenSplitAndKeepGlyphsWhereTheyWere) {
    TestWorld w;
    // A size of 200 makes glyphs big enough to fill a page after a modest number of them.
    FontFace* face = FontCache::Face(std::string(), 200, false);
    ASSERT_NE(face, nullptr);
    const uint64_t gen0 = face->generation();
    const AtlasGlyph first = face->Glyph('M');
    ASSERT_EQ(first.page, 0);
    Texture2D* page0 = face->page(0);
    const uint64_t version0 = page0->version();
    // Takes 7 x 7 samples inside the glyph's box, so the sum lies between 0 and 49. The uvs are
    // asked for on each call because they are fractions of the page size and change when the page
    // grows.
    auto inkAt = [&](const AtlasGlyph& g) {
        Vector4 uv = face->Uv(g);
        Texture2D* t = face->page(g.page);
        // Sum of coverage over the glyph's box, through its normalised uvs.
        float sum = 0;
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j)
                sum += t->GetPixelBilinear(uv.x + (uv.z - uv.x) * static_cast<float>(i) / 8.0f,
                                           uv.y + (uv.w - uv.y) * static_cast<float>(j) / 8.0f)
                           .a;
        return sum;
    };
    const float inkBefore = inkAt(first);
    EXPECT_GT(inkBefore, 5.0f);
    // Many big glyphs: the first page doubles up to its largest size, then a second page opens.
    for (uint32_t cp = 'A'; cp <= 'z' && face->pageCount() < 2; ++cp)
        face->Glyph(cp);
    // Runs only if the 58 code points from A to z did not already open a second page. Both loops
    // stop as soon as it exists.
    for (uint32_t cp = 0xC0; cp <= 0x17F && face->pageCount() < 2; ++cp)
        face->Glyph(cp);
    EXPECT_EQ(face->pageCount(), 2);
    EXPECT_EQ(page0->width(), FontFace::kMaxPageSize);
    EXPECT_GT(face->generation(), gen0);
    EXPECT_GT(page0->version(), version0);
    // The first glyph kept its pixels: the same ink under its (recomputed) uvs.
    EXPECT_NEAR(inkAt(first), inkBefore, 0.5f);
    EXPECT_EQ(page0->GetPixel(0, 0).r, 1.0f);  // untouched pixels are clear white
    EXPECT_EQ(page0->GetPixel(0, 0).a, 0.0f);
}

TEST(FontAtlas, FacesNoLongerUsedAreTrimmedAndTextsLayOutAgain) {
    TestWorld w;
    // The cache is shared by the whole process, so faces left by earlier tests would upset the
    // counts below.
    FontCache::Clear();
    auto* go = w.Create("label");
    auto* tm = go->AddComponent<TextMesh>();
    tm->text = "Jan";
    // Size 20 lies outside the range requested below, so no later request refreshes this face and
    // it becomes the oldest.
    tm->fontSize = 20;
    std::vector<DrawItem> items;
    ASSERT_TRUE(tm->BuildDraws(items));
    // Many sizes come and go (a window resized step by step): the cache keeps a bounded number.
    for (int size = 30; size < 30 + 2 * FontCache::kMaxFaces; ++size)
        FontCache::Face(nullptr, size, false)->Glyph('A');
    EXPECT_GT(FontCache::faceCount(), FontCache::kMaxFaces);
    w.Step();  // the frame's start trims
    EXPECT_LE(FontCache::faceCount(), FontCache::kMaxFaces);
    // The most recent sizes stay; the label's size (used long ago) went, and the label lays out anew.
    const int before = FontCache::faceCount();
    // Asks for the last size of the loop again. An unchanged count shows that it was still cached
    // and not created anew.
    FontCache::Face(nullptr, 30 + 2 * FontCache::kMaxFaces - 1, false);
    EXPECT_EQ(FontCache::faceCount(), before);
    items.clear();
    // None of the label's fields changed since the first build, so the trim alone has to make it
    // lay out again.
    ASSERT_TRUE(tm->BuildDraws(items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].texture, FontCache::Face(nullptr, 20, false)->page(0));
    EXPECT_EQ(items[0].geometry->indices.size(), 3u * 6u);
}

TEST(FontAtlas, FacesAreSharedPerFileSizeAndWeight) {
    TestWorld w;
    FontFace* a = FontCache::Face(nullptr, 24, false);
    EXPECT_EQ(a, FontCache::Face(std::string(), 24, false));
    EXPECT_NE(a, FontCache::Face(nullptr, 25, false));
    FontFace* bold = FontCache::Face(nullptr, 24, true);
    EXPECT_NE(a, bold);
    EXPECT_NE(a->path(), bold->path());  // the bold file, not an emboldened regular
    // A space has an advance and nothing to draw.
    EXPECT_GT(a->Metrics(' ').advance, 0.0f);
    // A page of -1 marks a glyph without pixels, so test it before using the number as a page
    // index.
    EXPECT_EQ(a->Glyph(' ').page, -1);
}

TEST(FontAtlas, GlyphsKeepAClearBorderForTheMippedPagesFarTextsRead) {
    TestWorld w;
    FontFace* face = FontCache::Face(nullptr, 22, true);
    ASSERT_NE(face, nullptr);
    std::vector<AtlasGlyph> glyphs;
    // Of the 94 characters tried, only those on the first page are kept, since positions on
    // different pages cannot be compared.
    for (uint32_t cp = '!'; cp <= '~'; ++cp)
        if (AtlasGlyph g = face->Glyph(cp); g.page == 0) glyphs.push_back(g);
    ASSERT_GT(glyphs.size(), 80u);
    Texture2D* page = face->page(0);
    EXPECT_TRUE(page->mipmaps());
    // Trilinear filtering blends between mip levels, so the smaller levels do reach the screen and
    // the gaps must survive the averaging.
    EXPECT_EQ(page->filterMode, FilterMode::Trilinear);
    // Two glyphs are at least two pads apart, so a 4 x 4 texel average (the second
    // smaller level) never mixes the ink of neighbours.
    const int pad = FontFace::kGlyphPad;
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const RectInt& a = glyphs[i].pixels;
            const RectInt& b = glyphs[j].pixels;
            // A gap on one axis is enough. It must hold two pads, one for each glyph: a box at x =
            // 0 that is 10 wide needs its right-hand neighbour at 10 + 2 * pad or later.
            bool apart = a.x + a.width + 2 * pad <= b.x || b.x + b.width + 2 * pad <= a.x ||
                         a.y + a.height + 2 * pad <= b.y || b.y + b.height + 2 * pad <= a.y;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " are closer than the border";
        }
}

}  // namespace
}  // namespace engine
