// The progress bar and its glide, the floating and the flying texts, the
// anchor and pivot presets, the object path and the screenshot key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "fx/object_pool.h"
#include "ui/font_fly.h"
#include "ui/font_fly_to_target.h"
#include "ui/get_obj_path.h"
#include "ui/progress_bar_ui.h"
#include "ui/rect_transform_helper.h"
#include "ui/register_types.h"
#include "ui/screen_shot.h"
#include "ui/text_helper.h"

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

/// Takes the arrival message of the flying texts.
class FlyCounter : public engine::Behaviour {
public:
    // Filled in step with frames: entry i of both belongs to the same message, so a test can check
    // the number and the frame it came in.
    std::vector<int> received;
    std::vector<int> frames;
    void FontFlyOver(int num) {
        received.push_back(num);
        frames.push_back(engine::Time::frameCount());
    }
    // Registers the method under its name, which lets it be found through the type information
    // without the sender knowing this class.
    static void Describe(engine::TypeInfo& info) { info.Method("FontFlyOver", &FlyCounter::FontFlyOver); }
};

// Gives each test its own world, advanced by hand with Step, so that positions and values can be
// checked after an exact number of frames. The object pool is a singleton that outlives the world,
// hence the clearing on both sides of a test.
class BarsAndTexts : public ::testing::Test {
protected:
    // A derived fixture may choose another frame length, as FontFlyTest does; the second option
    // stays at 0.02.
    explicit BarsAndTexts(float frame = 0.02f)
        : world_(
              std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{frame, 0.02f})) {
        RegisterUiKitTypes();
        engine::TypeRegistry::Register<FlyCounter>("FlyCounter");
        ObjectPool::GetInstance().Pool.clear();
    }
    // Runs before world_ is destroyed, so the pool lets go of its entries while the world still
    // exists.
    ~BarsAndTexts() override { ObjectPool::GetInstance().Pool.clear(); }
    engine::testing::TestWorld& w() { return *world_; }

    /// A bar with a fill image and a number text.
    ProgressBarUI* MakeBar() {
        SceneObject* o = w().Create("Bar");
        auto* bar = o->AddComponent<ProgressBarUI>();
        bar->barImage = w().Create("Fill", o)->AddComponent<engine::Image>();
        bar->numText = w().Create("Num", o)->AddComponent<engine::Text>();
        return bar;
    }
    // The fill is shown by scaling the image along x: 0 is empty and 1 is full.
    static float ScaleX(ProgressBarUI* bar) { return bar->barImage->transform()->localScale().x; }
    static std::string Shown(ProgressBarUI* bar) { return bar->numText->text; }

    std::unique_ptr<engine::testing::TestWorld> world_;
};

// ---- ProgressBarUI

TEST_F(BarsAndTexts, SetMaxNumEmptiesTheBarAndSetNumShowsAPartAndItsWholeNumber) {
    ProgressBarUI* bar = MakeBar();
    bar->SetMaxNum(10);
    EXPECT_FLOAT_EQ(ScaleX(bar), 0.0f);
    EXPECT_EQ(Shown(bar), "0");
    engine::log::Capture log;
    bar->SetNum(2.5f);
    // 2.5 of 10 is a quarter of the width, while the text drops the fraction and shows 2.
    EXPECT_FLOAT_EQ(ScaleX(bar), 0.25f);
    EXPECT_EQ(Shown(bar), "2");
    // SetNum moves the target along with the value, so no glide is left to run.
    EXPECT_FLOAT_EQ(bar->TargetNum, 2.5f);
    EXPECT_TRUE(log.Contains("SetNum"));
    // The fill changes in width and keeps its height.
    EXPECT_FLOAT_EQ(bar->barImage->transform()->localScale().y, 1.0f);
}

