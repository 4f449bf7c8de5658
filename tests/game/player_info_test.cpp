/*
 * Exercises the player's lasting wealth and upgrade levels: reading them from the preferences when
 * the component is created, spending points against a cost table, and adding pay. Make() builds
 * the component in the fixture's world, so values and templates it should read must be in place
 * before that call, while the cost table is set on the result afterwards. Outcomes are checked in
 * three places: the component's fields, the stored preferences, and the count of flushPlayerData
 * events that tell the screens to redraw.
 */
#include "game/player_info.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "game/game_event_str.h"
#include "game_fixture.h"

namespace {

using engine::PlayerPrefs;

class PlayerInfoTest : public gametest::GameWorld {
protected:
    // The test does not delete the returned pointer; the component hangs on an object made by the
    // fixture's world.
    PlayerInfo* Make() {
        auto* obj = world().Create("PlayerInfo");
        return obj->AddComponent<PlayerInfo>();
    }
};

TEST_F(PlayerInfoTest, FirstLaunchHasNothingAndBecomesTheInstance) {
    PlayerInfo* p = Make();
    EXPECT_EQ(PlayerInfo::instance.get(), p);
    EXPECT_EQ(p->genNum, 0);
    EXPECT_EQ(p->timeLevel, 0);
    EXPECT_EQ(p->speedLevel, 0);
    EXPECT_EQ(p->jumpLevel, 0);
    EXPECT_TRUE(p->modelOffset.empty());
}

TEST_F(PlayerInfoTest, ReadsTheStoredValuesOnCreation) {
    PlayerPrefs::SetInt("genNum", 77);
    PlayerPrefs::SetInt("timeLevel", 1);
    PlayerPrefs::SetInt("speedLevel", 2);
    PlayerPrefs::SetInt("jumpLevel", 3);
    PlayerInfo* p = Make();
    EXPECT_EQ(p->genNum, 77);
    EXPECT_EQ(p->timeLevel, 1);
    EXPECT_EQ(p->speedLevel, 2);
    EXPECT_EQ(p->jumpLevel, 3);
}

TEST_F(PlayerInfoTest, ModelOffsetsComeFromTheChildrenOfTheOffsetTemplateInOrder) {
    // The three heights differ, which proves the order, and only b has an x and a z, which proves
    // the axes are not mixed up.
    WriteTemplate("prefabs/characters/offsetOBJ", R"({"name": "offsetOBJ", "children": [
        {"name": "a", "position": [0, 0.5, 0]},
        {"name": "b", "position": [0.1, 0.6, -0.2]},
        {"name": "c", "position": [0, 0.7, 0]}]})");
    PlayerInfo* p = Make();
    ASSERT_EQ(p->modelOffset.size(), 3u);
    EXPECT_FLOAT_EQ(p->modelOffset[0].y, 0.5f);
    EXPECT_FLOAT_EQ(p->modelOffset[1].x, 0.1f);
    EXPECT_FLOAT_EQ(p->modelOffset[1].z, -0.2f);
    EXPECT_FLOAT_EQ(p->modelOffset[2].y, 0.7f);
    world().Step();  // the carrier instance is destroyed at the end of the frame
    EXPECT_EQ(world().engine().FindActive("offsetOBJ"), nullptr);
}

