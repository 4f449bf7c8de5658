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
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace fs = std::filesystem;

namespace {

class Gallery : public ::testing::Test {
protected:
    Gallery() {
        RegisterAllTypes();
        world_ = std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.05f, 0.02f});
        EXPECT_TRUE(engine::SceneManager::LoadScene("samples/Gallery"));
        world_->Step(2);
    }
    void TapObject(engine::SceneObject* o) {
        auto* rt = o->GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr);
        const engine::Rect r = rt->screenRect();
        world_->input().TapNow({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        world_->Step(40);
    }
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(Gallery, ListsEverySampleSceneButItself) {
    std::vector<std::string> onDisk;
    for (const auto& e : fs::directory_iterator(fs::path(LIFESPAN_RESOURCES_DIR) / "scenes/samples"))
        if (e.path().extension() == ".json" && e.path().stem() != "Gallery") onDisk.push_back(e.path().stem().string());
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(SampleGallery::SampleNames(), onDisk);
    for (const std::string& name : onDisk)
        EXPECT_NE(engine::Find("Canvas/List/Content/Cell_" + name), nullptr) << name;
}

TEST_F(Gallery, ATappedCellOpensItsSampleAndBackReturns) {
    engine::SceneObject* cell = engine::Find("Canvas/List/Content/Cell_ToolkitBase");
    ASSERT_NE(cell, nullptr);
    TapObject(cell);
    EXPECT_NE(engine::Find("ToolkitBase"), nullptr);
    EXPECT_EQ(engine::Find("Canvas/List"), nullptr);
    engine::SceneObject* back = engine::Find("GalleryBack/Back");
    ASSERT_NE(back, nullptr);
    TapObject(back);
    EXPECT_NE(engine::Find("Canvas/List/Content/Cell_ToolkitBase"), nullptr);
    EXPECT_EQ(engine::Find("GalleryBack"), nullptr);
}

}  // namespace