TEST_F(BarsAndTexts, AGlideMovesATwentiethAFrameEndsOnTheTargetAndStopsItsFrameStep) {
    ProgressBarUI* bar = MakeBar();
    bar->SetMaxNum(10);
    bar->SetTargetNum(10);
    EXPECT_TRUE(bar->enabled());
    for (int k = 1; k <= 19; ++k) {
        w().Step();
        // From 0 to 10 at a twentieth a frame is 0.5 a frame, so frame 3 stands at 1.5 with a
        // scale of 0.15.
        ASSERT_NEAR(bar->NumNow, 0.5f * static_cast<float>(k), 1e-4f) << "frame " << k;
        ASSERT_NEAR(ScaleX(bar), 0.05f * static_cast<float>(k), 1e-5f) << "frame " << k;
    }
    // The value is 9.5 here; the text cuts it and does not round up to 10.
    EXPECT_EQ(Shown(bar), "9");
    // The twentieth step may fall a rounding short of 1; by the next the glide is over either way.
    w().Step(2);
    // The bar disables itself when the glide ends, which is what stops its work in each frame. The
    // exact comparisons below demand the target itself, not a value a rounding away from it.
    EXPECT_FALSE(bar->enabled());
    EXPECT_EQ(bar->NumNow, 10.0f);
    EXPECT_EQ(ScaleX(bar), 1.0f);
    EXPECT_EQ(Shown(bar), "10");
    // Stopped: a value written by hand is not glided back.
    bar->NumNow = 3.0f;
    w().Step(3);
    EXPECT_EQ(bar->NumNow, 3.0f);
}

TEST_F(BarsAndTexts, AGlideDownwardsAndAGlideWithoutARateBothLandOnTheTarget) {
    ProgressBarUI* bar = MakeBar();
    bar->SetMaxNum(4);
    bar->SetNum(4);
    bar->changeRate = 0.25f;
    bar->SetTargetNum(2);
    w().Step();
    // The rate is a share of the distance from start to target, not of the maximum: 4 + (2 - 4) *
    // 0.25 = 3.5. A quarter of the maximum would have given 3. Four such steps end on 2.
    EXPECT_FLOAT_EQ(bar->NumNow, 3.5f);
    w().Step(3);
    EXPECT_FLOAT_EQ(bar->NumNow, 2.0f);
    EXPECT_FALSE(bar->enabled());

    bar->changeRate = 0.0f;  // would otherwise hold the bar at 2 for ever
    // Also shows that a bar disabled by a finished glide is started again by a new target.
    bar->SetTargetNum(3);
    w().Step();
    EXPECT_FLOAT_EQ(bar->NumNow, 3.0f);
    EXPECT_FALSE(bar->enabled());
}

TEST_F(BarsAndTexts, ABarWithoutAPositiveMaximumIsEmptyNotInfiniteOrNaN) {
    // The NaN case matters because comparisons with NaN are false: a test for max <= 0 would let
    // it through to the division.
    for (float max : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(max);
        ProgressBarUI* bar = MakeBar();
        bar->SetMaxNum(max);
        bar->SetNum(3);
        // The scale falls back to 0, but the number is still shown as given, since it does not
        // depend on the maximum.
        EXPECT_EQ(ScaleX(bar), 0.0f);
        EXPECT_EQ(Shown(bar), "3");
    }
    // Missing fill and text: rendering still runs.
    auto* bare = w().Create("Bare")->AddComponent<ProgressBarUI>();
    bare->SetNum(1);
    EXPECT_EQ(bare->NumNow, 1.0f);
}

// ---- FontFly

// Frames of 0.125 s so that the hold's end is exact in floats.
class FontFlyTest : public BarsAndTexts {
protected:
    // 0.125 is a power of two, so sums of it carry no rounding error; two frames make exactly 0.25
    // s, past the hold of 0.2 s.
    FontFlyTest() : BarsAndTexts(0.125f) {}
};

TEST_F(FontFlyTest, RisesItsLengthInWholeStepsHoldsThenIsDestroyed) {
    SceneObject* o = w().Create("+5");
    o->transform()->SetPosition({100, 200, 0});
    o->AddComponent<FontFly>();
    // The reference turns false once the object is destroyed, so the test can ask about its life
    // without touching the raw pointer.
    engine::Ref<SceneObject> ref(o);
    w().Step(23);
    // The text rises 5 units a frame: 23 frames give 115, and the 24th completes the 120 units
    // that end at 320.
    EXPECT_FLOAT_EQ(o->transform()->position().y, 200.0f + 23 * 5.0f);
    w().Step();  // 24: the last rise
    EXPECT_FLOAT_EQ(o->transform()->position().y, 320.0f);
    w().Step();  // 25: holding, 0.125 of 0.2 s
    EXPECT_TRUE(ref);
    EXPECT_FLOAT_EQ(o->transform()->position().y, 320.0f);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 100.0f);
    w().Step();  // 26: the hold is over
    EXPECT_FALSE(ref);
}

