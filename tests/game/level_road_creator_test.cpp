/*
 * Checks how the road in front of the runner is laid, extended, recycled and hidden. The fixture
 * writes small templates and a decoration catalogue, puts the catalogue into LevelInfoConfig, and
 * only then lets MakeRoad create a runner, a road surface and a builder. The years are laid while
 * the world steps, so the tests step once before they read createRootList, creatPos or CreatYear.
 * After that they drive the builder by placing the runner with RunnerZ and stepping again. Random
 * draws come from a fixed seed, or from a script where exact positions matter.
 */
#include "game/level_road_creator.h"

#include <gtest/gtest.h>

#include <set>

#include "components/lock_pos_z.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/year.h"
#include "game_fixture.h"
#include "util/random_helper.h"

namespace {

using engine::Vector3;

/// Draws given as the integers wanted from `RangeInt(lo, hi)`; 0.0 once they run out.
class ScriptedDraws : public RandomSource {
public:
    // Both ends of the range count, so {3, 3, 5} asks for the first of three values.
    struct Draw {
        int value, lo, hi;
    };
    explicit ScriptedDraws(std::vector<Draw> draws) : draws_(std::move(draws)) {}
    double NextDouble() override {
        if (next_ >= draws_.size()) return 0.0;
        const Draw d = draws_[next_++];
        // Aims at the middle of the wanted value's share of 0..1, so that rounding cannot tip it
        // into a neighbour. For 4 out of 0..4 this is (4 - 0 + 0.5) / 5 = 0.9, well inside the
        // last fifth, 0.8 to 1.0.
        return (d.value - d.lo + 0.5) / (d.hi - d.lo + 1);
    }
    // Takes nothing from the script, so a call here does not shift the draws that follow.
    int NextInt(int /*n*/) override { return 0; }

private:
    std::vector<Draw> draws_;
    size_t next_ = 0;
};

class RoadTest : public gametest::GameWorld {
protected:
    RoadTest() {
        const char* text = R"({"name": "Text", "components": [{"type": "TextMesh"}]})";
        WriteTemplate("Level/prefab/month", std::string(R"({"name": "month", "children": [)") + text + "]}");
        WriteTemplate("Level/prefab/year", std::string(R"({"name": "year", "layer": "year",
            "components": [{"type": "BoxCollider"}], "children": [)") +
                                               text + "]}");
        // All four templates produce an object named "ring", so a test finds the ring whichever of
        // them was used.
        for (int i = 1; i <= 4; ++i)
            WriteTemplate("prefabs/huan/huan0" + std::to_string(i), R"({"name": "ring"})");
        WriteTemplate("prefabs/bianhuan", R"({"name": "changeRing"})");
        WriteTemplate("deco/tree", R"({"name": "tree", "components": [{"type": "props"}]})");
        WriteTemplate("deco/wall", R"({"name": "wallDeco", "components": [{"type": "props"}]})");
        // Two entries in monthCodi limit a year to two decorations, and playerAge makes years 2
        // and 5 the model-change years that the ring tests look for.
        WriteResource("config/cat.json", R"({"kind": "LevelPrefabConfig",
            "monthCodi": ["deco/tree", "deco/wall"], "playerAge": [2, 5]})");
        auto* persistent = world().Create("persistent");
        flow = persistent->AddComponent<LevelInfoConfig>();
        flow->levelPrefabs =
            engine::Ref<LevelPrefabConfig>(engine::Resources::Load<LevelPrefabConfig>("config/cat"));
        // A fixed seed repeats the same draws on each run; the test that wants at least one
        // decoration in three years relies on that.
        RandomHelper::SetSeed(11);
        level = world().Create("level");
    }

