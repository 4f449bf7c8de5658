// The geometry UI images hand to the renderer: which part of the rect a fill
// covers, the uvs on it, nine-slicing, colour and group alpha on the draws.
#include <gtest/gtest.h>

#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

using testing::TestWorld;

Vector2 Centroid(const Geometry& g) {
    Vector2 c;
    float total = 0;
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        Vector3 p = g.vertices[static_cast<size_t>(g.indices[i])],
                q = g.vertices[static_cast<size_t>(g.indices[i + 1])],
                r = g.vertices[static_cast<size_t>(g.indices[i + 2])];
        float a = Mathf::Abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        c += Vector2((p.x + q.x + r.x) / 3.0f, (p.y + q.y + r.y) / 3.0f) * a;
        total += a;
    }
    return total > 0 ? c / total : c;
}

struct ImageFixture : ::testing::Test {
    TestWorld w;
    SceneObject* canvasObj = nullptr;
    std::unique_ptr<Texture2D> tex = std::make_unique<Texture2D>(200, 100);
    std::unique_ptr<Sprite> sprite;

    void SetUp() override {
        canvasObj = w.Create("Canvas");
        canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<CanvasScaler>();
        // The right half of the texture, with 10-pixel borders for slicing.
        sprite = Sprite::Make(tex.get(), Rect(100, 0, 100, 100), {0.5f, 0.5f}, 100.0f, {10, 10, 10, 10});
    }
    Image* MakeImage(Vector2 size) {
        auto* go = w.Create("image", canvasObj);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta(size);
        auto* img = go->AddComponent<Image>();
        img->sprite = sprite.get();
        return img;
    }
};

TEST_F(ImageFixture, FillsCoverTheSideTheirOriginAndDirectionName) {
    // A 100 x 100 square centred on its pivot: quadrants show where the fill went.
    Image* img = MakeImage({100, 100});
    img->type = Image::Type::Filled;
    using M = Image::FillMethod;
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        float area;        // fraction of the square
        Vector2 centroid;  // sign of the filled part's centroid (0: on the axis)
    };
    const Case cases[] = {
        {M::Horizontal, 0, true, 0.5f, 0.5f, {-1, 0}},  // from the left
        {M::Horizontal, 1, true, 0.5f, 0.5f, {1, 0}},   // from the right
        {M::Vertical, 0, true, 0.25f, 0.25f, {0, -1}},  // from the bottom
        {M::Vertical, 1, true, 0.25f, 0.25f, {0, 1}},   // from the top
        // 360: a quarter from the bottom, clockwise on screen, is the bottom-left quadrant.
        {M::Radial360, 0, true, 0.25f, 0.25f, {-1, -1}},
        {M::Radial360, 0, false, 0.25f, 0.25f, {1, -1}},
        {M::Radial360, 1, true, 0.25f, 0.25f, {1, -1}},  // from the right, clockwise: down
        {M::Radial360, 2, true, 0.25f, 0.25f, {1, 1}},   // from the top, clockwise: right
        {M::Radial360, 3, true, 0.25f, 0.25f, {-1, 1}},  // from the left, clockwise: up
        {M::Radial360, 3, false, 0.5f, 0.5f, {0, -1}},   // from the left, anticlockwise: the lower half
        {M::Radial360, 0, true, 0.125f, 0.125f, {-1, -1}},
        // 180 about the middle of an edge: half the sweep is half the square.
        {M::Radial180, 0, true, 0.5f, 0.5f, {-1, 0}},  // bottom centre, starting left
        {M::Radial180, 0, false, 0.5f, 0.5f, {1, 0}},  // bottom centre, starting right
        {M::Radial180, 1, true, 0.5f, 0.5f, {0, 1}},   // left centre, starting at the top
        {M::Radial180, 2, true, 0.5f, 0.5f, {1, 0}},   // top centre, starting right
        {M::Radial180, 3, true, 0.5f, 0.5f, {0, -1}},  // right centre, starting at the bottom
        // 90 about a corner: half the sweep is the triangle along the starting edge.
        {M::Radial90, 0, true, 0.5f, 0.5f, {-1, 1}},   // bottom-left, from the left edge
        {M::Radial90, 0, false, 0.5f, 0.5f, {1, -1}},  // bottom-left, from the bottom edge
        {M::Radial90, 2, true, 0.5f, 0.5f, {1, -1}},   // top-right, from the right edge
        {M::Radial90, 3, true, 1.0f, 1.0f, {0, 0}},
    };
    Geometry m;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                          << (c.clockwise ? " cw " : " ccw ") << c.amount);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        img->PopulateMesh(m);
        EXPECT_NEAR(m.Area(), c.area * 100 * 100, 1.0f);
        Vector2 ce = Centroid(m);
        for (int k = 0; k < 2; ++k) {
            float v = k == 0 ? ce.x : ce.y, want = k == 0 ? c.centroid.x : c.centroid.y;
            if (want == 0) {
                EXPECT_NEAR(v, 0.0f, 0.5f);
            } else {
                EXPECT_GT(v * want, 5.0f);
            }
        }
    }
}

