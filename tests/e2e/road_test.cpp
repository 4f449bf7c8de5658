// The road over a long run on the shipped level: the builder keeps the road
// ahead and drops it behind, one year each way per frame at most, so the
// live road never holds more than seven years and the number of live
// objects stays flat however far the runner goes. Along the way every
// pick-up and wall of the trace changes the run as the contact rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_world.h"
#include "engine/core/object.h"
#include "game/level_road_creator.h"
#include "game/player_info.h"

namespace {

using e2e::GameWorld;
using e2e::TraceLine;

TEST(RoadOverALongRun, BoundedYearsFlatObjectCountAndOneYearEachWayPerFrame) {
    GameWorld g(23);
    ASSERT_TRUE(g.Start());
    // A long life and a fast runner: many upgrades bought (read at the launch).
    PlayerInfo* info = PlayerInfo::instance.get();
    ASSERT_NE(info, nullptr);
    info->timeLevel = 20;
    info->speedLevel = 5;
    g.Step(30);
    g.Tap();
    LifePlayer* runner = LifePlayer::instance.get();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(g.StepUntil([&] { return runner->gameObject()->activeSelf(); }, 300));
    LevelRoadCreator* road = LevelRoadCreator::instance.get();
    ASSERT_NE(road, nullptr);

    struct Sample {
        size_t liveYears;
        size_t objects;
    };
    std::vector<Sample> samples;
    int lastYear = road->CreatYear;
    engine::ObjectId oldest =
        road->createRootList.empty() ? engine::ObjectId{} : road->createRootList.front().id();
    size_t maxYears = 0;
    while (!runner->isDead() && samples.size() < 20000) {
        const size_t listBefore = road->createRootList.size();
        g.Step(1);
        if (runner->isDead()) break;
        // One year added per frame at most; one removed at most.
        EXPECT_LE(road->CreatYear - lastYear, 1) << "frame " << samples.size();
        const int added = road->CreatYear - lastYear;
        const long long removed =
            static_cast<long long>(listBefore) + added - static_cast<long long>(road->createRootList.size());
        EXPECT_GE(removed, 0);
        EXPECT_LE(removed, 1) << "frame " << samples.size();
        if (removed == 1) {
            EXPECT_NE(road->createRootList.front().id(), oldest) << "the oldest year goes first";
        }
        lastYear = road->CreatYear;
        oldest = road->createRootList.front().id();
        size_t live = 0;
        for (const auto& r : road->createRootList)
            live += r ? 1 : 0;
        EXPECT_EQ(live, road->createRootList.size()) << "a dropped year leaves the list";
        maxYears = std::max(maxYears, live);
        samples.push_back({live, engine::ObjectRegistry::LiveCount()});
        // Ahead and behind: at least 60 units of road built ahead; nothing more than 50 behind
        // and a year long.
        const float z = runner->transform()->position().z;
        EXPECT_GT(road->creatPos.z - z, LevelRoadCreator::kAhead - 1.0f) << "frame " << samples.size();
        EXPECT_LE(z - road->createRootList.front()->transform()->position().z,
                  LevelRoadCreator::kBehind + 21.0f);
    }
    ASSERT_TRUE(runner->isDead());
    ASSERT_GT(samples.size(), 2000u) << "a long run";
    EXPECT_GE(road->CreatYear, 25) << "far along the road of a life";
    EXPECT_LE(maxYears, 7u);
    EXPECT_GE(maxYears, 6u);

    // Flat: the objects alive late in the run are no more than early on, once the road is full.
    const size_t quarter = samples.size() / 4;
    auto maxOf = [&](size_t from, size_t to) {
        size_t m = 0;
        for (size_t i = from; i < to; ++i)
            m = std::max(m, samples[i].objects);
        return m;
    };
    const size_t early = maxOf(quarter, 2 * quarter);
    const size_t late = maxOf(3 * quarter, samples.size());
    EXPECT_LE(late, early + early / 5) << "objects grew from " << early << " to " << late;

    // Contacts along the way, as the rules say: a pick-up adds one jump, a wall costs 0.5 of life
    // (never past the end) and a tenth of the speed bonus.
    std::vector<TraceLine> lines = g.trace.Lines();
    std::vector<const TraceLine*> byStep;
    for (const auto& l : lines) {
        if (l.kind != "step") continue;
        const auto n = static_cast<size_t>(l.I("step"));
        if (byStep.size() <= n) byStep.resize(n + 1, nullptr);
        byStep[n] = &l;
    }
    float lifeMax = 0.0f, bonusMax = runner->moveSpeedPluseMax;
    int items = 0, walls = 0;
    for (const auto& l : lines) {
        if (l.kind == "launch") lifeMax = l.F("life_max");
        if (l.kind != "item" && l.kind != "wall") continue;
        const auto n = static_cast<size_t>(l.I("step"));
        ASSERT_TRUE(n >= 1 && n < byStep.size() && byStep[n] && byStep[n - 1]);
        const TraceLine& a = *byStep[n - 1];
        const TraceLine& b = *byStep[n];
        if (l.kind == "item") {
            ++items;
            EXPECT_EQ(b.F("jumps"), a.F("jumps") + 1.0f) << "step " << n;  // no taps in this run
        } else {
            ++walls;
            const float life = std::min(lifeMax, std::min(lifeMax, a.F("life") + 0.02f) + 0.5f);
            EXPECT_FLOAT_EQ(b.F("life"), life) << "step " << n;
            const float grown = std::min(bonusMax, a.F("bonus") + 0.001f);
            EXPECT_TRUE(b.F("bonus") == a.F("bonus") * 0.9f || b.F("bonus") == grown * 0.9f)
                << "step " << n << ": " << a.F("bonus") << " -> " << b.F("bonus");
        }
    }
    EXPECT_GT(walls, 0);
    RecordProperty("frames", static_cast<int>(samples.size()));
    RecordProperty("years", road->CreatYear);
    RecordProperty("objects_early", static_cast<int>(early));
    RecordProperty("objects_late", static_cast<int>(late));
    RecordProperty("walls", walls);
    RecordProperty("items", items);
    EXPECT_EQ(runner->jumpTime, runner->jumpTimeMin + runner->jumpTimePluse + static_cast<float>(items));
}

}  // namespace
