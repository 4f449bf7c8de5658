/*
 * Loads JSON data files into described C++ objects from a scratch resource root and checks fields,
 * references and refusals. Registration ties a kind name to a class, whose Describe maps JSON keys
 * to members; Resources::Load then builds the object, loads the assets it refers to and caches the
 * result. The types have to be registered, and the files written, before the load that needs them.
 */
#include "engine/assets/data_asset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/data_asset_impl.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The -1 defaults differ from what the tests write, so a key left out shows up as -1.
struct Range {
    int lo = -1;
    int hi = -1;
    static void Describe(TypeInfo& i) {
        i.Field("lo", &Range::lo);
        i.Field("hi", &Range::hi);
    }
};

class Catalogue : public DataAsset {
public:
    int count = 3;
    std::vector<int> ages;
    std::vector<Ref<Template>> parts;
    Range range;
    static void Describe(TypeInfo& i) {
        i.Field("count", &Catalogue::count);
        i.Field("ages", &Catalogue::ages);
        i.Field("parts", &Catalogue::parts);
        i.Field("range", &Catalogue::range);
    }
};

class UsesCatalogue : public Behaviour {
public:
    // Refers to the shared asset and holds no copy of it; in JSON it is written as a resource
    // path.
    Ref<Catalogue> catalogue;
    static void Describe(TypeInfo& i) { i.Field("catalogue", &UsesCatalogue::catalogue); }
};

class DataAssets : public ::testing::Test {
protected:
    // The process id keeps parallel test processes out of each other's directories, and remove_all
    // clears what an earlier run with the same id left. The root exists before the world is given
    // it.
    DataAssets() : root_(fs::temp_directory_path() / ("lifespan-data-asset-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        RegisterDataAsset<Catalogue>("TestCatalogue");
        TypeRegistry::Register<UsesCatalogue>("UsesCatalogue");
        Write("parts/a.json", R"({"kind": "template", "root": {"name": "a"}})");
        Write("parts/b.json", R"({"kind": "template", "root": {"name": "b"}})");
    }
    ~DataAssets() override {
        // Members are destroyed after this body, so the world is dropped by hand before its files
        // go.
        world_.reset();
        fs::remove_all(root_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(DataAssets, LoadsDescribedFieldsWithAssetReferencesAndKeepsDefaults) {
    // count is missing and range is given in part, so the absent values must keep their defaults.
    // parts lists b before a to show that file order is kept. comment is accepted though Describe
    // does not name it.
    Write("config/cat.json", R"({"kind": "TestCatalogue", "comment": "test",
        "ages": [6, 12, 18], "parts": ["parts/b", "parts/a"], "range": {"hi": 4}})");
    auto* cat = Resources::Load<Catalogue>("config/cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->count, 3);
    EXPECT_EQ(cat->ages, (std::vector<int>{6, 12, 18}));
    ASSERT_EQ(cat->parts.size(), 2u);
    ASSERT_TRUE(cat->parts[0]);
    EXPECT_EQ(cat->parts[0]->root()->name, "b");
    EXPECT_EQ(cat->parts[1]->root()->name, "a");
    EXPECT_EQ(cat->range.lo, -1);
    EXPECT_EQ(cat->range.hi, 4);
    EXPECT_EQ(Resources::Load<Catalogue>("config/cat"), cat);  // cached: one shared asset
}

TEST_F(DataAssets, ComponentFieldsOfTemplatesReferToThem) {
    Write("config/cat.json", R"({"kind": "TestCatalogue", "count": 9})");
    Write("level.json", R"({"kind": "template", "root": {"name": "level",
        "components": [{"type": "UsesCatalogue", "catalogue": "config/cat"}]}})");
    auto* tpl = Resources::Load<Template>("level");
    ASSERT_NE(tpl, nullptr);
    SceneObject* inst = Instantiate(tpl);
    auto* user = inst->GetComponent<UsesCatalogue>();
    ASSERT_TRUE(user->catalogue);
    EXPECT_EQ(user->catalogue->count, 9);
    // The same pointer as a direct load: Instantiate copies the component but not the asset it
    // refers to.
    EXPECT_EQ(user->catalogue.get(), Resources::Load<Catalogue>("config/cat"));
}

TEST_F(DataAssets, BrokenDocumentsAreRefusedWithAClearLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* expect;
    } cases[] = {
        {"unknown", R"({"kind": "TestCatalogue", "colour": 1})", "unknown field 'colour'"},
        {"wrongtype", R"({"kind": "TestCatalogue", "count": "three"})", "/count"},
        {"missingpart", R"({"kind": "TestCatalogue", "parts": ["parts/zzz"]})", "parts/zzz"},
        {"badlist", R"({"kind": "TestCatalogue", "ages": 5})", "/ages"},
    };
    for (const auto& c : cases) {
        Write(std::string("bad/") + c.name + ".json", c.text);
        // A capture made anew for each case keeps one case's message from satisfying the next.
        log::Capture capture;
        EXPECT_EQ(Resources::Load<Catalogue>(std::string("bad/") + c.name), nullptr) << c.name;
        EXPECT_TRUE(capture.Contains(c.expect)) << c.name;
    }
    // A file of another kind is not a catalogue, and a template is not one either.
    Write("bad/other.json", R"({"kind": "template", "root": {}})");
    EXPECT_EQ(Resources::Load<Catalogue>("bad/other"), nullptr);
    EXPECT_EQ(Resources::Load<Catalogue>("parts/a"), nullptr);
    EXPECT_EQ(Resources::Load<Catalogue>("nothing/here"), nullptr);
}

}  // namespace