TEST_F(ImageFixture, UvsFollowThePositionsInsideTheSprite) {
    Image* img = MakeImage({200, 80});
    Rect r = img->rectTransform()->rect();
    Vector4 suv = sprite->uvRect();
    EXPECT_FLOAT_EQ(suv.x, 0.5f);
    EXPECT_FLOAT_EQ(suv.z, 1.0f);
    auto expectMapped = [&](const Geometry& m) {
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            float fx = (m.vertices[i].x - r.xMin()) / r.width, fy = (m.vertices[i].y - r.yMin()) / r.height;
            EXPECT_NEAR(m.uv[i].x, suv.x + (suv.z - suv.x) * fx, 1e-4f);
            EXPECT_NEAR(m.uv[i].y, suv.y + (suv.w - suv.y) * fy, 1e-4f);
        }
    };
    Geometry m;
    img->PopulateMesh(m);  // simple
    EXPECT_EQ(m.indices.size(), 6u);
    expectMapped(m);
    img->type = Image::Type::Filled;
    for (auto method :
         {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial90,
          Image::FillMethod::Radial180, Image::FillMethod::Radial360}) {
        SCOPED_TRACE(static_cast<int>(method));
        img->fillMethod = method;
        img->SetFillAmount(0.37f);
        img->PopulateMesh(m);
        EXPECT_FALSE(m.empty());
        expectMapped(m);
    }
    // The colour goes on every vertex.
    img->color = Color(1, 0.5f, 0, 0.8f);
    img->PopulateMesh(m);
    for (const auto& c : m.colors)
        EXPECT_EQ(c, img->color);
}

TEST_F(ImageFixture, SlicedKeepsTheBordersAndStretchesTheMiddle) {
    Image* img = MakeImage({300, 60});
    img->type = Image::Type::Sliced;
    Rect r = img->rectTransform()->rect();
    Geometry m;
    img->PopulateMesh(m);
    ASSERT_EQ(m.indices.size(), 9u * 6u);
    EXPECT_NEAR(m.Area(), 300 * 60, 0.5f);
    // The bottom-left patch is 10 x 10 units showing the sprite's 10 x 10 corner pixels.
    EXPECT_EQ(m.vertices[0], Vector3(r.xMin(), r.yMin(), 0));
    EXPECT_EQ(m.vertices[2], Vector3(r.xMin() + 10, r.yMin() + 10, 0));
    EXPECT_NEAR(m.uv[0].x, 100.0f / 200, 1e-5f);
    EXPECT_NEAR(m.uv[2].x, 110.0f / 200, 1e-5f);
    EXPECT_NEAR(m.uv[2].y, 10.0f / 100, 1e-5f);
    // Without its centre the middle patch is missing.
    img->fillCenter = false;
    img->PopulateMesh(m);
    EXPECT_EQ(m.indices.size(), 8u * 6u);
    EXPECT_NEAR(m.Area(), 300 * 60 - 280 * 40, 0.5f);
}

// Keeps what the UI asked to draw.
struct RecordingBackend : NullRenderBackend {
    std::vector<DrawItem> overlay;
    std::vector<Geometry> geometry;
    void DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) override {
        overlay = items;
        geometry.clear();
        for (const auto& d : items)
            geometry.push_back(d.geometry ? *d.geometry : Geometry{});
        NullRenderBackend::DrawOverlay(target, items);
    }
};

