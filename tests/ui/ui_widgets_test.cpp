// Window opening, the two-image toggle and the scaler's match, in a test
// world with a resource folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/register_types.h"
#include "ui/texture2d_helper.h"
#include "ui/ui_commen.h"
#include "ui/ui_placement.h"

namespace fs = std::filesystem;
using engine::SceneObject;

namespace {

// Test fixture that gives each test its own world and resource folder. The process id in the
// folder name keeps two test runs on one machine from deleting each other's files.
class UiWidgets : public ::testing::Test {
protected:
    // Clears leftovers of an earlier process with the same id, then writes the files before the
    // world is built on that folder.
    UiWidgets() : root_(fs::temp_directory_path() / ("lifespan-uiwidgets-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "pics");
        // The two pictures differ in size so that a test can tell which one is shown by its width,
        // 2 for on and 4 for off.
        WritePng("pics/on", 2, 2);
        WritePng("pics/off", 4, 4);
        // The root is inactive in the template, so a window found active must have been switched
        // on by OpenUI.
        std::ofstream(root_ / "window.json") << R"({"kind": "template", "root": {"name": "Shop", "active": false,
            "components": [{"type": "RectTransform", "anchoredPosition": [30, -40], "sizeDelta": [200, 100]}]}})";
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        RegisterUiKitTypes();
        // The helper singleton and the static canvas pointer outlive a test. Without this reset a
        // test could see textures or a canvas from a world that is gone.
        Texture2DHelper::GetInstance().ClearData();
        UICommen::m_canvas = nullptr;
    }
    // Drops the static references first, then the world, and deletes the folder last, when no
    // world is left that was set up on it.
    ~UiWidgets() override {
        Texture2DHelper::GetInstance().ClearData();
        UICommen::m_canvas = nullptr;
        world_.reset();
        fs::remove_all(root_);
    }
    // Encodes a texture of the wanted size and writes it under the root. The subfolder has to
    // exist already, because ofstream creates no directories.
    void WritePng(const std::string& rel, int w, int h) {
        engine::Texture2D tex(w, h);
        auto bytes = tex.EncodeToPNG();
        std::ofstream(root_ / (rel + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(UiWidgets, OpenUIPutsTheWindowUnderTheCanvasWithItsLocalLayoutAndCloseUIRemovesIt) {
    SceneObject* canvas = world_->Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    SceneObject* opener = world_->Create("opener");
    auto* ui = opener->AddComponent<UICommen>();
    ui->OpenUIPrefab = engine::Resources::Load<engine::Template>("window");
    ASSERT_TRUE(ui->OpenUIPrefab);
    ui->OpenUI();
    world_->Step();
    // The path checks the parent as well as the name: a window left at the scene root would not be
    // found here.
    engine::SceneObject* shop = engine::Find("Canvas/Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->activeSelf());
    auto* rt = shop->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -40.0f);
    // CloseUI is called on a component added to the window itself, since it removes the object it
    // sits on.
    auto* closer = shop->AddComponent<UICommen>();
    closer->CloseUI();
    world_->Step();
    EXPECT_EQ(engine::Find("Canvas/Shop"), nullptr);
}

TEST_F(UiWidgets, OpenUIWithoutTemplateOrCanvasLogsAndSurvives) {
    SceneObject* opener = world_->Create("opener");
    auto* ui = opener->AddComponent<UICommen>();
    engine::log::Capture log;
    // First failure: no template is set. The second call below has a template but no canvas, so
    // the two calls give the two log entries counted at the end.
    ui->OpenUI();
    ui->OpenUIPrefab = engine::Resources::Load<engine::Template>("window");
    ui->OpenUI();  // no "Canvas" in the scene
    world_->Step();
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn).size(), 2u);
    // A window made before the canvas lookup failed would be left at the scene root, so look
    // there.
    EXPECT_EQ(engine::Find("Shop"), nullptr);
}

TEST_F(UiWidgets, ToggleShowsTheImageOfItsState) {
    SceneObject* t = world_->Create("toggle");
    t->AddComponent<engine::RectTransform>();
    auto* toggle = t->AddComponent<engine::Toggle>();
    SceneObject* child = world_->Create("bg", t);
    child->AddComponent<engine::RectTransform>();
    auto* img = child->AddComponent<engine::Image>();
    // Set silently and before the image switcher exists, so the first picture has to come from the
    // toggle's state and not from a change event.
    toggle->SetIsOnWithoutNotify(true);
    auto* two = t->AddComponent<ToggleSetTowImage>();
    two->img1 = "pics/on";
    two->img2 = "pics/off";
    world_->Step();
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->texture()->width(), 2);  // on at once
    // No Step follows, so the switch has to happen inside the change notification.
    toggle->SetIsOn(false);
    EXPECT_EQ(img->sprite->texture()->width(), 4);
    toggle->SetIsOn(true);
    EXPECT_EQ(img->sprite->texture()->width(), 2);
}

TEST_F(UiWidgets, UIScaleSetsTheScalersMatchOnItsFirstFrame) {
    SceneObject* c = world_->Create("Canvas");
    c->AddComponent<engine::Canvas>();
    auto* scaler = c->AddComponent<engine::CanvasScaler>();
    // Starts away from the expected 1.0, so the final value must have been set by UIScale on this
    // 1920 by 1080 screen.
    scaler->matchWidthOrHeight = 0.5f;
    engine::Screen::SetResolution(1920, 1080);
    c->AddComponent<UIScale>();
    world_->Step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
    // The resolution is static and outlasts the world, so the wide size is not left behind for
    // later tests.
    engine::Screen::SetResolution(720, 1280);
}

}  // namespace
