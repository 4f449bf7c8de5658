/*
 * Checks how the level catalogue picks level templates, player models and decorations. The fixture
 * writes a catalogue of three levels, four decorations with different age limits and a list of
 * ages, and creates the flow object whose level number GetLevelPrefab reads. Tests set that number
 * or pass an age, then compare the names of the returned templates. Where the choice is random,
 * the seed is fixed first and results are gathered in a set, so the checks do not depend on the
 * order of the draws.
 */
#include "game/level_prefab_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "game/level_info_config.h"
#include "game/props.h"
#include "game_fixture.h"
#include "util/random_helper.h"

namespace {

using engine::Resources;

class CatalogueTest : public gametest::GameWorld {
protected:
    CatalogueTest() {
        for (const char* n : {"L1", "L2", "L3"})
            WriteTemplate(std::string("levels/") + n, std::string(R"({"name": ")") + n + "\"}");
        // Decorations with age limits, the limits on a child for one of them.
        WriteTemplate("deco/any", R"({"name": "any", "components": [{"type": "props"}]})");
        WriteTemplate("deco/mid",
                      R"({"name": "mid", "components": [{"type": "props", "bornMin": 5, "bornMax": 10}]})");
        WriteTemplate("deco/young", R"({"name": "young", "children": [
            {"name": "inner", "components": [{"type": "props", "bornMin": 0, "bornMax": 3}]}]})");
        WriteTemplate("deco/old", R"({"name": "old", "components": [{"type": "props", "bornMin": 40}]})");
        // Age 12 is listed twice on purpose for the model test, and the order of monthCodi is the
        // order expected from draws that return every candidate.
        WriteResource("config/levels.json", R"({"kind": "LevelPrefabConfig",
            "LevelsHandMade": ["levels/L1", "levels/L2", "levels/L3"],
            "monthCodi": ["deco/any", "deco/mid", "deco/young", "deco/old"],
            "playerAge": [6, 12, 18, 12]})");
        auto* obj = world().Create("flow");
        // GetLevelPrefab takes no argument: tests choose the level by writing info.LevelNum on
        // this component.
        flow = obj->AddComponent<LevelInfoConfig>();
    }
    LevelPrefabConfig* Load() { return Resources::Load<LevelPrefabConfig>("config/levels"); }
    // Keeps the order of the list, so callers can check the order as well as the content. A null
    // entry is not allowed, because each template is dereferenced.
    static std::vector<std::string> Names(const std::vector<engine::Template*>& ts) {
        std::vector<std::string> out;
        for (auto* t : ts)
            out.push_back(t->root()->name);
        return out;
    }
    LevelInfoConfig* flow = nullptr;
};

TEST_F(CatalogueTest, LoadsAsADataAssetOfItsOwnKind) {
    LevelPrefabConfig* cat = Load();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->LevelsHandMade.size(), 3u);
    EXPECT_EQ(cat->monthCodi.size(), 4u);
    // The JSON has no bulletList, and a field that is not given stays empty.
    EXPECT_TRUE(cat->bulletList.empty());
}

TEST_F(CatalogueTest, LevelNumbersCycleThroughTheHandMadeLevels) {
    LevelPrefabConfig* cat = Load();
    ASSERT_NE(cat, nullptr);
    // With three levels the index is (level - 1) % 3: level 4 gives 0 and L1 again, level 6 gives
    // 2 and L3.
    struct Case {
        int level;
        const char* name;
    } cases[] = {{1, "L1"}, {2, "L2"}, {3, "L3"}, {4, "L1"}, {6, "L3"}, {7, "L1"}};
    for (const auto& c : cases) {
        flow->info.LevelNum = c.level;
        ASSERT_NE(cat->GetLevelPrefab(), nullptr);
        EXPECT_EQ(cat->GetLevelPrefab()->root()->name, c.name) << c.level;
    }
}

TEST_F(CatalogueTest, LevelNumbersBelowOneChooseARandomLevel) {
    LevelPrefabConfig* cat = Load();
    ASSERT_NE(cat, nullptr);
    // The fixed seed makes the 120 draws, 40 for each of three numbers, repeatable. They share one
    // set, so the three levels must turn up across all draws, not for each number.
    RandomHelper::SetSeed(7);
    std::set<std::string> seen;
    for (int level : {0, -1, -5}) {
        flow->info.LevelNum = level;
        for (int i = 0; i < 40; ++i) {
            engine::Template* t = cat->GetLevelPrefab();
            ASSERT_NE(t, nullptr);
            seen.insert(t->root()->name);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"L1", "L2", "L3"}));
}

TEST_F(CatalogueTest, WithoutLevelsThereIsNoLevelTemplate) {
    LevelPrefabConfig empty;
    // Levels 1 and 5 take the cycling path and 0 the random one; neither may index into the empty
    // list.
    for (int level : {1, 0, 5}) {
        flow->info.LevelNum = level;
        EXPECT_EQ(empty.GetLevelPrefab(), nullptr);
    }
    EXPECT_EQ(empty.GetRandomLevelPrefab(), nullptr);
}

