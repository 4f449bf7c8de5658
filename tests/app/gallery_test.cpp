// The sample gallery lists every sample scene, opens one on a tap, and the
// sample's kept back button brings the gallery back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/samples/gallery_sample.h"
#include "ui/scroll_manage.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace fs = std::filesystem;

namespace {

// Starts each test with the gallery scene loaded and its cells built, in a fresh world.
class Gallery : public ::testing::Test {
protected:
    // The order matters: types are registered before the scene that uses them is loaded, and the
    // steps let the run-time cells appear. EXPECT is used because ASSERT returns from the
    // function, which a constructor does not allow.
    Gallery() {
        RegisterAllTypes();
        world_ = std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.05f, 0.02f});
        EXPECT_TRUE(engine::SceneManager::LoadScene("samples/Gallery"));
        world_->Step(2);
    }
    // Taps the middle of the object's rectangle, then runs enough frames for a scene change to
    // finish, so callers can check the new scene at once. The object may be gone afterwards, so
    // look it up again. A failed ASSERT here leaves just this helper, not the calling test.
    void TapObject(engine::SceneObject* o) {
        auto* rt = o->GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr);
        const engine::Rect r = rt->screenRect();
        // A rectangle at 100, 200 sized 80 by 40 is tapped at 140, 220.
        world_->input().TapNow({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        world_->Step(40);
    }
    // Held by pointer so that it can be created after type registration; a plain member would be
    // constructed before the constructor body runs.
    std::unique_ptr<engine::testing::TestWorld> world_;
};

// Takes the folder on disk as the truth, so a new sample scene file needs no change here but must
// show up in the gallery.
TEST_F(Gallery, ListsEverySampleSceneButItself) {
    std::vector<std::string> onDisk;
    for (const auto& e : fs::directory_iterator(fs::path(LIFESPAN_RESOURCES_DIR) / "scenes/samples"))
        if (e.path().extension() == ".json" && e.path().stem() != "Gallery") onDisk.push_back(e.path().stem().string());
    // Directory iteration has no defined order, and the comparison below depends on order, so
    // SampleNames must return its names sorted too.
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(SampleGallery::SampleNames(), onDisk);
    for (const std::string& name : onDisk)
        EXPECT_NE(engine::Find("Canvas/List/Content/Cell_" + name), nullptr) << name;
}

// Makes the full round trip: gallery, sample, and back to the gallery.
TEST_F(Gallery, ATappedCellOpensItsSampleAndBackReturns) {
    // The first cell: it is on screen however many samples the list holds.
    const std::string first = SampleGallery::SampleNames().front();
    engine::SceneObject* cell = engine::Find("Canvas/List/Content/Cell_" + first);
    ASSERT_NE(cell, nullptr);
    TapObject(cell);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "samples/" + first);
    // The gallery's own list must be gone, which shows that its scene was replaced and not merely
    // covered.
    EXPECT_EQ(engine::Find("Canvas/List"), nullptr);
    // The back button hangs under its own root, GalleryBack, not under the sample's Canvas.
    engine::SceneObject* back = engine::Find("GalleryBack/Back");
    ASSERT_NE(back, nullptr);
    TapObject(back);
    EXPECT_NE(engine::Find("Canvas/List/Content/Cell_" + first), nullptr);
    // The button must leave with the sample, or it would stay on top of the gallery.
    EXPECT_EQ(engine::Find("GalleryBack"), nullptr);
}

}  // namespace

