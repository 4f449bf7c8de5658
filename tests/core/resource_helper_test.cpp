/*
 * Checks how ResourceHelper turns resource paths into templates, instances and text, and how
 * ObjectManagerHelper places instances and keeps them in maps. The fixture fills a temporary
 * resource folder first and then starts a TestWorld on it, so paths in the tests are relative to
 * that folder. Root object counts show whether a call created something in the scene, and a log
 * capture shows what a failed call reported.
 */
#include "core/resource_helper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/object_manager_helper.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/testing/test_world.h"

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;

namespace {

/// A resource folder of its own, with a few templates and files.
class ResourceHelperTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the folder name, so leftovers are removed before anything is written. The world is
    // made last, when the folder it gets as its resource root is already filled.
    ResourceHelperTest()
        : root_(fs::temp_directory_path() / ("lifespan-reshelper-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        Write("prefabs/boy.json", R"({"kind": "template", "root": {"name": "boy", "position": [1, 2, 3]}})");
        // The mark stands at the start, in the middle and at the end of the name, so cutting just
        // a suffix would not give the expected "ringx".
        Write(
            "prefabs/cloned.json",
            R"J({"kind": "template", "root": {"name": "(Clone)ring(Clone)x(Clone)", "children": [{"name": "c"}]}})J");
        Write("prefabs/hidden.json", R"({"kind": "template", "root": {"name": "hidden", "active": false}})");
        Write("GameConfigData/LevelData.json.txt", "{\"1\": {\"level\": \"a\"}}");
        Write("img/pic.png", "not really a picture");
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
    }
    ~ResourceHelperTest() override {
        // The world must go before its folder does. Left to the member destructors, it would be
        // destroyed after this body, with the folder already deleted.
        world_.reset();
        fs::remove_all(root_);
    }
    // Creates the parent folders because an ofstream does not. The temporary stream closes at the
    // end of the statement, so the text is on disk when the method returns.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    // Children are not counted, so one loaded template adds one here however many children it has.
    size_t Roots() { return world_->engine().activeScene()->GetRootGameObjects().size(); }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(ResourceHelperTest, LoadMakesDistinctInstancesNamedAsTheTemplate) {
    SceneObject* a = ResourceHelper::Load("prefabs/boy");
    SceneObject* b = ResourceHelper::LoadRes("prefabs/boy");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Instances made by the engine carry "(Clone)"; the helper hands them out under the bare
    // template name.
    EXPECT_EQ(a->name, "boy");
    EXPECT_EQ(b->name, "boy");
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->scene(), world_->engine().activeScene());
    EXPECT_EQ(a->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_TRUE(a->activeSelf());

    SceneObject* c = ResourceHelper::Load("prefabs/cloned");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "ringx");
    SceneObject* hidden = ResourceHelper::Load("prefabs/hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());  // active as the template is
}

TEST_F(ResourceHelperTest, WrongPathLogsAndCreatesNothing) {
    engine::log::Capture capture;
    const size_t before = Roots();
    EXPECT_EQ(ResourceHelper::Load("prefabs/nobody"), nullptr);
    // This path does name a loadable resource, so the null result comes from its type and not from
    // a missing file.
    EXPECT_EQ(ResourceHelper::Load("GameConfigData/LevelData.json"), nullptr);  // text, not a template
    EXPECT_EQ(Roots(), before);
    EXPECT_TRUE(capture.Contains("wrong prefab path:prefabs/nobody"));
    EXPECT_TRUE(capture.Contains("wrong prefab path:GameConfigData/LevelData.json"));
}

TEST_F(ResourceHelperTest, LoadObjReturnsTheResourceItself) {
    const size_t before = Roots();
    auto* prefab = dynamic_cast<engine::Template*>(ResourceHelper::LoadObj("prefabs/cloned"));
    ASSERT_NE(prefab, nullptr);
    // The marks are gone from the template's own root too, not just from instances made of it.
    EXPECT_EQ(prefab->root()->name, "ringx");
    EXPECT_EQ(prefab->name.find("(Clone)"), std::string::npos);
    EXPECT_EQ(Roots(), before);
    EXPECT_EQ(ResourceHelper::LoadObj("prefabs/missing"), nullptr);
    // The same path that Load rejects is valid here, since LoadObj does not insist on a template.
    auto* text = dynamic_cast<engine::TextAsset*>(ResourceHelper::LoadObj("GameConfigData/LevelData.json"));
    ASSERT_NE(text, nullptr);
    // Only the last extension is dropped: LevelData.json.txt becomes LevelData.json.
    EXPECT_EQ(text->name, "LevelData.json");
}

TEST(ResourceHelperName, GetNameCutsTheResourcePathOut) {
    // The result is what follows "Resources/", up to the first dot in that part:
    // "LevelData.json.txt" loses both extensions, while the leading dot of "./Assets" does no
    // harm. Without "Resources/", slash included, the result is empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Assets/Resources/ui/tiao01.png", "ui/tiao01"},
        {"Assets/Resources/GameConfigData/LevelData.json.txt", "GameConfigData/LevelData"},
        {"Resources/a", "a"},
        {"./Assets/Resources/ui/x.png", "ui/x"},
        {"Assets/Art/ui/x.png", ""},
        {"Assets/Resources", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceHelper::GetName(c.in), c.out) << c.in;
}

TEST_F(ResourceHelperTest, QueryFileContentReadsTextAndTracesTheRest) {
    engine::log::Capture capture;
    auto bytes = ResourceHelper::QueryFileContent("GameConfigData/LevelData.json.txt");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, "{\"1\": {\"level\": \"a\"}}");
    EXPECT_TRUE(capture.Lines().empty());

    // In turn: no such file, a file that exists only as .png, a name without its .txt ending, and
    // an ending without a name.
    for (const char* bad :
         {"GameConfigData/Missing.txt", "img/pic.txt", "GameConfigData/LevelData.json", ".txt"}) {
        capture.Clear();
        EXPECT_FALSE(ResourceHelper::QueryFileContent(bad).has_value()) << bad;
        EXPECT_TRUE(capture.Contains(std::string("[IO]\tunsupport file type, name = ") + bad)) << bad;
    }
}

TEST_F(ResourceHelperTest, CreateSceneObjectPlacementAndActivation) {
    auto* prefab = engine::Resources::Load<engine::Template>("prefabs/boy");
    auto* hidden = engine::Resources::Load<engine::Template>("prefabs/hidden");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(hidden, nullptr);
    SceneObject* parent = world_->Create("Parent");
    // Moves the parent off the origin so that local and world placement differ. Position (1, 2, 3)
    // kept as local lies at (11, 2, 3) in the world; kept as world it is (-9, 2, 3) relative to
    // the parent.
    parent->transform()->SetPosition({10, 0, 0});

    SceneObject* local = ObjectManagerHelper::CreateSceneObject(prefab, parent->transform(), false);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parent(), parent);
    EXPECT_EQ(local->transform()->localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(local->name, "boy");

    SceneObject* world = ObjectManagerHelper::CreateSceneObject(prefab, parent->transform(), true);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->parent(), parent);
    EXPECT_EQ(world->transform()->position(), engine::Vector3(1, 2, 3));

