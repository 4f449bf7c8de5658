// A whole run through the game's components, on small templates: the level
// flow creates a level holding the runner, its cameras and the road; the
// runner is launched, runs over the road, meets pick-ups, grows up at the
// catalogue's ages, dies, is paid, and the next level replaces the old one.
#include <gtest/gtest.h>

#include <memory>

#include "core/resource_helper.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "game/game_event_str.h"
#include "game/level_info_config.h"
#include "game/level_road_creator.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/publisher_analytics.h"
#include "game/random_level_creator.h"
#include "game_fixture.h"
#include "util/random_helper.h"

namespace {

// The fixture only writes templates and resources. The level, the runner and the road come to life
// when the test loads the persistent template, whose components read the catalogue and create the
// first level.
class RunFlowTest : public gametest::GameWorld {
protected:
    RunFlowTest() {
        auto recorder = std::make_shared<RecordingPublisherAnalytics>();
        analytics = recorder.get();
        world().engine().SetService<PublisherAnalytics>(recorder);
        // A fixed seed makes the random choices repeat, so the frame counts and pick-ups checked
        // below do not vary between runs.
        RandomHelper::SetSeed(5);

        const char* text = R"({"name": "Text", "components": [{"type": "TextMesh"}]})";
        WriteTemplate("Level/prefab/month", std::string(R"({"name": "month", "children": [)") + text + "]}");
        WriteTemplate("Level/prefab/year", std::string(R"({"name": "year", "layer": "year",
            "components": [{"type": "BoxCollider", "size": [6, 0.2, 1]}], "children": [)") +
                                               text + "]}");
        for (int i = 1; i <= 4; ++i)
            WriteTemplate("prefabs/huan/huan0" + std::to_string(i), R"({"name": "ring"})");
        WriteTemplate("prefabs/bianhuan", R"({"name": "changeRing"})");
        WriteTemplate("prefabs/end", R"({"name": "end"})");
        for (const char* boy : {"boy01", "boy02"})
            WriteTemplate(std::string("prefabs/characters/") + boy, std::string(R"({"name": ")") + boy +
                                                                        R"(", "components": [{"type":
                "BoxCollider", "isTrigger": true}]})");
        // A pick-up decoration: root at the roadside, its shape over the road.
        WriteTemplate("deco/pickup", R"({"name": "pickup", "components": [{"type": "props"}], "children": [
            {"name": "shape", "tag": "item", "position": [2.6, 3.5, 0],
             "components": [{"type": "BoxCollider", "isTrigger": true}]}]})");
        // The two levels differ only in name, which is how the test tells them apart. Paths such
        // as ../cams/cam0 start at the object that holds the component, so the runner climbs to
        // the level's root and goes down to the cameras.
        for (const char* n : {"L1", "L2"})
            WriteTemplate(std::string("levels/") + n, std::string(R"({"name": ")") + n + R"(", "children": [
                {"name": "cams", "children": [{"name": "cam0"}, {"name": "cam1"}, {"name": "cam2"}]},
                {"name": "runner", "position": [0, 2.0, 0], "components": [
                    {"type": "VCameraChange", "vCameraList": ["../cams/cam0", "../cams/cam1", "../cams/cam2"]},
                    {"type": "LifePlayer"}]},
                {"name": "roadSurface"},
                {"name": "road", "components": [{"type": "LevelRoadCreator", "roadOBJ": "../roadSurface"}]}]})");
        // The levels are listed in playing order: level 1 loads L1 and level 2 loads L2. The ages
        // are what makes the runner change its model on the way.
        WriteResource("config/levels.json", R"({"kind": "LevelPrefabConfig",
            "LevelsHandMade": ["levels/L1", "levels/L2"], "monthCodi": ["deco/pickup"], "playerAge": [1, 2]})");
        WriteTemplate("persistent", R"({"name": "persistent", "components": [
            {"type": "PlayerInfo", "LevelNeedExp": [100, 200]},
            {"type": "LevelInfoConfig", "levelPrefabs": "config/levels"},
            {"type": "RandomLevelCreator", "levelPrefabs": "config/levels"}]})");
    }
    RecordingPublisherAnalytics* analytics = nullptr;
};