TEST_F(ImageFixture, DrawsCarryColourGroupAlphaTextureAndScreenPlacement) {
    auto rec = std::make_shared<RecordingBackend>();
    w.engine().SetService(std::make_shared<RenderWorld>(rec));
    auto* group = canvasObj->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* img = MakeImage({100, 50});
    img->color = Color(1, 0, 0, 0.8f);
    img->canvasAlpha = 0.5f;
    auto* textObj = w.Create("label", canvasObj);
    auto* trt = textObj->AddComponent<RectTransform>();
    trt->SetSizeDelta({300, 60});
    auto* text = textObj->AddComponent<Text>();
    text->text = "Hi <b>there</b>";
    w.Step();
    // The image, then the text's two atlases (regular and bold).
    ASSERT_EQ(rec->overlay.size(), 3u);
    const DrawItem& d = rec->overlay[0];
    EXPECT_EQ(d.texture, tex.get());
    // The vertices carry the graphic's own colour; the draw only the group's and widget's fade,
    // so the backend's vertex x draw product is the colour once, not squared.
    EXPECT_NEAR(rec->geometry[0].colors[0].a, 0.8f, 1e-5f);
    EXPECT_NEAR(rec->geometry[0].colors[0].r, 1.0f, 1e-5f);
    EXPECT_NEAR(d.color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(d.color.g, 1.0f, 1e-5f);
    EXPECT_NEAR(d.color.a, 0.5f * 0.5f, 1e-5f);
    EXPECT_EQ(d.queue, RenderQueue::Overlay);
    // The overlay canvas puts the centre-anchored rect at the screen's centre, in pixels.
    Vector3 p = d.localToWorld.MultiplyPoint(rec->geometry[0].vertices[0]);
    EXPECT_NEAR(p.x, 360 - 50, 1e-3f);
    EXPECT_NEAR(p.y, 640 - 25, 1e-3f);
    EXPECT_NE(rec->overlay[1].texture, rec->overlay[2].texture);
    EXPECT_EQ(rec->overlay[1].texture, text->partTexture(0));
    EXPECT_EQ(rec->geometry[1].indices.size(), 2u * 6u);
    EXPECT_EQ(rec->geometry[2].indices.size(), 5u * 6u);
    EXPECT_NEAR(rec->overlay[1].color.a, 0.5f, 1e-5f);

    // On a 1080 x 1920 screen the scaler (reference 720 x 1280, match width) scales by 1.5:
    // the same rect covers 1.5 times the pixels, still centred.
    Screen::SetResolution(1080, 1920);
    w.Step();
    ASSERT_EQ(rec->overlay.size(), 3u);
    const DrawItem& big = rec->overlay[0];
    Vector3 a = big.localToWorld.MultiplyPoint(rec->geometry[0].vertices[0]);
    Vector3 b = big.localToWorld.MultiplyPoint(rec->geometry[0].vertices[2]);
    EXPECT_NEAR(b.x - a.x, 150, 1e-3f);
    EXPECT_NEAR(b.y - a.y, 75, 1e-3f);
    EXPECT_NEAR((a.x + b.x) * 0.5f, 540, 1e-3f);
    EXPECT_NEAR((a.y + b.y) * 0.5f, 960, 1e-3f);
}

TEST_F(ImageFixture, MasksCutWhatLiesOutsideTheirRect) {
    auto rec = std::make_shared<RecordingBackend>();
    w.engine().SetService(std::make_shared<RenderWorld>(rec));
    // A 100 x 100 mask at the screen's centre; inside it a 200 x 50 image (wider than the mask),
    // an image wholly outside it and a text running past its right edge.
    auto* maskObj = w.Create("mask", canvasObj);
    auto* mrt = maskObj->AddComponent<RectTransform>();
    mrt->SetSizeDelta({100, 100});
    maskObj->AddComponent<RectMask2D>();
    auto child = [&](const char* name, Vector2 pos, Vector2 size) {
        auto* go = w.Create(name, maskObj);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    };
    auto* wide = child("wide", {0, 0}, {200, 50})->AddComponent<Image>();
    wide->sprite = sprite.get();
    child("outside", {300, 0}, {40, 40})->AddComponent<Image>();
    auto* text = child("text", {0, 30}, {100, 40})->AddComponent<Text>();
    text->text = "Cut here please";
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    w.Step();
    ASSERT_EQ(rec->overlay.size(), 2u);  // the image outside is not drawn at all
    const Geometry& g = rec->geometry[0];
    EXPECT_NEAR(g.Area(), 100 * 50, 0.5f);
    // The cut edges carry the uvs of where they cut: a quarter in from each side of the sprite.
    float umin = 1, umax = 0;
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        Vector3 p = rec->overlay[0].localToWorld.MultiplyPoint(g.vertices[i]);
        EXPECT_GE(p.x, 310 - 1e-3f);
        EXPECT_LE(p.x, 410 + 1e-3f);
        umin = std::min(umin, g.uv[i].x);
        umax = std::max(umax, g.uv[i].x);
    }
    EXPECT_NEAR(umin, 0.5f + 0.5f * 0.25f, 1e-4f);
    EXPECT_NEAR(umax, 0.5f + 0.5f * 0.75f, 1e-4f);
    // The text's glyphs stop at the mask's right edge.
    const Geometry& t = rec->geometry[1];
    ASSERT_FALSE(t.empty());
    float right = -1e9f;
    for (const auto& v : t.vertices)
        right = std::max(right, rec->overlay[1].localToWorld.MultiplyPoint(v).x);
    EXPECT_LE(right, 410 + 1e-3f);
    EXPECT_GT(right, 400);
}

}  // namespace
}  // namespace engine