    SceneObject* shown = ObjectManagerHelper::CreateSceneObject(hidden);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeSelf());  // activated
    EXPECT_EQ(shown->name, "hidden");
    SceneObject* byPath = ObjectManagerHelper::CreateSceneObject(std::string("prefabs/hidden"));
    ASSERT_NE(byPath, nullptr);
    EXPECT_FALSE(byPath->activeSelf());  // by path: as the template is

    SceneObject* copy = ObjectManagerHelper::CreateSceneObject(static_cast<const SceneObject*>(local));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "boy");
    // The cast picks the overload, as a bare nullptr would fit more than one pointer type.
    EXPECT_EQ(ObjectManagerHelper::CreateSceneObject(static_cast<const engine::Template*>(nullptr)), nullptr);
}

TEST_F(ResourceHelperTest, ObjectMaps) {
    ObjectManagerHelper::ObjectDic dic;
    Ref<SceneObject> two = world_->Create("existing");
    dic[2] = two;
    const size_t before = Roots();
    // The range includes both ends. Key 2 is taken and keeps its object, so only keys 1 and 3 get
    // new ones and the root count grows by two.
    ObjectManagerHelper::AddNewObjectToDic("prefabs/boy", &dic, 1, 3);
    EXPECT_EQ(Roots(), before + 2);
    ASSERT_EQ(dic.size(), 3u);
    EXPECT_EQ(dic[2], two);
    EXPECT_EQ(dic[1]->name, "boy");
    ObjectManagerHelper::AddNewObjectToDic("prefabs/boy", nullptr, 1, 3);  // no map: nothing

    ObjectManagerHelper::AddNewObjectToDic("prefabs/boy", &dic, 4, 5);
    ASSERT_EQ(dic.size(), 5u);
    // These references outlive the map entries, so the test can still ask whether the objects
    // themselves were destroyed.
    Ref<SceneObject> k1 = dic[1], k3 = dic[3], k5 = dic[5];
    world_->engine().DestroyImmediate(dic[4].get());  // already gone: skipped
    // Keys 2 to 4 are the ones kept; 1 and 5 are removed and their objects destroyed. Key 4 still
    // counts towards the size of three although its object is gone.
    ObjectManagerHelper::ClearObjectInDicWithoutIndex(&dic, 2, 4);
    EXPECT_EQ(dic.size(), 3u);
    EXPECT_EQ(dic.count(1), 0u);
    EXPECT_EQ(dic.count(5), 0u);
    world_->Step();
    EXPECT_FALSE(k1);
    EXPECT_FALSE(k5);
    EXPECT_TRUE(k3);
    EXPECT_TRUE(two);

    ObjectManagerHelper::ClearObjectDic(&dic);
    ObjectManagerHelper::ClearObjectDic(nullptr);
    EXPECT_TRUE(dic.empty());
    world_->Step();
    EXPECT_FALSE(k3);
    EXPECT_FALSE(two);

    engine::log::Capture capture;
    ObjectManagerHelper::AddNewObjectToDic("prefabs/none", &dic, 1, 2);
    EXPECT_TRUE(dic.empty());
    // One message for each key of the range, and no empty entries are left in the map.
    EXPECT_EQ(capture.Count("wrong prefab path:prefabs/none"), 2u);
}

}  // namespace