    // Builds the scene in the order the builder needs: the runner first, if wanted, then the
    // surface, then the builder itself. Nothing is laid yet when this returns; the caller has to
    // step the world.
    LevelRoadCreator* MakeRoad(bool yearMode = false, bool withRunner = true) {
        if (withRunner) {
            runnerObj = world().Create("runner", level);
            runnerObj->AddComponent<LifePlayer>();  // hides itself
            runnerObj->SetActive(true);             // stands in for the launch: visible, not stepped
            // With the component disabled the runner neither runs nor sinks, so its depth changes
            // only through RunnerZ.
            runnerObj->GetComponent<LifePlayer>()->SetEnabled(false);
        }
        roadSurface = world().Create("roadSurface", level);
        auto* obj = world().Create("builder", level);
        // The builder is kept inactive while its fields are filled in, so that IsYearVer,
        // MaxYearNum and roadOBJ are in place before it starts working.
        obj->SetActive(false);
        auto* road = obj->AddComponent<LevelRoadCreator>();
        road->IsYearVer = yearMode;
        road->MaxYearNum = 10;
        road->roadOBJ = engine::Ref<engine::SceneObject>(roadSurface);
        obj->SetActive(true);
        return road;
    }
    // Needs the runner made by MakeRoad; runnerObj is null when withRunner was false.
    void RunnerZ(float z) { runnerObj->transform()->SetPosition(Vector3(0, 3.1f, z)); }
    static std::string Text(engine::SceneObject* o) {
        auto* t = o->GetComponentInChildren<engine::TextMesh>(true);
        return t ? t->text : "<none>";
    }
    // Looks at direct children only and keeps their order, which lets the month test match index 0
    // to January. The "Text" objects inside months and markers are not reached.
    static std::vector<engine::SceneObject*> Named(engine::SceneObject* root, const std::string& name) {
        std::vector<engine::SceneObject*> out;
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            engine::SceneObject* c = root->transform()->GetChild(i)->gameObject();
            if (c->name == name) out.push_back(c);
        }
        return out;
    }

    LevelInfoConfig* flow = nullptr;
    engine::SceneObject* level = nullptr;
    engine::SceneObject* runnerObj = nullptr;
    engine::SceneObject* roadSurface = nullptr;
};

TEST_F(RoadTest, MonthNames) {
    struct Case {
        int m;
        const char* s;
    } cases[] = {{1, "Jan"},  {2, "Feb"}, {6, "Jun"},  {11, "Nov"},
                 {12, "Dec"}, {0, "Jan"}, {13, "Jan"}, {-5, "Jan"}};
    // Numbers outside 1..12, on either side, fall back to "Jan".
    for (const auto& c : cases)
        EXPECT_EQ(LevelRoadCreator::GetMonthString(c.m), c.s) << c.m;
}

TEST_F(RoadTest, AFreshBuilderLaysThreeYearsOfMonthsAndMarkers) {
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    EXPECT_EQ(LevelRoadCreator::instance.get(), road);
    EXPECT_EQ(road->CreatYear, 3);
    // A year is 20.25 long: twelve months 1.5 apart cover 0 to 16.5, the marker stands at 18.75,
    // and the next root follows 1.5 later. Three years give 3 * 20.25 = 60.75.
    EXPECT_NEAR(road->creatPos.z, 60.75f, 1e-4);
    ASSERT_EQ(road->createRootList.size(), 3u);
    engine::SceneObject* first = road->createRootList[0].get();
    EXPECT_EQ(first->transform()->position().z, 0.0f);
    auto months = Named(first, "month");
    ASSERT_EQ(months.size(), 12u);
    for (int m = 0; m < 12; ++m) {
        EXPECT_NEAR(months[static_cast<size_t>(m)]->transform()->position().z, 1.5f * static_cast<float>(m),
                    1e-4);
        EXPECT_EQ(Text(months[static_cast<size_t>(m)]), LevelRoadCreator::GetMonthString(m + 1));
    }
    auto years = Named(first, "year");
    ASSERT_EQ(years.size(), 1u);
    EXPECT_NEAR(years[0]->transform()->position().z, 18.75f, 1e-4);
    EXPECT_EQ(years[0]->GetComponent<year>()->yearNum, 1);
    EXPECT_EQ(Text(years[0]), "1");
    EXPECT_NEAR(road->createRootList[1]->transform()->position().z, 20.25f, 1e-4);
    // The road surface follows the runner's depth.
    auto* lock = roadSurface->GetComponent<LockPosZ>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->target.get(), runnerObj);
}

TEST_F(RoadTest, ModelChangeYearsGetARingAndAChangeRing) {
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    // Year 2 is a model-change age: ring 5.6 above and a change ring 2.33 above, 1.5 before the marker.
    engine::SceneObject* y2 = road->createRootList[1].get();
    auto rings = Named(y2, "ring");
    auto changes = Named(y2, "changeRing");
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(changes.size(), 1u);
    // Year 2 starts at 20.25, so its marker is at 20.25 + 18.75 = 39 and both rings are expected
    // at 37.5.
    const float markerZ = Named(y2, "year")[0]->transform()->position().z;
    EXPECT_NEAR(rings[0]->transform()->position().y, 5.6f, 1e-5);
    EXPECT_NEAR(rings[0]->transform()->position().z, markerZ - 1.5f, 1e-4);
    EXPECT_NEAR(changes[0]->transform()->position().y, 2.33f, 1e-5);
    EXPECT_TRUE(Named(road->createRootList[0].get(), "ring").empty());
    EXPECT_TRUE(Named(road->createRootList[2].get(), "changeRing").empty());
}