// ---- FontFlyToTarget

TEST_F(BarsAndTexts, AFlightOf30ArrivesInFrame3ReportsInFrame4AndIsBackInThePool) {
    SceneObject* target = w().Create("Counter");
    // Sides of 18 and 24 make a flight of exactly 30 units. At 12 units a frame the first step
    // covers 12/30 of it, which is (7.2, 9.6).
    target->transform()->SetPosition({18, 24, 0});
    auto* counter = target->AddComponent<FlyCounter>();
    SceneObject* o = w().Create(FontFlyToTarget::kPoolName);
    auto* fly = o->AddComponent<FontFlyToTarget>();
    fly->target = target;
    fly->NUM = 5;
    const int start = engine::Time::frameCount();

    w().Step();
    EXPECT_NEAR(o->transform()->position().x, 7.2f, 1e-4f);
    EXPECT_NEAR(o->transform()->position().y, 9.6f, 1e-4f);
    // The flight heads for where the target stood when it began.
    target->transform()->SetPosition({-42, 24, 0});
    w().Step();
    EXPECT_NEAR(o->transform()->position().y, 19.2f, 1e-4f);
    w().Step();
    // After 24 units 6 remain, less than a full step, so the text lands on the end point and does
    // not fly past it. An x of 18 also proves that the target's move to -42 was ignored.
    EXPECT_NEAR(o->transform()->position().x, 18.0f, 1e-4f);
    EXPECT_NEAR(o->transform()->position().y, 24.0f, 1e-4f);
    // Arrival only sets this flag. The message and the return to the pool come one frame later, so
    // the object is still active and nothing has been received yet.
    EXPECT_TRUE(fly->nextFrameDestroy);
    EXPECT_TRUE(counter->received.empty());
    EXPECT_TRUE(o->activeSelf());
    w().Step();
    EXPECT_EQ(counter->received, std::vector<int>{5});
    // Three frames of flight plus the one in which the report is made.
    EXPECT_EQ(counter->frames, std::vector<int>{start + 4});
    EXPECT_FALSE(o->activeSelf());
    const auto& free = ObjectPool::GetInstance().Pool[FontFlyToTarget::kPoolName];
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].get(), o);
    // The component goes back to its starting state with the object; a leftover IsInited or target
    // would carry the old flight into the next use.
    EXPECT_FALSE(fly->target);
    EXPECT_FALSE(fly->IsInited);
    EXPECT_EQ(fly->NUM, 0);
    EXPECT_FALSE(fly->nextFrameDestroy);
    // The inactive object must not report a second time while it waits in the pool.
    w().Step(3);
    EXPECT_EQ(counter->received.size(), 1u);

    // Taken again from the pool it makes a fresh flight from where it stands.
    ASSERT_EQ(ObjectPool::GetInstance().GetObj(FontFlyToTarget::kPoolName, ""), o);
    // The object still stands at (18, 24) and the target at (-42, 24), hence the 60 units. Target
    // and number have to be set again because the return cleared them.
    fly->target = target;
    fly->NUM = 7;
    w().Step(5);  // 60 units at 12 a frame: arrives in frame 5, reports in 6
    EXPECT_NEAR(o->transform()->position().x, -42.0f, 1e-3f);
    EXPECT_EQ(counter->received, std::vector<int>{5});
    w().Step();
    EXPECT_EQ(counter->received, (std::vector<int>{5, 7}));
}

TEST_F(BarsAndTexts, AFlightWhoseTargetIsGoneStillGoesBackToThePoolWithoutAReport) {
    SceneObject* target = w().Create("Counter");
    target->transform()->SetPosition({0, 20, 0});
    SceneObject* o = w().Create(FontFlyToTarget::kPoolName);
    auto* fly = o->AddComponent<FontFlyToTarget>();
    fly->target = target;
    // The first frame covers 12 units and the second the remaining 8, so the flight is in its
    // flag-set state when the target is destroyed.
    w().Step(2);  // arrived (20 units)
    ASSERT_TRUE(fly->nextFrameDestroy);
    engine::Destroy(target);
    engine::log::Capture log;
    w().Step();
    EXPECT_FALSE(o->activeSelf());
    // A vanished target is a normal end of a flight, so nothing may be logged at warning level or
    // above.
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn), std::vector<std::string>{});
    // Without a target nothing moves.
    auto* idle = w().Create("Idle")->AddComponent<FontFlyToTarget>();
    w().Step(3);
    EXPECT_EQ(idle->transform()->position(), Vector3(0, 0, 0));
    EXPECT_FALSE(idle->IsInited);
}