namespace {

// The buttons sample does what its labels say: taps count, a greyed button takes none.
TEST(UiButtonsSample, TapsCountAndAGreyedButtonTakesNone) {
    RegisterAllTypes();
    engine::testing::TestWorld world(engine::testing::TestWorldOptions{0.05f, 0.02f});
    ASSERT_TRUE(engine::SceneManager::LoadScene("samples/UiButtons"));
    world.Step(2);
    auto label = [](const char* path) {
        engine::SceneObject* o = engine::Find(std::string("Canvas/") + path);
        return o ? o->GetComponent<engine::Text>()->text : std::string("<none>");
    };
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // Converts a world position to screen pixels through the main camera, for targets placed in
    // the world and not on the canvas. The frames run after each tap keep two taps in a row from
    // merging into one.
    auto tapWorld = [&](engine::Vector3 at) {
        const engine::Vector3 s = cam->WorldToScreenPoint(at);
        world.input().TapNow({s.x, s.y});
        world.Step(3);
    };
    tapWorld({-2, 2.2f, 0});
    tapWorld({-2, 2.2f, 0});
    EXPECT_EQ(label("LeftCount"), "taps: 2");
    // The neighbour's count stays at zero, so a tap reaches just the button under it.
    EXPECT_EQ(label("RightCount"), "taps: 0");
    tapWorld({0, -0.6f, 0});
    EXPECT_EQ(label("GreyCount"), "taps: 1");
    engine::SceneObject* grey = engine::Find("Canvas/GreyButton");
    ASSERT_NE(grey, nullptr);
    const engine::Rect r = grey->GetComponent<engine::RectTransform>()->screenRect();
    // This canvas button switches the grey button off; its label then offers the opposite action,
    // ENABLE IT.
    world.input().TapNow({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    world.Step(3);
    EXPECT_EQ(label("GreyButton/Text"), "ENABLE IT");
    tapWorld({0, -0.6f, 0});
    // The same tap that counted before now changes nothing: the count is still 1.
    EXPECT_EQ(label("GreyCount"), "taps: 1");
}

}  // namespace

namespace {

TEST(UiScrollListSample, ATappedCellIsTheOnlySelectedOne) {
    RegisterAllTypes();
    engine::testing::TestWorld world(engine::testing::TestWorldOptions{0.05f, 0.02f});
    ASSERT_TRUE(engine::SceneManager::LoadScene("samples/UiScrollList"));
    world.Step(2);
    auto* list = engine::Find("Canvas/List")->GetComponent<ScrollManageBase>();
    ASSERT_NE(list, nullptr);
    // Stops before the fixed index below could run past the end of the list.
    ASSERT_EQ(list->ItemSlotList.size(), 21u);
    // Slots are numbered from zero, so index 3 is the one the status line calls cell 3.
    engine::SceneObject* cell = list->ItemSlotList[3].get();
    const engine::Rect r = cell->GetComponent<engine::RectTransform>()->screenRect();
    world.input().TapNow({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    world.Step(3);
    EXPECT_EQ(engine::Find("Canvas/Status")->GetComponent<engine::Text>()->text, "selected: cell 3");
    // Checks all slots, not just the tapped one, so a second highlighted cell would fail as well.
    for (size_t i = 0; i < list->ItemSlotList.size(); ++i)
        EXPECT_EQ(list->ItemSlotList[i]->transform()->Find("select")->gameObject()->activeSelf(), i == 3) << i;
}

}  // namespace

namespace {

// In a wide window the canvas shrinks its content; the cells made at run time shrink with it instead of
// keeping their unscaled size and covering the list.
TEST(ScrollSamples, CellsFitTheirListInAWideWindow) {
    for (const char* scene : {"samples/Gallery", "samples/UiScrollList"}) {
        SCOPED_TRACE(scene);
        RegisterAllTypes();
        engine::testing::TestWorld world(engine::testing::TestWorldOptions{0.05f, 0.02f});
        // Set before the scene loads, so the cells are created while the canvas is already scaled
        // for the wide window.
        engine::Screen::SetResolution(1280, 720);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        world.Step(2);
        engine::SceneObject* list = engine::Find("Canvas/List");
        ASSERT_NE(list, nullptr);
        const engine::Rect outer = list->GetComponent<engine::RectTransform>()->screenRect();
        auto* manage = list->GetComponent<ScrollManageBase>();
        ASSERT_NE(manage, nullptr);
        ASSERT_FALSE(manage->ItemSlotList.empty());
        engine::SceneObject* cell = manage->ItemSlotList.front().get();
        ASSERT_NE(cell, nullptr);
        const engine::Rect r = cell->GetComponent<engine::RectTransform>()->screenRect();
        // Strictly narrower than the list, and the next two checks keep both side edges within it;
        // vertical overflow is normal for a scrolling list.
        EXPECT_LT(r.width, outer.width);
        EXPECT_GE(r.x, outer.x);
        EXPECT_LE(r.x + r.width, outer.x + outer.width);
        // The shrinking must come from the parents' scale. A cell that kept its unscaled size
        // under a canvas scaled to 0.5 would need a local scale of 2.
        EXPECT_FLOAT_EQ(cell->transform()->localScale().x, 1.0f);
    }
}

}  // namespace