TEST_F(RoadTest, DecorationsStandAtTheRoadsideOfTheirMonthsSpacedThreeToFive) {
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    int total = 0;
    for (auto& rootRef : road->createRootList) {
        engine::SceneObject* root = rootRef.get();
        // Depths are kept relative to the year's root, because gaps are only checked inside one
        // year and not across the border to the next.
        std::vector<float> zs;
        for (const char* n : {"tree", "wallDeco"})
            for (auto* d : Named(root, n)) {
                EXPECT_NEAR(d->transform()->position().x, -2.6f, 1e-5);
                EXPECT_NEAR(d->transform()->position().y, 0.1f, 1e-5);
                zs.push_back(d->transform()->position().z - root->transform()->position().z);
            }
        std::sort(zs.begin(), zs.end());
        EXPECT_LE(zs.size(), 2u);  // never more than the catalogue offers
        for (size_t i = 1; i < zs.size(); ++i) {
            // Dividing by the month spacing of 1.5 turns the distance into months; the bounds of
            // 2.99 and 5.01 allow for float error around 3 and 5.
            const float gap = (zs[i] - zs[i - 1]) / 1.5f;
            EXPECT_GE(gap, 2.99f);
            EXPECT_LE(gap, 5.01f);
        }
        total += static_cast<int>(zs.size());
    }
    EXPECT_GT(total, 0);
}

TEST_F(RoadTest, ExtendsAheadAndRecyclesBehindOneYearPerFrame) {
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    // The comparison is strict: a year is added once the runner is past creatPos - 60, so exactly
    // 0.75 adds none and 0.76 adds the fourth.
    RunnerZ(0.75f);  // not beyond: creatPos 60.75 - 60
    world().Step();
    EXPECT_EQ(road->CreatYear, 3);
    RunnerZ(0.76f);
    world().Step();
    EXPECT_EQ(road->CreatYear, 4);
    EXPECT_EQ(road->createRootList.size(), 4u);
    RunnerZ(50.0f);  // the oldest root at 0 goes only beyond 50
    world().Step();
    EXPECT_EQ(road->createRootList.front()->transform()->position().z, 0.0f);
    // Held as a Ref so that the destruction can be seen: the root leaves the list in one step, and
    // the Ref is checked for null after another.
    engine::Ref<engine::SceneObject> oldest = road->createRootList.front();
    RunnerZ(50.01f);
    world().Step();
    EXPECT_NEAR(road->createRootList.front()->transform()->position().z, 20.25f, 1e-4);
    world().Step();
    EXPECT_FALSE(oldest);  // destroyed with everything in it

    // A runner far ahead: at most one year added and one removed per frame.
    const int yearsBefore = road->CreatYear;
    const size_t rootsBefore = road->createRootList.size();
    // At 500 both conditions hold by far, yet a single step adds one year and drops one, which
    // leaves the count of roots unchanged.
    RunnerZ(500.0f);
    world().Step();
    EXPECT_EQ(road->CreatYear, yearsBefore + 1);
    EXPECT_EQ(road->createRootList.size(), rootsBefore);
}

TEST_F(RoadTest, TheLiveRoadStaysBoundedOverALongRun) {
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    size_t most = 0;
    // At 0.25 per frame a year takes 20.25 / 0.25 = 81 frames, so one added year per frame easily
    // keeps up. The road reaches at most 60 + 20.25 ahead and roots stay up to 50 behind, about
    // 130.25 / 20.25 = 6.4 years, hence the bounds of 6 and 7.
    for (float z = 0.0f; z < 2000.0f; z += 0.25f) {
        RunnerZ(z);
        world().Step();
        most = std::max(most, road->createRootList.size());
        ASSERT_LE(road->creatPos.z - z, 60.0f + 20.25f + 0.01f);
    }
    EXPECT_LE(most, 7u);
    EXPECT_GE(most, 6u);
}

TEST_F(RoadTest, HideAllStopsBuildingAndHidesEveryYear) {
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    road->HideAll();
    EXPECT_FALSE(road->enabled());
    for (auto& r : road->createRootList)
        EXPECT_FALSE(r->activeSelf());
    // At 300 an enabled builder would add and recycle years; the unchanged counts show that
    // HideAll stopped it.
    RunnerZ(300.0f);
    world().Step(5);
    EXPECT_EQ(road->CreatYear, 3);
    EXPECT_EQ(road->createRootList.size(), 3u);
}

