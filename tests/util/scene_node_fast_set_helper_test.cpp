/*
 * Checks the helpers that find and change scene nodes by path, and the one that brings a list of
 * rows to a given length. Each test runs in a world whose resources lie in a temporary directory,
 * filled before the world is created and removed after it is gone. Nodes come from that world or
 * from the row template written there. Many cases cover what happens with a null object, a missing
 * path or component, or an out-of-range count.
 */
#include "util/scene_node_fast_set_helper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "util/random_helper.h"

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;

namespace {

// SetHP accepts this type, which is declared only here; the expected fill is HP / HPMax.
struct HPData {
    int HP = 0;
    int HPMax = 0;
};

class SceneNodes : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    SceneNodes() : root_(fs::temp_directory_path() / ("lifespan-scenenodes-" + std::to_string(::getpid()))) {
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        fs::create_directories(root_ / "rows");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the world is created.
        std::ofstream(root_ / "rows/row.json")
            << R"({"kind": "template", "root": {"name": "row", "position": [5, 0, 0]}})";
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
    }
    ~SceneNodes() override {
        // The world has to go first. Members are destroyed only after this body, so without the
        // reset it would outlive its resource directory.
        world_.reset();
        fs::remove_all(root_);
    }
    // Builds Root/Panel with the children Hp, carrying an Image, and Label, carrying a Text. The
    // tests rely on these paths and on which component sits where.
    SceneObject* Tree() {
        SceneObject* root = world_->Create("Root");
        SceneObject* panel = world_->Create("Panel", root);
        SceneObject* hp = world_->Create("Hp", panel);
        hp->AddComponent<engine::Image>();
        world_->Create("Label", panel)->AddComponent<engine::Text>();
        panel->SetActive(false);  // the child search sees inactive children
        return root;
    }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(SceneNodes, PathsBelowARootIncludeInactiveChildrenAndMissingPartsDoNothing) {
    SceneObject* root = Tree();
    SceneObject* hp = SceneNodeFastSetHelper::FindSceneNode(root, "Panel/Hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(SceneNodeFastSetHelper::FindSceneNode(root, "Panel/None"), nullptr);
    // The cast gives the null pointer a type for overload resolution.
    EXPECT_EQ(SceneNodeFastSetHelper::FindSceneNode(static_cast<SceneObject*>(nullptr), "Panel"), nullptr);

    SceneNodeFastSetHelper::SetText(root, "Panel/Label", "hello");
    EXPECT_EQ(root->transform()->Find("Panel/Label")->gameObject()->GetComponent<engine::Text>()->text,
              "hello");
    SceneNodeFastSetHelper::SetHP(root, "Panel/Hp", HPData{3, 4});
    EXPECT_FLOAT_EQ(hp->GetComponent<engine::Image>()->fillAmount(), 0.75f);
    // A maximum of 0 would make the ratio 3 / 0, so the helper has to treat it separately.
    SceneNodeFastSetHelper::SetHP(root, "Panel/Hp", HPData{3, 0});
    EXPECT_FLOAT_EQ(hp->GetComponent<engine::Image>()->fillAmount(), 0.0f) << "no maximum: nothing filled";
    SceneNodeFastSetHelper::SetImageRate(root, "Panel/Label", 0.5f);  // no image there: nothing
    SceneNodeFastSetHelper::SetText(nullptr, "Panel/Label", "x");
    SceneNodeFastSetHelper::SetActive(root, "Panel", true);
    // Hp was never switched off itself; it was hidden only through Panel, so activating the parent
    // is enough.
    EXPECT_TRUE(hp->activeInHierarchy());
}

TEST_F(SceneNodes, LayersReachEveryDescendantAndSetParentZeroesTheLocalPosition) {
    SceneObject* root = Tree();
    // The root itself is included, and the inactive Panel does not stop the descent to Hp.
    SceneNodeFastSetHelper::SetAllChildLayer(root, 9);
    EXPECT_EQ(root->layer, 9);
    EXPECT_EQ(root->transform()->Find("Panel/Hp")->gameObject()->layer, 9);

    SceneObject* parent = world_->Create("Parent");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetLocalScale({2, 2, 2});
    SceneObject* child = world_->Create("Child");
    child->transform()->SetPosition({9, 9, 9});
    // The child's (9, 9, 9) is discarded: with a local position of zero it sits at the parent's
    // (1, 2, 3). Scale is treated differently, as 0.5 under a parent scale of 2 keeps the world
    // scale at 1.
    SceneNodeFastSetHelper::SetParent(child->transform(), parent->transform());
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(child->transform()->position(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(child->transform()->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f})) << "world scale kept";
}

TEST_F(SceneNodes, RandDestroyChildLeftNumLeavesThatManyAtOnce) {
    struct Case {
        int left;
        size_t remain;
    };
    // A negative number counts as 0 and removes all five; a number at or above the child count
    // removes none.
    for (const Case& c : {Case{2, 2}, Case{-3, 0}, Case{5, 5}, Case{9, 5}}) {
        SceneObject* obj = world_->Create("Parent");
        for (int k = 0; k < 5; ++k)
            world_->Create("c" + std::to_string(k), obj);
        SceneNodeFastSetHelper::RandDestroyChildLeftNum(obj, c.left);
        // No Step runs before this, so the children must have left the parent during the call and
        // not at the end of the frame.
        EXPECT_EQ(obj->childCount(), c.remain) << "left " << c.left << ", before the frame ends";
    }
    SceneNodeFastSetHelper::RandDestroyChildLeftNum(nullptr, 0);
}

TEST_F(SceneNodes, SetToCountCreatesMissingRowsAndOnlyHidesSurplusOnes) {
    SceneObject* parent = world_->Create("List");
    parent->transform()->SetPosition({1, 0, 0});
    std::vector<Ref<SceneObject>> rows;
    // Only newly created rows are returned, while rows holds the full list; callers can set up new
    // rows without touching old ones.
    auto created = ListFastSetHelper::SetToCount(rows, 5, "rows/row", parent->transform());
    ASSERT_EQ(created.size(), 5u);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->name, "row");
    EXPECT_EQ(rows[0]->parent(), parent);
    // The template's x of 5 is kept in world space although the parent stands at 1; taken as a
    // local position it would end up at 6.
    EXPECT_EQ(rows[0]->transform()->position(), (engine::Vector3{5, 0, 0})) << "world placement kept";

    created = ListFastSetHelper::SetToCount(rows, 3, "rows/row", parent->transform());
    EXPECT_TRUE(created.empty());
    ASSERT_EQ(rows.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        ASSERT_TRUE(rows[k]) << "never destroyed";
        // The first three rows stay active and the last two are hidden, still held in the list for
        // reuse.
        EXPECT_EQ(rows[k]->activeSelf(), k < 3) << k;
    }
    // Lets a frame pass so that any destruction put off to its end would show in the child count.
    world_->Step();
    EXPECT_EQ(parent->childCount(), 5u);

    // The two hidden rows are switched on again, so going from 5 to 6 creates a single new one.
    created = ListFastSetHelper::SetToCount(rows, 6, "rows/row", parent->transform());
    EXPECT_EQ(created.size(), 1u);
    for (const auto& r : rows)
        EXPECT_TRUE(r->activeSelf());

    // The capture must exist before the failing call in order to record its message.
    engine::log::Capture log;
    std::vector<Ref<SceneObject>> none;
    EXPECT_TRUE(ListFastSetHelper::SetToCount(none, 2, "rows/missing", parent->transform()).empty());
    EXPECT_TRUE(log.Contains("wrong prefab path:rows/missing"));
}

}  // namespace
