// UI samples drawn by the OpenGL renderer in an offscreen window (SDL's
// offscreen driver), read back pixel by pixel: a fade changes what is drawn
// frame by frame, the scroll list's cells are drawn where its layout puts
// them, and a flying coin is drawn on the counter when it arrives. Skips when
// no GL 3.3 context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "fx/object_pool.h"
#include "ui/font_fly_to_target.h"
#include "ui/scroll_manage.h"

namespace {

using engine::Color32;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

class UiPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::SdlPlatformOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.fitToDisplay = false;
        o.vsync = false;
        window_ = engine::SdlPlatform::Create(o).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        if (oldDriver_) {
            setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
        RegisterAllTypes();
        ObjectPool::GetInstance().Pool.clear();
        world_ =
            std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.02f, 0.02f});
        backend_ = std::make_shared<engine::GlRenderBackend>();
        render_ = world_->engine().SetService(std::make_shared<engine::RenderWorld>(backend_));
        render_->screenWidth = kWidth;
        render_->screenHeight = kHeight;
        engine::Screen::SetResolution(kWidth, kHeight);
    }
    void TearDown() override {
        if (!window_) return;
        ObjectPool::GetInstance().Pool.clear();
        render_ = nullptr;
        world_.reset();  // GL objects go while the context is still there
        backend_.reset();
    }

    void Load(const std::string& scene) { ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene; }

    /// The mean colour of the square of side 2r + 1 around (x, y), y up.
    Color32 Mean(int x, int y, int r = 0) {
        std::vector<Color32> px;
        EXPECT_TRUE(backend_->ReadPixels(nullptr, {x - r, y - r, 2 * r + 1, 2 * r + 1}, px));
        if (px.empty()) return {};
        long s[3] = {0, 0, 0};
        for (const Color32& p : px) {
            s[0] += p.r;
            s[1] += p.g;
            s[2] += p.b;
        }
        const long n = static_cast<long>(px.size());
        return {static_cast<uint8_t>(s[0] / n), static_cast<uint8_t>(s[1] / n),
                static_cast<uint8_t>(s[2] / n)};
    }
    static int Distance(Color32 a, Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    /// The share of pixels in the square near `want`.
    double ShareNear(int x, int y, int r, Color32 want, int tolerance = 30) {
        std::vector<Color32> px;
        EXPECT_TRUE(backend_->ReadPixels(nullptr, {x - r, y - r, 2 * r + 1, 2 * r + 1}, px));
        int near = 0;
        for (const Color32& p : px)
            near += Distance(p, want) <= tolerance;
        return px.empty() ? 0.0 : static_cast<double>(near) / static_cast<double>(px.size());
    }

    static engine::SdlPlatform* window_;
    static std::optional<std::string> oldDriver_;
    std::unique_ptr<engine::testing::TestWorld> world_;
    std::shared_ptr<engine::GlRenderBackend> backend_;
    engine::RenderWorld* render_ = nullptr;
};

engine::SdlPlatform* UiPictures::window_ = nullptr;
std::optional<std::string> UiPictures::oldDriver_;

#define EXPECT_NEAR_COLOUR(actual, expected, tolerance)                                                      \
    do {                                                                                                     \
        const Color32 a_ = (actual), e_ = (expected);                                                        \
        EXPECT_LE(Distance(a_, e_), (tolerance))                                                             \
            << "pixel " << int(a_.r) << "," << int(a_.g) << "," << int(a_.b) << " want " << int(e_.r) << "," \
            << int(e_.g) << "," << int(e_.b);                                                                \
    } while (0)

TEST_F(UiPictures, TheLogosFadeOutIsDrawnAsAStepByStepChangeFromItsColourToTheBackground) {
    Load("samples/UiFades");
    world_->Step(2);
    engine::SceneObject* logo = engine::Find("Canvas/Logo");
    ASSERT_NE(logo, nullptr);
    auto* img = logo->GetComponent<engine::Image>();
    const engine::Rect r = logo->GetComponent<engine::RectTransform>()->screenRect();
    // Near the lower left corner, clear of the "LOGO" label.
    const int x = static_cast<int>(r.x) + 20, y = static_cast<int>(r.y) + 20;
    const Color32 shown = Mean(x, y, 4);
    EXPECT_NEAR_COLOUR(shown, Color32(img->color), 12);
    // Beside the logo: the background the fade ends in.
    const Color32 background = Mean(static_cast<int>(r.x) - 40, y, 4);
    ASSERT_GT(Distance(shown, background), 150);

    // The loop fades the logo out after 2 s, over 0.5 s (25 frames).
    std::vector<int> distances;  // from the logo's colour, frame by frame
    std::vector<float> alphas;
    bool seenInactive = false;
    for (int f = 0; f < 140 && !seenInactive; ++f) {
        world_->Step();
        seenInactive = !logo->activeSelf();
        distances.push_back(Distance(Mean(x, y, 4), shown));
        alphas.push_back(img->color.a);
    }
    ASSERT_TRUE(seenInactive) << "the fade-out never ended";
    EXPECT_NEAR_COLOUR(Mean(x, y, 4), background, 12);
    // The drawn colour only ever moves away from the logo's, and passes
    // through many shades on the way: a fade, not a cut.
    int shades = 0;
    for (size_t i = 1; i < distances.size(); ++i) {
        EXPECT_GE(distances[i] + 3, distances[i - 1]) << "frame " << i;
        if (alphas[i] > 0.05f && alphas[i] < 0.95f) {
            ++shades;
            EXPECT_GT(distances[i], 6) << "alpha " << alphas[i] << " drawn like the opaque logo";
            EXPECT_LT(distances[i], Distance(shown, background) - 6)
                << "alpha " << alphas[i] << " drawn like the background";
        }
    }
    EXPECT_GE(shades, 15);
}