TEST_F(RoadTest, WithoutARunnerTheFirstYearsAreBuiltButNothingMoves) {
    // The first three years do not depend on a runner, but the surface gets no LockPosZ, as there
    // is nothing to follow.
    LevelRoadCreator* road = MakeRoad(false, /*withRunner=*/false);
    world().Step(5);
    EXPECT_EQ(road->CreatYear, 3);
    EXPECT_EQ(roadSurface->GetComponent<LockPosZ>(), nullptr);
}

TEST_F(RoadTest, YearModeLaysAllYearsAsEvenlySpacedMarkers) {
    LevelRoadCreator* road = MakeRoad(/*yearMode=*/true);
    world().Step();
    EXPECT_EQ(road->CreatYear, 10);
    ASSERT_EQ(road->createRootList.size(), 10u);
    // Year mode places one marker every 3 units and lays all MaxYearNum years in the first frame:
    // 10 * 3 = 30.
    EXPECT_NEAR(road->creatPos.z, 30.0f, 1e-4);
    int decorated = 0;
    for (size_t i = 0; i < 10; ++i) {
        engine::SceneObject* root = road->createRootList[i].get();
        EXPECT_NEAR(root->transform()->position().z, 3.0f * static_cast<float>(i), 1e-4);
        EXPECT_TRUE(Named(root, "month").empty());
        auto years = Named(root, "year");
        ASSERT_EQ(years.size(), 1u);
        EXPECT_EQ(years[0]->GetComponent<year>()->yearNum, static_cast<int>(i) + 1);
        EXPECT_TRUE(Named(root, "ring").empty());  // no rings in year mode
        // Index i holds year i + 1; years 2 and 5 are the playerAge entries of the fixture's
        // catalogue.
        const bool change = i + 1 == 2 || i + 1 == 5;
        EXPECT_EQ(Named(root, "changeRing").size(), change ? 1u : 0u) << i + 1;
        decorated += static_cast<int>(Named(root, "tree").size() + Named(root, "wallDeco").size());
    }
    EXPECT_GE(decorated, 1);  // every third to fifth year
    EXPECT_LE(decorated, 3);
    RunnerZ(200.0f);
    world().Step(3);
    EXPECT_EQ(road->CreatYear, 10);  // no extension or recycling in year mode
    EXPECT_EQ(road->createRootList.size(), 10u);
}

TEST_F(RoadTest, DecoratedMonthsFollowTheDrawsAndAFirstDrawOfZeroDecoratesNothing) {
    for (int i = 1; i <= 5; ++i)
        WriteTemplate("deco/d" + std::to_string(i), R"({"name": "deco", "components": [{"type": "props"}]})");
    WriteResource("config/five.json", R"({"kind": "LevelPrefabConfig",
        "monthCodi": ["deco/d1", "deco/d2", "deco/d3", "deco/d4", "deco/d5"]})");
    // The catalogue must be swapped before the builder's first step, since the years are decorated
    // as they are laid. Five entries leave room for three different picks.
    flow->levelPrefabs =
        engine::Ref<LevelPrefabConfig>(engine::Resources::Load<LevelPrefabConfig>("config/five"));
    // Year 1: first month 4, then +3 (7), +5 (12), then a step past the year; three of five decorations.
    RandomHelper::SetSource(std::make_unique<ScriptedDraws>(std::vector<ScriptedDraws::Draw>{
        {4, 0, 4}, {3, 3, 5}, {5, 3, 5}, {3, 3, 5}, {0, 0, 4}, {0, 0, 3}, {0, 0, 2}}));
    LevelRoadCreator* road = MakeRoad();
    world().Step();
    RandomHelper::SetSeed(1);
    ASSERT_EQ(road->createRootList.size(), 3u);
    std::vector<float> slots;
    for (auto* d : Named(road->createRootList[0].get(), "deco"))
        slots.push_back(d->transform()->position().z / 1.5f + 1.0f);
    std::sort(slots.begin(), slots.end());
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_NEAR(slots[0], 4.0f, 1e-4);
    EXPECT_NEAR(slots[1], 7.0f, 1e-4);
    EXPECT_NEAR(slots[2], 12.0f, 1e-4);
    // Years 2 and 3 drew 0 first: no decoration at all.
    EXPECT_TRUE(Named(road->createRootList[1].get(), "deco").empty());
    EXPECT_TRUE(Named(road->createRootList[2].get(), "deco").empty());
}

}  // namespace