TEST_F(PlayerInfoTest, UpgradesAreBoughtAgainstTheCostTableAndStored) {
    PlayerInfo* p = Make();
    // Entry 0 pays for going from level 0 to 1, entry 1 for the next: 450 - 100 = 350, then 350 -
    // 200 = 150.
    p->LevelNeedExp = {100, 200, 400};
    p->genNum = 450;
    auto flushes = Count(GameEventStr::flushPlayerData);

    p->CheckLevelUP(PlayerInfo::kTimeUpgrade);
    EXPECT_EQ(p->timeLevel, 1);
    EXPECT_EQ(p->genNum, 350);
    p->CheckLevelUP(PlayerInfo::kTimeUpgrade);
    EXPECT_EQ(p->timeLevel, 2);
    EXPECT_EQ(p->genNum, 150);
    EXPECT_EQ(PlayerPrefs::GetInt("timeLevel"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("genNum"), 150);

    // The third costs 400: refused, nothing changes or is stored, the screens still redraw.
    PlayerPrefs::SetInt("genNum", -1);
    p->CheckLevelUP(PlayerInfo::kTimeUpgrade);
    EXPECT_EQ(p->timeLevel, 2);
    EXPECT_EQ(p->genNum, 150);
    // The planted -1 survives; had the refusal stored anything, 150 would be back here.
    EXPECT_EQ(PlayerPrefs::GetInt("genNum"), -1);
    EXPECT_EQ(flushes->count, 3);
}

TEST_F(PlayerInfoTest, APurchaseStoresItsPointsAndLevelInOneCommit) {
    // Stored apart, a crash between the two writes would keep the points paid
    // and lose the level bought with them.
    PlayerInfo* p = Make();
    p->LevelNeedExp = {100};
    p->genNum = 150;
    engine::SettingsStore* store = PlayerPrefs::Store();
    // Taken just before the purchase, so commits made earlier do not disturb the count.
    const auto before = store->commits();
    p->CheckLevelUP(PlayerInfo::kJumpUpgrade);
    EXPECT_EQ(store->commits(), before + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("genNum"), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("jumpLevel"), 1);
    // A refused purchase writes nothing.
    p->CheckLevelUP(PlayerInfo::kJumpUpgrade);
    // 50 points are left and a one-entry table still asks 100 for the second level, so this is a
    // refusal.
    EXPECT_EQ(store->commits(), before + 1);
}

TEST_F(PlayerInfoTest, EachUpgradeKindRaisesItsOwnLevelAndUnknownKindsOnlyAnnounce) {
    PlayerInfo* p = Make();
    p->LevelNeedExp = {10};
    // Two purchases at 10 each leave 5.
    p->genNum = 25;
    auto flushes = Count(GameEventStr::flushPlayerData);
    p->CheckLevelUP(PlayerInfo::kSpeedUpgrade);
    p->CheckLevelUP(PlayerInfo::kJumpUpgrade);
    EXPECT_EQ(p->speedLevel, 1);
    EXPECT_EQ(p->jumpLevel, 1);
    EXPECT_EQ(p->timeLevel, 0);
    EXPECT_EQ(p->genNum, 5);
    // Neither 7 nor 0 is an upgrade kind: no points go, but the event is still sent, which makes 2
    // + 2 = 4.
    p->CheckLevelUP(7);
    p->CheckLevelUP(0);
    EXPECT_EQ(p->genNum, 5);
    EXPECT_EQ(flushes->count, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("speedLevel"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("jumpLevel"), 1);
}

TEST_F(PlayerInfoTest, CostsBeyondTheTableRepeatItsLastEntry) {
    PlayerInfo* p = Make();
    p->LevelNeedExp = {100, 200, 400};
    // GetNeedExp takes the level being bought, counted from 1, so level 1 reads entry 0 and level
    // 50 falls back to the last entry.
    struct Case {
        int level, cost;
    } cases[] = {{1, 100}, {2, 200}, {3, 400}, {4, 400}, {50, 400}};
    for (const auto& c : cases)
        EXPECT_EQ(p->GetNeedExp(c.level), c.cost) << "level " << c.level;
    p->genNum = 400;
    // The price itself is enough; one point less is not.
    EXPECT_TRUE(p->IsHaveNeedExp(4));
    p->genNum = 399;
    EXPECT_FALSE(p->IsHaveNeedExp(4));
}

TEST_F(PlayerInfoTest, WithoutACostTableNothingIsBoughtAndNothingCrashes) {
    PlayerInfo* p = Make();
    // With this much wealth only the empty table can be the cause of the refusal.
    p->genNum = 1000000;
    engine::log::Capture capture;
    p->CheckLevelUP(PlayerInfo::kTimeUpgrade);
    EXPECT_EQ(p->timeLevel, 0);
    EXPECT_EQ(p->genNum, 1000000);
    EXPECT_TRUE(capture.Contains("no upgrade cost table"));
}

TEST_F(PlayerInfoTest, PaymentStoresGenAloneAtOnce) {
    PlayerInfo* p = Make();
    p->timeLevel = 5;  // not stored: a payment must not write the levels
    p->AddGen(182);
    EXPECT_EQ(p->genNum, 182);
    EXPECT_EQ(PlayerPrefs::GetInt("genNum"), 182);
    // HasKey tells a level that was not written from one stored as 0, which the value alone could
    // not.
    EXPECT_FALSE(PlayerPrefs::HasKey("timeLevel"));
    EXPECT_FALSE(PlayerPrefs::HasKey("speedLevel"));
    EXPECT_FALSE(PlayerPrefs::HasKey("jumpLevel"));
    p->AddGen(18);
    EXPECT_EQ(PlayerPrefs::GetInt("genNum"), 200);
}

TEST_F(PlayerInfoTest, WealthNeverLeavesTheRangeOfItsCount) {
    PlayerInfo* p = Make();
    p->genNum = 2147483000;
    engine::log::Capture capture;
    // The sum would be 2147484000, which is 353 past the largest 32-bit count.
    p->AddGen(1000);
    EXPECT_EQ(p->genNum, 2147483647) << "kept at the largest count, not wrapped";
    EXPECT_EQ(PlayerPrefs::GetInt("genNum"), 2147483647);
    EXPECT_TRUE(capture.Contains("pass the largest count"));
    p->AddGen(-5);
    EXPECT_EQ(p->genNum, 2147483647) << "a negative pay is refused";
    EXPECT_TRUE(capture.Contains("refused"));
}

TEST_F(PlayerInfoTest, NegativeStoredCountsReadAsZeroWithALine) {
    PlayerPrefs::SetInt("genNum", -7);
    PlayerPrefs::SetInt("jumpLevel", -1);
    // The capture has to be open before Make(), because the stored values are read, and complained
    // about, during creation.
    engine::log::Capture capture;
    PlayerInfo* p = Make();
    EXPECT_EQ(p->genNum, 0);
    EXPECT_EQ(p->jumpLevel, 0);
    EXPECT_TRUE(capture.Contains("the stored 'genNum' is -7"));
    EXPECT_TRUE(capture.Contains("the stored 'jumpLevel' is -1"));
}

}  // namespace