// ---- TextHelper

TEST_F(BarsAndTexts, ChangeTextSetsTheTextOnlyWhenThereIsOneToSetAndAPlaceForIt) {
    SceneObject* label = w().Create("Label");
    auto* text = label->AddComponent<engine::Text>();
    text->text = "old";
    // No value and an empty string differ: nullopt leaves the old text standing, while "" further
    // down clears it.
    TextHelper::ChangeText(label, std::nullopt);
    EXPECT_EQ(text->text, "old");
    TextHelper::ChangeText(label, "new");
    EXPECT_EQ(text->text, "new");
    TextHelper::ChangeText(label, "");
    EXPECT_EQ(text->text, "");
    TextHelper::ChangeText(nullptr, "x");
    TextHelper::ChangeText(w().Create("NoText"), "x");  // nothing to set, nothing breaks
}

// ---- RectTransformHelper

TEST_F(BarsAndTexts, AnchorPresetsSetTheirAnchorsAfterTheOffset) {
    struct Case {
        AnchorPresets preset;
        Vector2 min, max;
    };
    const std::vector<Case> cases = {
        {AnchorPresets::TopLeft, {0, 1}, {0, 1}},
        {AnchorPresets::TopCenter, {0.5f, 1}, {0.5f, 1}},
        {AnchorPresets::TopRight, {1, 1}, {1, 1}},
        {AnchorPresets::MiddleLeft, {0, 0.5f}, {0, 0.5f}},
        {AnchorPresets::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {AnchorPresets::MiddleRight, {1, 0.5f}, {1, 0.5f}},
        {AnchorPresets::BottomLeft, {0, 0}, {0, 0}},
        {AnchorPresets::BottonCenter, {0.5f, 0}, {0.5f, 0}},
        {AnchorPresets::BottomRight, {1, 0}, {1, 0}},
        {AnchorPresets::VertStretchLeft, {0, 0}, {0, 1}},
        {AnchorPresets::VertStretchRight, {1, 0}, {1, 1}},
        {AnchorPresets::VertStretchCenter, {0.5f, 0}, {0.5f, 1}},
        {AnchorPresets::HorStretchTop, {0, 1}, {1, 1}},
        {AnchorPresets::HorStretchMiddle, {0, 0.5f}, {1, 0.5f}},
        {AnchorPresets::HorStretchBottom, {0, 0}, {1, 0}},
        {AnchorPresets::StretchAll, {0, 0}, {1, 1}},
        // These only move: the anchors keep what they were (0.3, 0.4)-(0.6, 0.7).
        {AnchorPresets::BottomStretch, {0.3f, 0.4f}, {0.6f, 0.7f}},
        {AnchorPresets::h_left, {0.3f, 0.4f}, {0.6f, 0.7f}},
        {AnchorPresets::h_center, {0.3f, 0.4f}, {0.6f, 0.7f}},
        {AnchorPresets::h_right, {0.3f, 0.4f}, {0.6f, 0.7f}},
        {AnchorPresets::v_top, {0.3f, 0.4f}, {0.6f, 0.7f}},
        {AnchorPresets::v_mid, {0.3f, 0.4f}, {0.6f, 0.7f}},
        {AnchorPresets::v_bottom, {0.3f, 0.4f}, {0.6f, 0.7f}},
    };
    SceneObject* canvas = w().Create("Canvas");
    canvas->AddComponent<engine::RectTransform>()->SetRootFields({720, 1280});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        auto* rt = w().Create("Box", canvas)->AddComponent<engine::RectTransform>();
        // These starting anchors belong to no preset, so a preset that fails to write its anchors
        // shows up in the comparison.
        rt->SetAnchors({0.3f, 0.4f}, {0.6f, 0.7f});
        RectTransformHelper::SetAnchor(rt, c.preset, 10, 20);
        EXPECT_EQ(rt->anchorMin(), c.min);
        EXPECT_EQ(rt->anchorMax(), c.max);
        // The offset must read the same for each preset, also for those that change the anchors
        // after it was set.
        EXPECT_EQ(rt->anchoredPosition(), Vector2(10, 20));
    }
    // A null transform must be ignored; the test passes by getting past this call.
    RectTransformHelper::SetAnchor(nullptr, AnchorPresets::StretchAll, 1, 1);
}