TEST_F(CatalogueTest, ModelTypeIsOnePlusTheFirstMatchingAge) {
    LevelPrefabConfig* cat = Load();
    ASSERT_NE(cat, nullptr);
    // Ages are 6, 12, 18, 12, so 6 is at index 0 and gives 1, and 18 at index 2 gives 3. An age
    // not listed gives -1, not 0.
    EXPECT_EQ(cat->GetModelType(6), 1);
    EXPECT_EQ(cat->GetModelType(12), 2);  // listed twice: the first position counts
    EXPECT_EQ(cat->GetModelType(18), 3);
    EXPECT_EQ(cat->GetModelType(7), -1);
    EXPECT_TRUE(cat->IsHaveModel(18));
    EXPECT_FALSE(cat->IsHaveModel(0));
}

TEST_F(CatalogueTest, PropsLimitsAreInclusive) {
    props p;
    // Both ends belong to the range: 5 to 10 accepts 5 and 10 but not 4 or 11. An upper limit of 0
    // or -1 means no upper limit, so 40 with 0 still accepts age 100.
    struct Case {
        int lo, hi, age;
        bool ok;
    } cases[] = {{5, 10, 4, false}, {5, 10, 5, true},    {5, 10, 10, true}, {5, 10, 11, false},
                 {-1, -1, 0, true}, {-1, -1, 99, true},  {0, 3, 0, true},   {0, 3, 3, true},
                 {0, 3, 4, false},  {40, -1, 39, false}, {40, 0, 100, true}};
    for (const auto& c : cases) {
        p.bornMin = c.lo;
        p.bornMax = c.hi;
        EXPECT_EQ(p.IsCanBorn(c.age), c.ok) << c.lo << ".." << c.hi << " at " << c.age;
    }
}

TEST_F(CatalogueTest, FewerCandidatesThanAskedComeAllInCatalogueOrderWithoutADraw) {
    LevelPrefabConfig* cat = Load();
    ASSERT_NE(cat, nullptr);
    // Year 2: "any" and "young" qualify.
    EXPECT_EQ(Names(cat->GetMonthPrefabList(2, 3)), (std::vector<std::string>{"any", "young"}));
    // Year 7 lies in the 5 to 10 of "mid", and 45 is past the 40 of "old". A negative year gives
    // the same pair as year 2, so the lower limit 0 of "young" does not shut it out.
    EXPECT_EQ(Names(cat->GetMonthPrefabList(7, 5)), (std::vector<std::string>{"any", "mid"}));
    EXPECT_EQ(Names(cat->GetMonthPrefabList(45, 3)), (std::vector<std::string>{"any", "old"}));
    EXPECT_EQ(Names(cat->GetMonthPrefabList(-3, 5)), (std::vector<std::string>{"any", "young"}));
}

TEST_F(CatalogueTest, MoreCandidatesThanAskedAreDrawnDistinct) {
    LevelPrefabConfig* cat = Load();
    ASSERT_NE(cat, nullptr);
    RandomHelper::SetSeed(3);
    std::set<std::string> firsts;
    for (int i = 0; i < 50; ++i) {
        auto names = Names(cat->GetMonthPrefabList(2, 1));
        ASSERT_EQ(names.size(), 1u);
        // One of two candidates is drawn each round; over 50 rounds both must have come first at
        // least once.
        firsts.insert(names[0]);
        auto both = Names(cat->GetMonthPrefabList(2, 2));  // exactly as many as asked:
                                                           // all, in a random order
        ASSERT_EQ(both.size(), 2u);
        // The order of a full draw is random, so it is sorted before the comparison; a duplicate
        // would still show.
        std::sort(both.begin(), both.end());
        EXPECT_EQ(both, (std::vector<std::string>{"any", "young"}));
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"any", "young"}));
    EXPECT_TRUE(cat->GetMonthPrefabList(2, 0).empty());
    EXPECT_TRUE(cat->GetMonthPrefabList(2, -1).empty());
}

TEST_F(CatalogueTest, ADecorationWithoutPropsIsSkippedWithALogLine) {
    WriteTemplate("deco/bare", R"({"name": "bare"})");
    // The bare decoration comes first, so the search has to carry on past it to find "any".
    WriteResource("config/bare.json",
                  R"({"kind": "LevelPrefabConfig", "monthCodi": ["deco/bare", "deco/any"]})");
    auto* cat = Resources::Load<LevelPrefabConfig>("config/bare");
    ASSERT_NE(cat, nullptr);
    // Begins after the load, so the message must come from GetMonthPrefabList.
    engine::log::Capture capture;
    EXPECT_EQ(Names(cat->GetMonthPrefabList(1, 3)), (std::vector<std::string>{"any"}));
    EXPECT_TRUE(capture.Contains("has no props"));
}

}  // namespace
