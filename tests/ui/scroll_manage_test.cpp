/*
 * Tests a scrolling list that creates its cells from a JSON template and places them by measuring
 * sample objects. The fixture writes the template, then builds a list object with a panel and
 * three samples; the distances between the samples give the spacing. InitScrollData has to run
 * before cells can be looked up; after that ShowCellsData fills cells with items, and clicks on
 * their buttons come back through two callback lists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/register_types.h"
#include "ui/scroll_manage.h"

namespace fs = std::filesystem;
using engine::SceneObject;

namespace {

// A minimal concrete list: it records each fill call in order instead of drawing anything, so
// tests can see which item went to which cell.
class NumberList : public ScrollManage<int> {
public:
    std::vector<std::pair<int, engine::Transform*>> filled;
    void SetNewCellData(const int& item, engine::Transform* cell) override { filled.emplace_back(item, cell); }
};

class ScrollList : public ::testing::Test {
protected:
    // The directory name holds only the process id, so tests in one process share it and each one
    // wipes it first. The template is written before the world that reads from this directory is
    // created.
    ScrollList() : root_(fs::temp_directory_path() / ("lifespan-scroll-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "Prefab/SLGUI");
        // The child names matter: tests reach cells through "button", "button2" and "select". The
        // select image starts inactive, so a new cell appears unselected.
        std::ofstream(root_ / "Prefab/SLGUI/itembutton.json") << R"({"kind": "template", "root": {
            "name": "cell", "components": [{"type": "RectTransform"}],
            "children": [
              {"name": "button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
              {"name": "button2", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
              {"name": "select", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}})";
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        RegisterUiKitTypes();
        SceneObject* o = world_->Create("list");
        o->AddComponent<engine::RectTransform>();
        panel_ = world_->Create("scrollpanel", o);
        panel_->AddComponent<engine::RectTransform>()->SetSizeDelta({500, 100});
        list_ = o->AddComponent<NumberList>();
        // Both first-group samples sit at the same place, so there is no step inside a group. The
        // second-group sample lies 100 lower, which becomes the step between groups, and its x of
        // 10 produces the stagger.
        list_->CellFirstGroup1 = Sample("a", {0, -50});
        list_->CellFirstGroup2 = Sample("b", {0, -50});
        list_->CellSecondGroup1 = Sample("c", {10, -150});
    }
    ~ScrollList() override {
        world_.reset();
        fs::remove_all(root_);
    }
    // The position is local to the panel, the same space in which the tests read cell positions.
    SceneObject* Sample(const char* name, engine::Vector2 at) {
        SceneObject* s = world_->Create(name, panel_);
        s->transform()->SetLocalPosition({at.x, at.y, 0});
        return s;
    }
    // at() throws on a bad index, so a missing cell ends the test with a clear failure.
    SceneObject* Cell(int i) { return list_->ItemSlotList.at(static_cast<size_t>(i)).get(); }
    // The path must name a child from the cell template that carries a Button.
    engine::Button* ButtonOf(int i, const char* path) {
        return Cell(i)->transform()->Find(path)->gameObject()->GetComponent<engine::Button>();
    }
    bool Selected(int i) { return Cell(i)->transform()->Find("select")->gameObject()->activeSelf(); }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
    SceneObject* panel_ = nullptr;
    NumberList* list_ = nullptr;
};

TEST_F(ScrollList, TwentyOneStaggeredCellsAndThePanelLength) {
    list_->InitScrollData();
    ASSERT_EQ(list_->ItemSlotList.size(), 21u);
    struct Case {
        int index;
        float x, y;
    };
    // Odd cells take x from the second-group sample: the rows stagger.
    const Case cases[] = {{0, 0, -50}, {1, 10, -150}, {2, 0, -250}, {3, 10, -350}, {20, 0, -2050}};
    for (const Case& c : cases) {
        const engine::Vector3 p = Cell(c.index)->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, c.x) << c.index;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.index;
        EXPECT_EQ(Cell(c.index)->GetComponent<ScrollCellClick>()->CellIndex, c.index);
    }
    // 2 |s| + |d| = 100 + 2000; the width is left alone.
    const engine::Vector2 size = panel_->GetComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_FLOAT_EQ(size.y, 2100.0f);
    EXPECT_FLOAT_EQ(size.x, 500.0f);
    EXPECT_FLOAT_EQ(list_->GetItemSlotHeight(1), 600.0f);  // never below the minimum
    // A second initialisation changes nothing.
    auto before = list_->ItemSlotList;
    list_->InitScrollData();
    EXPECT_EQ(list_->ItemSlotList, before);
}

TEST_F(ScrollList, HorizontalListsLayOutAlongX) {
    list_->IsVertical = false;
    list_->NumOneGroup = 2;
    // The first call measures the fixture's samples. One sample is then moved, and the distances
    // follow only because the call is repeated: -90 - (-50) = -40.
    list_->CheckStartPosAndPosPluse();
    list_->CellFirstGroup2.get()->transform()->SetLocalPosition({0, -90, 0});
    list_->CheckStartPosAndPosPluse();
    // Along y inside a group of two (step -40), groups step along x by 10.
    EXPECT_FLOAT_EQ(list_->PluseCellDistance, -40.0f);
    EXPECT_FLOAT_EQ(list_->PluseGroupDistance, 10.0f);
    // 3 / 2 = 1 and 3 % 2 = 1. Group 1 moves x by 10, and the odd index takes its y of -150 from
    // the second-group sample before the in-group step of -40 is added.
    const engine::Vector2 p3 = list_->GetItemSlotPos(3);  // group 1, place 1, odd
    EXPECT_FLOAT_EQ(p3.x, 10.0f);
    EXPECT_FLOAT_EQ(p3.y, -150.0f - 40.0f);
}

TEST_F(ScrollList, ShowCellsDataHidesSurplusCellsAndCreatesNone) {
    list_->InitScrollData();
    std::vector<SceneObject*> cells;
    // The raw pointers are kept so that cells can be compared by identity after the fill.
    for (auto& c : list_->ItemSlotList) cells.push_back(c.get());
    // Five items for 21 cells: cells 0 to 4 are shown, 5 to 20 are only switched off.
    list_->ShowCellsData({10, 11, 12, 13, 14});
    ASSERT_EQ(list_->ItemSlotList.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(Cell(i), cells[static_cast<size_t>(i)]) << "never destroyed or replaced";
        EXPECT_EQ(Cell(i)->activeSelf(), i < 5) << i;
    }
    // Hidden cells get no fill call, and the shown ones are filled in index order.
    ASSERT_EQ(list_->filled.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list_->filled[static_cast<size_t>(i)].first, 10 + i);
        EXPECT_EQ(list_->filled[static_cast<size_t>(i)].second, Cell(i)->transform());
    }
}

TEST_F(ScrollList, OnlyTheMainButtonSelects) {
    list_->InitScrollData();
    std::vector<int> main, second;
    list_->OnSelectedRecall.push_back([&](int i) { main.push_back(i); });
    list_->OnSelectedRecall2.push_back([&](int i) { second.push_back(i); });
    // One click both reports the index and moves the selection mark, which is then visible on cell
    // 3 alone.
    ButtonOf(3, "button")->onClick.Invoke();
    EXPECT_EQ(main, std::vector<int>{3});
    for (int i = 0; i < 21; ++i) EXPECT_EQ(Selected(i), i == 3) << i;
    // The second button reports through its own callback list and leaves the selection on cell 3.
    ButtonOf(5, "button2")->onClick.Invoke();
    EXPECT_EQ(second, std::vector<int>{5});
    EXPECT_TRUE(Selected(3));
    EXPECT_FALSE(Selected(5));
    list_->ClearSelect();
    EXPECT_FALSE(Selected(3));
    // Without a selection path a click only reports.
    list_->SelectImagePath.clear();
    ButtonOf(7, "button")->onClick.Invoke();
    EXPECT_EQ(main, (std::vector<int>{3, 7}));
    EXPECT_FALSE(Selected(7));
}

TEST_F(ScrollList, BadSettingsAreSurvived) {
    // Zero cells per group would divide by zero: treated as one.
    list_->NumOneGroup = 0;
    list_->InitScrollData();
    EXPECT_EQ(list_->ItemSlotList.size(), 21u);
    // With one cell per group, index 2 is group 2: -50 - 2 * 100 = -250.
    EXPECT_FLOAT_EQ(list_->GetItemSlotPos(2).y, -250.0f);
    // A list without its panel logs, stays empty, and later calls do nothing.
    SceneObject* bare = world_->Create("bare");
    // This object has neither a panel child nor samples.
    auto* other = bare->AddComponent<NumberList>();
    engine::log::Capture log;
    other->InitScrollData();
    EXPECT_TRUE(other->SetItemCount(4).empty());
    other->ShowCellsData({1, 2});
    other->ResetPanelHeight(3);
    other->ClearSelect();
    EXPECT_TRUE(other->ItemSlotList.empty());
    // At least one entry of level Warn or above has to be logged.
    EXPECT_FALSE(log.AtLeast(engine::log::Level::Warn).empty());
}

}  // namespace