TEST_F(RunFlowTest, LaunchRunDieAndMoveOnToTheNextLevel) {
    // Both counters are opened before anything is loaded, so no event of the run is missed.
    auto items = Count(GameEventStr::flushJumpBarUI);
    auto nextUI = Count(GameEventStr::ShowNextUI);
    ASSERT_NE(ResourceHelper::LoadRes("persistent"), nullptr);
    world().Step();
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "L1");
    LifePlayer* runner = LifePlayer::instance.get();
    ASSERT_NE(runner, nullptr);
    // The runner waits hidden until it is launched; the test shows it itself further down.
    EXPECT_FALSE(runner->gameObject()->activeSelf());
    LevelRoadCreator* road = LevelRoadCreator::instance.get();
    ASSERT_NE(road, nullptr);
    // The same value is checked on the second level's road at the end, to show that a new road
    // starts afresh.
    EXPECT_EQ(road->CreatYear, 3);
    engine::Transform* cams = RandomLevelCreator::createdLevel->transform()->Find("cams");
    EXPECT_TRUE(cams->Find("cam0")->gameObject()->activeSelf());

    // The belly's launch: shown, then launched below the running height; it rises first.
    runner->gameObject()->SetActive(true);
    runner->ShootStart(1.0f);
    EXPECT_TRUE(cams->Find("cam1")->gameObject()->activeSelf());
    world().Step(20);
    // From a start at 2.0 the runner must be between 2.89 and 3.51 after 20 steps, which it can
    // only reach by rising.
    EXPECT_NEAR(runner->transform()->position().y, 3.2f, 0.31f);
    int frames = 0;
    size_t mostRoots = 0;
    // The limit keeps the test from hanging if the runner does not die; the assertion after the
    // loop then fails.
    while (!runner->isDead() && frames < 3000) {
        world().Step();
        ++frames;
        // The peak is kept, not the final size, to show that the list of road pieces stays short
        // for the whole run.
        mostRoots = std::max(mostRoots, road->createRootList.size());
    }
    ASSERT_TRUE(runner->isDead());
    // The 20 steps taken before the loop are not in this count, so a life of 500 steps leaves 480
    // here.
    EXPECT_GT(frames, 480);
    EXPECT_LT(frames, 560);  // a life of 500 steps plus the sinking
    EXPECT_GE(runner->GetYear(), 4);
    EXPECT_EQ(runner->showingModelType, 2);  // grew up at the year-2 marker
    EXPECT_GT(items->count, 0);              // pick-ups on the road were met through the model's relay
    EXPECT_LE(mostRoots, 7u);
    EXPECT_FALSE(road->enabled());
    EXPECT_TRUE(cams->Find("cam2")->gameObject()->activeSelf());
    const int pay = runner->getGen();
    // The player began with nothing stored, so the total equals the pay of this one run, and it is
    // already stored at death.
    EXPECT_EQ(PlayerInfo::instance->genNum, pay);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), pay);
    EXPECT_EQ(nextUI->count, 1);

    // Spend on an upgrade, then next: level 2 replaces level 1 at the end of the frame.
    PlayerInfo::instance->CheckLevelUP(PlayerInfo::kTimeUpgrade);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("timeLevel"), 1);
    // The first time upgrade costs 100, the first entry of the template's table, so the run must
    // have paid at least that much.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), pay - 100);
    // References rather than bare pointers: they read as empty once their object is destroyed,
    // which is what the checks below rely on.
    engine::Ref<engine::SceneObject> oldLevel = RandomLevelCreator::createdLevel;
    engine::Ref<LifePlayer> oldRunner(runner);
    // The level number is raised before the restart is sent, because the restart picks the level
    // to create by that number.
    LevelInfoConfig::instance->info.LevelUP();
    GameEvent::send(GameEventStr::ReStartGame);
    // The new level is made while the event is being sent, and the old one lives on until the
    // frame ends. Both exist in between, and the runner's instance must already be the new one.
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "L2");
    EXPECT_NE(LifePlayer::instance.get(), oldRunner.get());
    EXPECT_TRUE(oldLevel);
    world().Step();
    EXPECT_FALSE(oldLevel);
    EXPECT_FALSE(oldRunner);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNum"), 2);
    // One report names level 1 and the other level 2, with none sent twice.
    ASSERT_EQ(analytics->reports.size(), 2u);
    EXPECT_EQ(analytics->reports[0].level, "1");
    EXPECT_EQ(analytics->reports[1].level, "2");
    ASSERT_TRUE(LevelRoadCreator::instance);
    EXPECT_EQ(LevelRoadCreator::instance->CreatYear, 3);
    // The first road was switched off by the death; the new one must be running again.
    EXPECT_TRUE(LevelRoadCreator::instance->enabled());
}

}  // namespace