TEST_F(BarsAndTexts, PivotPresetsSetTheirPivotAndOtherValuesChangeNothing) {
    struct Case {
        PivotPresets preset;
        Vector2 pivot;
    };
    const std::vector<Case> cases = {
        {PivotPresets::TopLeft, {0, 1}},
        {PivotPresets::TopCenter, {0.5f, 1}},
        {PivotPresets::TopRight, {1, 1}},
        {PivotPresets::MiddleLeft, {0, 0.5f}},
        {PivotPresets::MiddleCenter, {0.5f, 0.5f}},
        {PivotPresets::MiddleRight, {1, 0.5f}},
        {PivotPresets::BottomLeft, {0, 0}},
        {PivotPresets::BottomCenter, {0.5f, 0}},
        {PivotPresets::BottomRight, {1, 0}},
        {static_cast<PivotPresets>(34), {0.2f, 0.9f}},
        {static_cast<PivotPresets>(1), {0.2f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        auto* rt = w().Create("Box")->AddComponent<engine::RectTransform>();
        // No preset has this pivot, so the last two cases, whose numbers are cast by hand, can
        // show that it was left alone.
        rt->SetPivot({0.2f, 0.9f});
        RectTransformHelper::SetPivot(rt, c.preset);
        EXPECT_EQ(rt->pivot(), c.pivot);
    }
}

// ---- GetObjPath

TEST_F(BarsAndTexts, ThePathRunsFromTheRootAndStopsAfter500Parents) {
    SceneObject* canvas = w().Create("Canvas");
    SceneObject* panel = w().Create("Panel", canvas);
    auto* icon = w().Create("Icon", panel)->AddComponent<GetObjPath>();
    EXPECT_EQ(icon->GetPath(), "Canvas/Panel/Icon");
    // After a frame the component has stored the path in its own field, without a call to GetPath.
    w().Step();
    EXPECT_EQ(icon->Path, "Canvas/Panel/Icon");
    EXPECT_EQ(canvas->AddComponent<GetObjPath>()->GetPath(), "Canvas");

    SceneObject* node = w().Create("n");
    // Builds a chain in which the last node has 505 parents, five more than the walk may climb.
    // Each parent taken adds one slash, so the slashes count the climb and show that it was cut
    // off.
    for (int i = 0; i < 505; ++i)
        node = w().Create("n", node);
    const std::string deep = node->AddComponent<GetObjPath>()->GetPath();
    EXPECT_EQ(std::count(deep.begin(), deep.end(), '/'), GetObjPath::kMaxDepth);
}

// ---- ScreenShot

TEST(ScreenShotPath, TheFileGoesInsideTheDataFolderNamedByTheSeconds) {
    // The seconds lose their trailing zeros, a closing slash is not doubled, ".." is resolved, and
    // a relative folder stays relative. An empty folder gives an empty path and a log line.
    EXPECT_EQ(ScreenShot::ShotPath("/tmp/data", 1.5f), "/tmp/data/1.5.png");
    EXPECT_EQ(ScreenShot::ShotPath("/tmp/data/", 12.0f), "/tmp/data/12.png");
    EXPECT_EQ(ScreenShot::ShotPath("/tmp/a/../data", 0.25f), "/tmp/data/0.25.png");
    EXPECT_EQ(ScreenShot::ShotPath("rel/data", 3.0f), "rel/data/3.png");
    engine::log::Capture log;
    EXPECT_EQ(ScreenShot::ShotPath("", 1.0f), "");
    EXPECT_TRUE(log.Contains("no data folder"));
}

TEST(ScreenShotClip, TheRectangleIsCutToTheScreen) {
    struct Case {
        engine::RectInt in, out;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    // Both edges are cut and the size follows from them: x from 600 to 1300 ends at 720, leaving
    // 120, and -50 to 50 leaves 50. A rectangle wholly outside keeps a corner on the border with
    // no width or height. The kMax rows have right and top edges beyond the int range, so x +
    // width must not be added in plain int.
    const std::vector<Case> cases = {
        {{0, 0, 700, 500}, {0, 0, 700, 500}},   {{600, 1000, 700, 500}, {600, 1000, 120, 280}},
        {{-50, -20, 100, 100}, {0, 0, 50, 80}}, {{800, 0, 10, 10}, {720, 0, 0, 0}},
        {{0, 0, -5, 10}, {0, 0, 0, 0}},         {{kMax - 5, kMax - 5, kMax, kMax}, {720, 1280, 0, 0}},
        {{-kMax, 0, kMax, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.x) + "," + std::to_string(c.in.y) + " " +
                     std::to_string(c.in.width) + "x" + std::to_string(c.in.height));
        const engine::RectInt r = ScreenShot::ClipToScreen(c.in, 720, 1280);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
}

class ScreenShotKey : public BarsAndTexts {
protected:
    // The data folder is a subfolder of dir_, so Files, which searches all of dir_, also finds a
    // picture written beside the data folder by mistake.
    ScreenShotKey() : dir_(fs::temp_directory_path() / ("lifespan-shot-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        // The data path is shared by the whole process; the destructor puts it back so that later
        // tests do not write into a deleted folder.
        oldData_ = engine::Application::dataPath();
        engine::Application::SetDataPath((dir_ / "data").string());
        auto* cam = w().Create("Camera")->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        // A plain red frame gives the saved picture a colour that can be checked at any pixel.
        cam->backgroundColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
    ~ScreenShotKey() override {
        engine::Application::SetDataPath(oldData_);
        fs::remove_all(dir_);
    }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // With the error code the iterator does not throw when dir_ does not exist yet; it is
        // simply at its end, and the list stays empty.
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }
    fs::path dir_;
    std::string oldData_;
};

TEST_F(ScreenShotKey, KeyAWritesTheClippedRectangleOfTheRenderedFrame) {
    auto* shot = w().Create("Shot")->AddComponent<ScreenShot>();
    shot->capx = 600;
    shot->capy = 1000;  // 700 x 500 from there runs past the right and top edges
    w().Step();
    EXPECT_TRUE(Files().empty());
    w().input().PressNow(engine::KeyCode::A);
    w().Step();
    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    // The time has not moved since the step that took the picture, so the same seconds give the
    // same file name.
    EXPECT_EQ(files[0].string(), ScreenShot::ShotPath((dir_ / "data").string(), engine::Time::time()));
    std::ifstream in(files[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture2D png;
    ASSERT_TRUE(png.LoadImage(bytes));
    // 720 - 600 = 120 and 1280 - 1000 = 280; the pixel read below is the middle of that picture.
    EXPECT_EQ(png.width(), 120);
    EXPECT_EQ(png.height(), 280);
    const engine::Color c = png.GetPixel(60, 140);
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_NEAR(c.g, 0.0f, 0.01f);
    // Held, not pressed again: no second file.
    w().Step(2);
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(ScreenShotKey, ARectangleOffTheScreenOrNoDataFolderWritesNothingAndSaysSo) {
    auto* shot = w().Create("Shot")->AddComponent<ScreenShot>();
    // Far beyond the width of 720, so the clipped rectangle has no area and there is nothing to
    // save.
    shot->capx = 5000;
    engine::log::Capture log;
    w().input().PressNow(engine::KeyCode::A);
    w().Step();
    EXPECT_TRUE(log.Contains("off the"));
    // Back to a rectangle on the screen, so that the missing data folder is what stops the second
    // attempt.
    shot->capx = 0;
    engine::Application::SetDataPath("");
    // A held key takes no new picture, so it is released for one frame to make the next press
    // count.
    w().input().ReleaseNow(engine::KeyCode::A);
    w().Step();
    w().input().PressNow(engine::KeyCode::A);
    w().Step();
    EXPECT_TRUE(log.Contains("no data folder"));
    EXPECT_TRUE(Files().empty());
}

}  // namespace
