/*
 * Tests the object pools, the colour themes and the fixed configuration values on a live engine
 * with a small resource folder. PrefabPathConfig pools instances by prefab path and creates one
 * when none is free, while ObjMap only hands out objects it was given. Both find the list for a
 * released object through a data component attached earlier, and both pass over destroyed objects.
 * The pool, the colour instance and AppConfig are static, so tests that depend on their start
 * state reset them first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/app_config.h"
#include "data/color_config.h"
#include "data/game_config.h"
#include "data/obj_map.h"
#include "data/prefab_path_config.h"
#include "data/register_types.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;

namespace {

/// A resource folder of its own with one template, and a fresh engine over it.
class Registries : public ::testing::Test {
protected:
    // The world comes last because it opens the folder, so settings, templates and registered
    // types have to be ready by then. Removing the folder first clears leftovers of an earlier
    // process with the same id.
    Registries() : root_(fs::temp_directory_path() / ("lifespan-registries-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        Write("fx/coin.json", R"({"kind": "template", "root": {"name": "coin"}})");
        // The first theme sets alpha to 0 and 0.5 and names no background; the second names only a
        // background. The theme test uses this to tell forced values from defaults.
        Write("themes.json", R"({"kind": "template", "root": {"name": "themes", "components": [
            {"type": "ColorConfig", "colorList": [
                {"targetColor": [1, 0, 0, 0], "cubeColor": [0, 1, 0, 0.5], "tipsColor": [0, 0, 1, 0],
                 "tipsColor2": [1, 1, 1, 0]},
                {"bgPath": "BG_07"}]}]}})");
        RegisterDataTypes();
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
    }
    // The world goes first, while the folder it works on still exists.
    ~Registries() override {
        world_.reset();
        fs::remove_all(root_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(Registries, PathPoolHandsOutReleasedInstancesOldestFirstAndActivatesThem) {
    const std::string path = "fx/coin";
    // The pool is static and outlives each test's world, so lists left by another test are
    // dropped.
    PrefabPathConfig::objMap().objDic.clear();
    // Passing true attaches a PrefabPathData with the path, which the one-argument SetFreeObject
    // needs to find the list.
    SceneObject* a = PrefabPathConfig::GetObject(path, true);
    SceneObject* b = PrefabPathConfig::GetObject(path, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "nothing released yet: two new instances";
    EXPECT_EQ(a->name, "coin");
    ASSERT_NE(a->GetComponent<PrefabPathData>(), nullptr);
    EXPECT_EQ(a->GetComponent<PrefabPathData>()->prefabPath, path);

    a->SetActive(false);
    PrefabPathConfig::SetFreeObject(a);
    // This form is told the path. Unlike ObjMap, the pool does not hide what it takes back, so
    // callers do that themselves.
    PrefabPathConfig::SetFreeObject(path, b);  // still active: releasing does not hide
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(PrefabPathConfig::objMap().GetList(path).size(), 2u);

    EXPECT_EQ(PrefabPathConfig::GetObject(path, false), a) << "first in, first out";
    // a was hidden before its release, so GetObject must have switched it on again.
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(PrefabPathConfig::GetObject(path, false), b);
    // Both released objects are in use again and the list is empty, so a new instance is made.
    SceneObject* c = PrefabPathConfig::GetObject(path, false);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(c->GetComponent<PrefabPathData>(), nullptr) << "no record without isSavePrefabPath";
}

TEST_F(Registries, PathPoolIgnoresUnrecordedObjectsAndDropsDeadOnes) {
    const std::string path = "fx/coin";
    PrefabPathConfig::objMap().objDic.clear();
    SceneObject* plain = world_->Create("plain");
    PrefabPathConfig::SetFreeObject(plain);
    EXPECT_TRUE(PrefabPathConfig::objMap().objDic.empty())
        << "an object never made through GetObject(path, true)";

    SceneObject* dead = PrefabPathConfig::GetObject(path, true);
    SceneObject* alive = PrefabPathConfig::GetObject(path, true);
    PrefabPathConfig::SetFreeObject(dead);
    PrefabPathConfig::SetFreeObject(alive);
    // Destroy takes effect later, so the object still exists here, at the front of the list, and
    // must already be skipped.
    engine::Destroy(dead);
    EXPECT_EQ(PrefabPathConfig::GetObject(path, false), alive) << "destroyed this frame: passed over";
    PrefabPathConfig::SetFreeObject(alive);
    // Ends the frame, so the pending destruction is carried out. DestroyImmediate below needs no
    // step.
    world_->Step();
    engine::DestroyImmediate(alive);
    // The list drops destroyed objects when it is read, so neither dead object is left and the
    // next GetObject has to create one.
    EXPECT_TRUE(PrefabPathConfig::objMap().GetList(path).empty());
    SceneObject* fresh = PrefabPathConfig::GetObject(path, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name, "coin");

    // Captures log output from here on, so the message for the unknown path can be checked.
    engine::log::Capture log;
    EXPECT_EQ(PrefabPathConfig::Create("fx/none"), nullptr);
    EXPECT_TRUE(log.Contains("wrong prefab path:fx/none"));
}

TEST_F(Registries, ObjMapReleasesHiddenAndNeverCreates) {
    ObjMap map;
    // Unlike PrefabPathConfig::GetObject, an empty list gives null. The lookup still adds the key.
    EXPECT_EQ(map.GetFreeAObject("enemy"), nullptr);
    EXPECT_EQ(map.objDic.count("enemy"), 1u) << "the key is registered with an empty list";
    EXPECT_TRUE(map.objDic["enemy"].empty());

    SceneObject* a = world_->Create("a");
    SceneObject* b = world_->Create("b");
    SceneObject* stray = world_->Create("stray");
    // Managing an object only attaches an ObjMapData with the key and the map. The object joins
    // the free list when it is released.
    map.SetObjectManagedByMap("enemy", a);
    map.SetObjectManagedByMap("enemy", b);
    EXPECT_TRUE(map.GetList("enemy").empty()) << "managed is not free";
    ASSERT_NE(a->GetComponent<ObjMapData>(), nullptr);
    EXPECT_EQ(a->GetComponent<ObjMapData>()->key, "enemy");
    EXPECT_EQ(a->GetComponent<ObjMapData>()->map, &map);

    // An object can be released through its own component or through the map. Both ways hide it
    // and queue it, in this order: a, then b.
    a->GetComponent<ObjMapData>()->setFree();
    map.SetFreeAObject(b);
    map.SetFreeAObject(stray);  // not managed: left alone
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(stray->activeSelf());
    EXPECT_EQ(map.GetFreeAObject("enemy"), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(map.GetFreeAObject("enemy"), b);
    EXPECT_EQ(map.GetFreeAObject("enemy"), nullptr);
}

// The inner block destroys the map while one of its objects lives on.
TEST_F(Registries, ObjMapSkipsObjectsThatDiedAndObjectsOutliveTheirMap) {
    SceneObject* kept = world_->Create("kept");
    {
        ObjMap map;
        SceneObject* gone = world_->Create("gone");
        map.SetObjectManagedByMap("k", gone);
        map.SetObjectManagedByMap("k", kept);
        map.SetFreeAObject(gone);
        map.SetFreeAObject(kept);
        // gone was released first, so it is at the front of the list and has to be skipped to
        // reach kept.
        engine::DestroyImmediate(gone);
        EXPECT_EQ(map.GetFreeAObject("k"), kept);
    }
    auto* data = kept->GetComponent<ObjMapData>();
    EXPECT_FALSE(data->map) << "the map is gone";
    // GetFreeAObject had switched kept on. Without a map the release does nothing, so the object
    // is not hidden either.
    data->setFree();  // into nothing, no crash
    EXPECT_TRUE(kept->activeSelf());
}

TEST_F(Registries, ThemesAreOpaqueAfterCreationAndIndexesAreChecked) {
    // Clears what another test may have left, so the check below proves that instantiating the
    // template sets the instance.
    ColorConfig::instance = nullptr;
    const auto* prefab = engine::Resources::Load<engine::Template>("themes");
    ASSERT_NE(prefab, nullptr);
    auto* config = engine::Instantiate(prefab)->GetComponent<ColorConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(ColorConfig::instance.get(), config);
    EXPECT_EQ(config->ColorIndex, -1);
    ColorData* theme = config->GetColorData(0);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->targetColor, (engine::Color{1, 0, 0, 1}));
    // The template says 0.5, so alpha is forced to 1 and not just filled in when it is missing or
    // 0.
    EXPECT_EQ(theme->cubeColor.a, 1.0f);
    EXPECT_EQ(theme->tipsColor2.a, 1.0f);
    // The first theme names no background, so this is the default.
    EXPECT_EQ(theme->bgPath, "BG_01");
    EXPECT_EQ(config->GetColorData(1)->bgPath, "BG_07");

    engine::log::Capture log;
    // There are two themes, so 2 is the first index past the end. Each bad index returns null and
    // logs once.
    EXPECT_EQ(config->GetColorData(2), nullptr);
    EXPECT_EQ(config->GetColorData(-1), nullptr);
    EXPECT_EQ(log.Count("no colour theme"), 2u);
}

TEST(StaticConfigs, ValuesAtStart) {
    // Channels are divided by 255, and alpha is 1 when it is not given.
    EXPECT_EQ(ColorHelper::CreateColor(255, 128, 0), (engine::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    // These values can be changed at run time, so they are set back before the check. The halves
    // match the design size: 720 / 2 = 360 and 1280 / 2 = 640.
    AppConfig::Reset();
    EXPECT_EQ(AppConfig::MANUAL_WIDTH, 720);
    EXPECT_EQ(AppConfig::DESIGN_SCREEN_HEIGHT, 1280);
    EXPECT_EQ(AppConfig::CameraSize, 6.4f);
    EXPECT_EQ(AppConfig::SCREEN_WIDTH_HALF, 360);
    EXPECT_EQ(AppConfig::SCREEN_HEIGHT_HALF, 640);
    EXPECT_EQ(AppConfig::FOLDER_DATACONFIG, "GameConfigData/");
    EXPECT_EQ(AppConfig::MouseDragMoveRate, 1.0f);
    EXPECT_FALSE(AppConfig::DEBUGGING);
    EXPECT_EQ(PrefabPathConfig::lazerBullet, "Level/LazerBullet/LazerBullet");
    EXPECT_EQ(GameConfig::skipButtonHideTimeNormal, 60.0f);
    EXPECT_EQ(GameConfig::skipButtonHideTimeEasyFive, 5.0f);
}

}  // namespace
