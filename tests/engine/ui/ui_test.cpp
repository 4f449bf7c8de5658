/*
 * Checks the UI layer from layout to drawing, in a fresh test world for each case. The fixture
 * puts a canvas with a scaler in the world. Tests hang elements under it, then either force a
 * canvas update and read rects, or queue input and step frames. Queued input takes effect as
 * frames are stepped, and a press and its release fall in separate frames, so click counts are
 * read after enough steps. Expected numbers assume a 720 x 1280 screen, where one canvas unit is
 * one pixel, until a test sets another resolution.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_world.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

using testing::TestWorld;

// Compares with a tolerance of 0.001, since scaled rects come out of float products such as 10 *
// 0.5625. Screen rects start at the lower-left corner, with y going up.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// gtest builds a new fixture for each test, so elements and listeners in w do not carry over. The
// raw pointers are to objects created in w and are good only while those objects live.
struct UiFixture : ::testing::Test {
    TestWorld w;
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;

    // The scaler keeps its defaults, and the tests rely on them: a reference size of 720 x 1280,
    // matched by width.
    void SetUp() override {
        canvasObj = w.Create("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        scaler = canvasObj->AddComponent<CanvasScaler>();
    }
    // A null parent puts the element directly under the canvas. The size is a delta from the
    // anchor span: with equal anchors it is the real size, while -40 on anchors 0 to 1 means 40
    // units narrower than the parent. Siblings are made in call order, and both hit order and draw
    // order depend on that.
    SceneObject* Element(const std::string& name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 pos, Vector2 size) {
        auto* go = w.Create(name, parent ? parent : canvasObj);
        // The added RectTransform becomes the object's transform, which RT() relies on when it
        // casts transform().
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    }
    // Null if the object has a plain transform. The tests pass it just objects made by Element, so
    // they use the result unchecked.
    RectTransform* RT(SceneObject* o) { return dynamic_cast<RectTransform*>(o->transform()); }
    Image* Img(SceneObject* o) { return o->AddComponent<Image>(); }
};

TEST_F(UiFixture, AnchorsAndPivotGiveScreenRectsUnderTheScaler) {
    // At the reference size the canvas unit is one pixel.
    auto* topRight = Element("tr", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
    // The width is the 720-unit span less 40, so 680. The pivot sits at (360, 30), and half the
    // width to its left gives x = 20.
    auto* stretch = Element("stretch", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 80});
    // Centred in its parent: the middle of the 680 x 80 rect at (20, 30) is (360, 70), and half of
    // 20 off each way gives (350, 60).
    auto* child = Element("child", stretch, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    Canvas::ForceUpdateCanvases();
    // The anchor is the corner (720, 1280). The offset brings the pivot to (710, 1260), and the
    // 100 x 50 rect lies to the left of it and below.
    ExpectRect(RT(topRight)->screenRect(), 610, 1210, 100, 50);
    ExpectRect(RT(stretch)->screenRect(), 20, 30, 680, 80);
    // rect() is local to the pivot: pivot x 0.5 puts the left edge at -340, and pivot y 0 puts the
    // bottom at 0.
    ExpectRect(RT(stretch)->rect(), -340, 0, 680, 80);
    ExpectRect(RT(child)->screenRect(), 350, 60, 20, 20);
    // Offsets run from the anchors to the lower-left and upper-right corners. The right edge lies
    // 20 units inside its anchor, hence -20, and the top is at 30 + 80 = 110.
    EXPECT_EQ(RT(stretch)->offsetMin(), Vector2(20, 30));
    EXPECT_EQ(RT(stretch)->offsetMax(), Vector2(-20, 110));

    // 1080 x 1920 matching width: scale 1.5 — the same layout, scaled.
    Screen::SetResolution(1080, 1920);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    ExpectRect(RT(topRight)->screenRect(), 915, 1815, 150, 75);
    ExpectRect(RT(stretch)->screenRect(), 30, 45, 1020, 120);

    // A wide 1280 x 720 screen matching height: scale 720 / 1280; the canvas is 2275.5 units wide.
    Screen::SetResolution(1280, 720);
    scaler->matchWidthOrHeight = 1.0f;
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5625f);
    // The anchor stays in the screen's corner while offset and size shrink with the scale: x is
    // 1280 - 5.625 - 56.25 = 1218.125.
    ExpectRect(RT(topRight)->screenRect(), 1280 - 10 * 0.5625f - 100 * 0.5625f,
               720 - 20 * 0.5625f - 50 * 0.5625f, 100 * 0.5625f, 50 * 0.5625f);
    // Halfway blends in log space: sqrt of the two scales.
    scaler->matchWidthOrHeight = 0.5f;
    // The two scales are reciprocals, about 1.7778 and 0.5625, so the blend is 1. No forced update
    // precedes this read, so scaleFactor() has to follow the scaler's field by itself.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt((1280.0f / 720) * (720.0f / 1280)), 1e-5f);
}

TEST_F(UiFixture, SetSizeWithCurrentAnchorsAndMovesThroughTheTransform) {
    auto* stretch = Element("bar", nullptr, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40});
    // The anchors span all 720 units, so a width of 400 has to be stored as a delta of 400 - 720 =
    // -320.
    RT(stretch)->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 400);
    EXPECT_FLOAT_EQ(RT(stretch)->rect().width, 400);
    EXPECT_FLOAT_EQ(RT(stretch)->sizeDelta().x, 400 - 720);
    // Setting the world position (an overlay canvas: screen pixels) moves the anchored position.
    RT(stretch)->SetPosition({100, 300, 0});
    // The anchors' middle is (360, 640), so a pivot at (100, 300) is stored as (-260, -340).
    EXPECT_EQ(RT(stretch)->anchoredPosition(), Vector2(100 - 360, 300 - 640));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RT(stretch)->position(), Vector3(100, 300, 0));
    auto c = RT(stretch)->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right, half of 400 x 40 either way from
    // (100, 300). The bar may reach past the screen edge, hence -100.
    EXPECT_EQ(c[0], Vector3(-100, 280, 0));
    EXPECT_EQ(c[2], Vector3(300, 320, 0));
}

TEST_F(UiFixture, FilledImageCoversTheFillAmount) {
    auto* go = Element("fill", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* img = Img(go);
    img->type = Image::Type::Filled;
    UIMesh m;
    // areaFraction is the share of the full rect the mesh should cover. It equals the amount in
    // these cases, the radial ones included, because their sweeps split the rect evenly; the half
    // Radial90 sweep at the end of the test does not.
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float areaFraction;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, 0.3f},  {Image::FillMethod::Horizontal, 1, 0.75f, 0.75f},
        {Image::FillMethod::Vertical, 0, 0.5f, 0.5f},    {Image::FillMethod::Radial360, 0, 0.5f, 0.5f},
        {Image::FillMethod::Radial360, 2, 0.25f, 0.25f}, {Image::FillMethod::Radial360, 1, 1.0f, 1.0f},
        {Image::FillMethod::Radial180, 0, 0.5f, 0.5f},   {Image::FillMethod::Radial90, 0, 1.0f, 1.0f},
        {Image::FillMethod::Radial360, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Labels a failure with method and origin, as one check serves the whole table.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        // The same mesh is filled again for each case, so PopulateMesh must replace the old
        // contents or the areas would add up.
        img->PopulateMesh(m);
        EXPECT_NEAR(m.Area(), c.areaFraction * 200 * 100, 1.0f);
    }
    // Horizontal from the left fills the left part; from the right, the right part.
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->SetFillAmount(0.25f);
    img->PopulateMesh(m);
    // The pivot is the centre, so the rect runs from -100 to 100. A quarter of 200 is 50, which
    // ends the fill at -50.
    EXPECT_FLOAT_EQ(m.vertices[0].x, -100);
    EXPECT_FLOAT_EQ(m.vertices[2].x, -50);
    // An amount above 1 is clamped when it is set, so reading it back gives 1.
    img->SetFillAmount(7.0f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    // Radial fills go by angle: 90 degrees from the bottom-left corner at half sweep
    // from straight up to 45 degrees, the triangle (0,0) (0,100) (100,100) of the 200 x 100 rect.
    img->fillMethod = Image::FillMethod::Radial90;
    img->SetFillAmount(0.5f);
    img->PopulateMesh(m);
    // That is 5000 of 20000 square units: half the angle covers just a quarter of the area, as the
    // rect is not square.
    EXPECT_NEAR(m.Area(), 100 * 100 * 0.5f, 1.0f);
}

TEST_F(UiFixture, RichTextTagsBecomeRuns) {
    auto* go = Element("label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 20;
    // This makes eight runs. The single spaces after the closing color and size tags are runs 2
    // and 5, and the unmatched end tag is the last.
    t->text = "Age <color=#FF0000>12</color> <b>months</b><size=30>!</size> <i>x</i></b>";
    auto runs = t->runs();
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[0].text, "Age ");
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_EQ(runs[1].color, Color::red());
    EXPECT_EQ(runs[3].text, "months");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[4].text, "!");
    EXPECT_FLOAT_EQ(runs[4].size, 30);
    EXPECT_TRUE(runs[6].italic);
    EXPECT_EQ(runs[6].text, "x");
    // An end tag that closes nothing stays as text.
    EXPECT_EQ(runs.back().text, "</b>");
    EXPECT_FALSE(runs.back().bold);
    // Tags that cannot be applied stay in the text as written: an end tag with no opener, and a
    // color whose name is unknown.
    EXPECT_EQ(RichText::StripTags("a</b>b<color=nope>c"), "a</b>b<color=nope>c");
    // With rich text off the markup is plain characters, so the whole string is one run.
    t->supportRichText = false;
    EXPECT_EQ(t->runs().size(), 1u);
    // Wrapping by the rect width: the 34 characters at size 20 take more than the 300 units.
    t->text = "aaaa bbbb cccc dddd eeee ffff gggg";
    EXPECT_EQ(t->lines().size(), 2u);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->lines().size(), 1u);
}

// Counts the three pointer events apart, so that a press and release without a click can be told
// from a real click.
struct Clicks : Component, IPointerClickHandler, IPointerDownHandler, IPointerUpHandler {
    int down = 0, up = 0, click = 0;
    void OnPointerDown(PointerEventData&) override { ++down; }
    void OnPointerUp(PointerEventData&) override { ++up; }
    void OnPointerClick(PointerEventData&) override { ++click; }
};

TEST_F(UiFixture, ClickIsAReleaseOverThePressedElement) {
    auto* a = Element("A", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    auto* b = Element("B", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 0}, {100, 100});
    Img(a);
    Img(b);
    auto* ca = a->AddComponent<Clicks>();
    auto* cb = b->AddComponent<Clicks>();
    w.input().Tap(1, {50, 50});
    w.Step(3);
    EXPECT_EQ(ca->down, 1);
    EXPECT_EQ(ca->up, 1);
    EXPECT_EQ(ca->click, 1);
    // Pressed on A, released over B: up on A, no click anywhere.
    w.input().MouseDownNow({50, 50});
    w.Step();
    w.input().MoveMouseNow({250, 50});
    w.input().MouseUpNow({250, 50});
    w.Step(2);
    // The counts go on from the tap above, so one more press makes 2. The up event goes to A,
    // which took the press, although the pointer is over B by then.
    EXPECT_EQ(ca->down, 2);
    EXPECT_EQ(ca->up, 2);
    EXPECT_EQ(ca->click, 1);
    EXPECT_EQ(cb->down + cb->up + cb->click, 0);
}

TEST_F(UiFixture, ButtonsTopmostWinsAndDisabledPiecesAreNotTargets) {
    // This one covers 0 to 200 both ways and the next 50 to 150, so (100, 100) hits both and (10,
    // 10) just the lower one.
    auto* under = Element("under", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200});
    auto* over = Element("over", nullptr, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 100});
    Img(under);
    auto* overImg = Img(over);
    auto* bu = under->AddComponent<Button>();
    auto* bo = over->AddComponent<Button>();
    int nu = 0, no = 0;
    bu->onClick.AddListener([&] { ++nu; });
    bo->onClick.AddListener([&] { ++no; });
    // Each tap is played out over three steps before the counters are read, so the totals below
    // build up tap by tap.
    auto tap = [&](Vector2 p) {
        w.input().TapNow(p);
        w.Step(3);
    };
    tap({100, 100});  // both under the point: the later sibling is on top
    EXPECT_EQ(no, 1);
    EXPECT_EQ(nu, 0);
    tap({10, 10});  // only the lower one
    EXPECT_EQ(nu, 1);

    overImg->raycastTarget = false;  // the top image lets the pointer through
    tap({100, 100});
    EXPECT_EQ(nu, 2);
    EXPECT_EQ(no, 1);
    overImg->raycastTarget = true;
    overImg->SetEnabled(false);  // a disabled image is no target either
    tap({100, 100});
    EXPECT_EQ(nu, 3);
    overImg->SetEnabled(true);

    bo->SetEnabled(false);  // a disabled button gets nothing; the click goes to no one above it
    tap({100, 100});
    EXPECT_EQ(no, 1);
    EXPECT_EQ(nu, 3);
    bo->SetEnabled(true);
    bo->interactable = false;
    // The lower button's count is not read here, but the total of 4 at the end shows that this tap
    // did not fall through to it.
    tap({100, 100});
    EXPECT_EQ(no, 1);

    // A canvas group that blocks nothing hides the whole subtree from raycasts.
    bo->interactable = true;
    over->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    tap({100, 100});
    EXPECT_EQ(nu, 4);
}

TEST_F(UiFixture, IsPointerOverGameObjectFollowsTheRaycast) {
    auto* box = Element("box", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    auto* img = Img(box);
    // The fixture creates no EventSystem, so this is the built-in one.
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    w.input().MoveMouse(1, {50, 50});
    w.Step();
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_TRUE(es->IsPointerOverGameObject(0));  // the mouse stands for touch 0
    img->raycastTarget = false;
    // A step follows each change before the question is asked again, so the answer comes from a
    // frame that saw the change.
    w.Step();
    EXPECT_FALSE(es->IsPointerOverGameObject());
    img->raycastTarget = true;
    w.input().MoveMouseNow({500, 500});
    w.Step();
    EXPECT_FALSE(es->IsPointerOverGameObject());
    // Real touches answer by finger id.
    w.input().TouchTap(Time::frameCount() + 1, {20, 20}, 3, 2);
    w.Step();
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_FALSE(es->IsPointerOverGameObject(4));
    // A scene EventSystem takes over from the built-in one.
    auto* own = w.Create("EventSystem")->AddComponent<EventSystem>();
    // Adding the component is enough: no step comes between, and the new system already answers
    // for finger 3.
    EXPECT_EQ(EventSystem::current(), own);
    EXPECT_TRUE(own->IsPointerOverGameObject(3));
}

TEST_F(UiFixture, UiEventsComeBeforeUpdate) {
    auto* go = Element("btn", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Img(go);
    auto* b = go->AddComponent<Button>();
    // If the click came after Update, the flag would still be false when Update ran in the release
    // frame, and clickedBeforeUpdate would stay false, since the test stops at that frame.
    struct Probe : Component {
        bool clickedBeforeUpdate = false;
        bool* flag = nullptr;
        void Update() override {
            if (flag && *flag) clickedBeforeUpdate = true;
        }
    };
    bool clicked = false;
    b->onClick.AddListener([&] { clicked = true; });
    auto* p = w.Create("probe")->AddComponent<Probe>();
    p->flag = &clicked;
    w.input().Tap(1, {10, 10});
    // This is the press frame; a button fires on release, so nothing has been clicked yet.
    w.Step();
    EXPECT_FALSE(clicked);
    w.Step();  // release frame: the click happens in the UI pass, before this frame's Update
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(p->clickedBeforeUpdate);
}

TEST_F(UiFixture, ToggleAnimatedButtonAndScrollRect) {
    auto* tg = Element("toggle", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Img(tg);
    // The toggle starts out on, so the first tap turns it off and reports one false.
    auto* toggle = tg->AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    w.input().TapNow({10, 10});
    w.Step(3);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(seen, std::vector<bool>{false});
    // Sets the value without calling the listeners, so the record stays at one entry.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 1u);

    auto* ab = Element("anim", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 0}, {100, 100});
    Img(ab);
    auto* anim = ab->AddComponent<AnimatedButton>();
    int clicks = 0;
    anim->onClick.AddListener([&] { ++clicks; });
    w.input().MouseDownNow({350, 50});
    w.Step(10);  // 0.2 s held: fully pressed
    EXPECT_NEAR(ab->transform()->localScale().x, 0.9f, 1e-4f);
    w.input().MouseUpNow({350, 50});
    w.Step(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(ab->transform()->localScale().x, 1.0f, 1e-4f);

    // A vertical list of 1000 units in a 400-unit view.
    auto* view = Element("view", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 200}, {300, 400});
    Img(view);
    auto* content = Element("content", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = RT(content);
    sr->horizontal = false;
    // With inertia the content could glide on after the release, and the exact 380 below would not
    // hold.
    sr->inertia = false;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4f);  // top in view
    sr->SetVerticalNormalizedPosition(0.0f);
    // The part out of view is 1000 - 400 = 600 units, and the offset is (1 - position) * 600:
    // position 0 gives 600, and 0.5 gives 300.
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 600.0f, 1e-3f);
    sr->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 300.0f, 1e-3f);
    // Dragging up by 100 pixels in steps of 20: the drag begins past the 10-pixel
    // threshold, at the first step, and the content follows the remaining 80.
    w.input().Drag(Time::frameCount() + 1, {100, 300}, {100, 400}, 5);
    w.Step(6);
    EXPECT_FALSE(sr->dragging());
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 380.0f, 1e-3f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f - 380.0f / 600.0f, 1e-4f);
    // Past the end, the elastic edge springs back.
    sr->SetVerticalNormalizedPosition(-0.5f);
    w.Step(30);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-3f);
}

TEST_F(UiFixture, OverlayDrawsGraphicsInHierarchyOrderAfterCameras) {
    auto* a = Element("first", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    auto* b = Element("second", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    Img(a);
    Img(b);
    // A text with nothing in it and an inactive object must add no draw item, which leaves two of
    // the four elements.
    Element("empty text", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10})->AddComponent<Text>();
    auto* hidden = Element("hidden", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    Img(hidden);
    hidden->SetActive(false);
    w.Step();
    const auto& st = RenderWorld::Current()->nullBackend()->stats();
    ASSERT_FALSE(st.lastFrame.empty());
    // The overlay is drawn last, so it is the frame's last entry. Its items come in sibling order,
    // which puts the later element on top.
    const auto& overlay = st.lastFrame.back();
    EXPECT_EQ(overlay.camera, "overlay");
    ASSERT_EQ(overlay.items.size(), 2u);
    EXPECT_EQ(overlay.items[0]->GetName(), "first");
    EXPECT_EQ(overlay.items[1]->GetName(), "second");
}

}  // namespace
}  // namespace engine