TEST_F(UiPictures, TheScrollListsCellsAreDrawnWhereItsLayoutPutsThem) {
    Load("samples/UiScrollList");
    world_->Step(3);
    engine::SceneObject* listObj = engine::Find("Canvas/List");
    ASSERT_NE(listObj, nullptr);
    auto* list = listObj->GetComponent<ScrollManageBase>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->scrollPanel);
    const engine::Rect view = listObj->GetComponent<engine::RectTransform>()->screenRect();
    int checked = 0;
    for (size_t i = 0; i < list->ItemSlotList.size(); ++i) {
        engine::SceneObject* cell = list->ItemSlotList[i].get();
        ASSERT_NE(cell, nullptr);
        SCOPED_TRACE("cell " + std::to_string(i));
        // The centre from the layout's own numbers, through the panel's placement.
        const engine::Vector2 slot = list->GetItemSlotPos(static_cast<int>(i));
        const engine::Vector3 c = list->scrollPanel->TransformPoint({slot.x, slot.y, 0.0f});
        const engine::Vector2 size = cell->GetComponent<engine::RectTransform>()->sizeDelta();
        const float left = c.x - size.x / 2, right = c.x + size.x / 2;
        const float bottom = c.y - size.y / 2, top = c.y + size.y / 2;
        if (bottom < view.y + 8 || top > view.y + view.height - 8)
            continue;  // scrolled out or cut by the view
        ++checked;
        const Color32 colour(cell->GetComponent<engine::Image>()->color);
        const int cy = static_cast<int>(c.y);
        EXPECT_NEAR_COLOUR(Mean(static_cast<int>(left) + 6, cy, 2), colour, 12);
        EXPECT_NEAR_COLOUR(Mean(static_cast<int>(right) - 6, cy, 2), colour, 12);
        EXPECT_NEAR_COLOUR(Mean(static_cast<int>(left) + 6, static_cast<int>(top) - 5, 2), colour, 12);
        EXPECT_NEAR_COLOUR(Mean(static_cast<int>(right) - 6, static_cast<int>(bottom) + 5, 2), colour, 12);
        // Just outside, the cell is not drawn.
        EXPECT_GT(Distance(Mean(static_cast<int>(left) - 5, cy), colour), 40);
        EXPECT_GT(Distance(Mean(static_cast<int>(right) + 5, cy), colour), 40);
        EXPECT_GT(Distance(Mean(static_cast<int>(c.x) - 40, static_cast<int>(top) + 4), colour), 40);
    }
    // The sample's view shows most of its 21 cells' first screen.
    EXPECT_GE(checked, 8);
}

TEST_F(UiPictures, AFlyingCoinIsDrawnOnItsWayAndOnTheCounterWhenItArrives) {
    Load("samples/UiBars");
    world_->Step(2);
    engine::SceneObject* counter = engine::Find("Canvas/Counter");
    ASSERT_NE(counter, nullptr);
    const engine::Vector3 goal = counter->transform()->position();
    const Color32 gold(engine::Color(1.0f, 0.8f, 0.2f, 1.0f));
    // Nothing gold at the counter's centre before a coin comes.
    EXPECT_LT(ShareNear(static_cast<int>(goal.x), static_cast<int>(goal.y), 6, gold), 0.2);

    bool sawInFlight = false, arrived = false;
    for (int f = 0; f < 300 && !arrived; ++f) {
        world_->Step();
        for (FontFlyToTarget* fly : engine::FindObjectsOfType<FontFlyToTarget>()) {
            const engine::Vector3 p = fly->transform()->position();
            if (fly->nextFrameDestroy) {
                // Arrived this frame: drawn on the counter, centred on it.
                EXPECT_NEAR(p.x, goal.x, 0.5f);
                EXPECT_NEAR(p.y, goal.y, 0.5f);
                EXPECT_GT(ShareNear(static_cast<int>(goal.x), static_cast<int>(goal.y), 6, gold), 0.9);
                arrived = true;
            } else if (fly->IsInited && !sawInFlight && p.y > 400 && p.y < 900) {
                EXPECT_GT(ShareNear(static_cast<int>(p.x), static_cast<int>(p.y), 6, gold), 0.9)
                    << "coin at " << p.x << "," << p.y << " not drawn there";
                sawInFlight = true;
            }
        }
    }
    EXPECT_TRUE(sawInFlight);
    ASSERT_TRUE(arrived) << "no coin reached the counter in 300 frames";
    // The next frame it has gone back to the pool and the counter shows it.
    world_->Step();
    EXPECT_EQ(engine::Find("Canvas/Counter/Label")->GetComponent<engine::Text>()->text, "coins: 1");
}

}  // namespace
