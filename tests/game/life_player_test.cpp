/*
 * Checks the runner's whole life: launch, running, jumping, sinking, death and pay, along with
 * pick-ups, walls and model changes. The fixture builds a persistent record, a catalogue and a
 * hidden runner with three cameras; Launch then activates the runner and calls ShootStart, which
 * sets life, speed and jump stock from the upgrade levels. From there world().Step() drives
 * everything, one physics step per frame, while tests shorten the wait by ending the life timer or
 * moving the runner by hand. Contacts are either passed straight to the trigger methods or met on
 * the road through the model's own collider.
 */
#include "game/life_player.h"

#include <gtest/gtest.h>

#include "core/auto_destroy.h"
#include "core/resource_helper.h"
#include "engine/core/engine.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/player_prefs.h"
#include "game/eat_item.h"
#include "game/game_event_str.h"
#include "game/game_model.h"
#include "game/level_info_config.h"
#include "game/level_road_creator.h"
#include "game/player_info.h"
#include "game/trigger_obj.h"
#include "game/v_camera_change.h"
#include "game/year.h"
#include "game_fixture.h"

namespace {

using engine::Vector3;

/// A level with a runner at the running height, the persistent record and the level flow.
class RunnerTest : public gametest::GameWorld {
protected:
    // The order matters: templates and records are written first, and the runner is completed
    // while inactive, so that its creation at the end already finds the cameras, the catalogue and
    // the model offsets.
    RunnerTest() {
        WriteTemplate("prefabs/characters/boy01", R"({"name": "boy01", "components": [{"type": "BoxCollider",
            "size": [0.6, 1.2, 0.6], "isTrigger": true}]})");
        // The collider sits on a child here, unlike boy01, so the two models cover both template
        // shapes.
        WriteTemplate("prefabs/characters/boy02", R"({"name": "boy02", "children": [{"name": "body",
            "components": [{"type": "BoxCollider", "size": [0.8, 1.6, 0.8], "isTrigger": true}]}]})");
        WriteTemplate("prefabs/end", R"({"name": "end"})");
        WriteResource("config/cat.json", R"({"kind": "LevelPrefabConfig", "playerAge": [3, 6]})");

        auto* persistent = world().Create("persistent");
        info = persistent->AddComponent<PlayerInfo>();
        info->LevelNeedExp = {100};
        // One offset per model type, in order: type 1 is raised by 0.5 and type 2 by 0.7, which
        // the model tests read back as the local height.
        info->modelOffset = {Vector3(0, 0.5f, 0), Vector3(0, 0.7f, 0)};
        flow = persistent->AddComponent<LevelInfoConfig>();
        flow->levelPrefabs =
            engine::Ref<LevelPrefabConfig>(engine::Resources::Load<LevelPrefabConfig>("config/cat"));

        level = world().Create("level");
        runnerObj = world().Create("runner", level);
        runnerObj->transform()->SetPosition(Vector3(0, 3.1f, 0));
        for (int i = 0; i < 3; ++i)
            cams[i] = world().Create("cam" + std::to_string(i), level);
        runnerObj->SetActive(false);
        auto* v = runnerObj->AddComponent<VCameraChange>();
        // The position in the list is the view: 0 while waiting, 1 while running, 2 after death.
        for (auto* c : cams)
            v->vCameraList.emplace_back(c);
        runner = runnerObj->AddComponent<LifePlayer>();
        runnerObj->SetActive(true);  // creation: the runner hides itself again
    }

    /// The belly's part: activate and launch.
    void Launch(float rate = 1.0f) {
        // Must come before ShootStart, because creation left the object hidden.
        runnerObj->SetActive(true);
        runner->ShootStart(rate);
    }
    void Tap() { world().input().TapNow(engine::Vector2(10, 10)); }
    float Y() const { return runner->transform()->position().y; }
    float Z() const { return runner->transform()->position().z; }
    // Moves the runner along the road without touching its height, so a jump or a sinking in
    // progress is not disturbed.
    void SetZ(float z) {
        Vector3 p = runner->transform()->position();
        runner->transform()->SetPosition(Vector3(p.x, p.y, z));
    }

    PlayerInfo* info = nullptr;
    LevelInfoConfig* flow = nullptr;
    engine::SceneObject* level = nullptr;
    engine::SceneObject* runnerObj = nullptr;
    engine::SceneObject* cams[3] = {};
    LifePlayer* runner = nullptr;
};

TEST_F(RunnerTest, CreationHidesTheRunnerOnTheWaitingView) {
    EXPECT_EQ(LifePlayer::instance.get(), runner);
    EXPECT_FALSE(runnerObj->activeSelf());
    EXPECT_TRUE(cams[0]->activeSelf());
    EXPECT_FALSE(cams[1]->activeSelf());
    EXPECT_EQ(runner->cams.get(), runnerObj->GetComponent<VCameraChange>());
}

TEST_F(RunnerTest, AFreshLaunchHasTheBaseLifeSpeedAndStock) {
    Launch();
    EXPECT_FLOAT_EQ(runner->liveTime.GetMaxTime(), 10.0f);
    // Compared exactly, not approximately: the base speed has to come through the launch
    // unchanged.
    EXPECT_EQ(runner->moveSPeed, 0.22080001f);
    EXPECT_FLOAT_EQ(runner->jumpTime, 3.8f);
    EXPECT_EQ(runner->moveSpeedPluseMax, 0.0f);
    EXPECT_FLOAT_EQ(runner->GetJumpRate(), 1.0f);
    EXPECT_TRUE(cams[1]->activeSelf());
    EXPECT_FALSE(cams[0]->activeSelf());
    ASSERT_TRUE(runner->modelObj);
    EXPECT_EQ(runner->modelObj->name, "boy01");
    EXPECT_EQ(runner->showingModelType, 1);
    EXPECT_FLOAT_EQ(runner->modelObj->transform()->localPosition().y, 0.5f);
}

TEST_F(RunnerTest, ALifeOfTenLastsFiveHundredSteps) {
    Launch();
    // One step is 0.02 s, so a life of 10 s ends with step 10 / 0.02 = 500 and must still be
    // running after 499.
    world().Step(499);
    EXPECT_FALSE(runner->liveTime.IsColdDown());
    world().Step(1);
    EXPECT_TRUE(runner->liveTime.IsColdDown());
    EXPECT_EQ(world().engine().physicsStepsInLastFrame(), 1);
}

TEST_F(RunnerTest, AJumpFromTheRunningHeightTakesThirtySixSteps) {
    Launch();
    world().Step();  // level at the running height
    EXPECT_EQ(runner->upSign, 0.0f);
    Tap();
    world().Step();  // the tap is taken in this frame's Update, after its physics step
    ASSERT_TRUE(runner->isJumping);
    EXPECT_FLOAT_EQ(runner->jumpTime, 2.8f);
    // A jump costs 1.0 of the stock, 3.8 to 2.8. The rate shown is 2/3 and not 2.8 / 3.8 = 0.74:
    // the fraction above the whole jumps does not count as a jump left.
    EXPECT_NEAR(runner->GetJumpRate(), 2.0f / 3.0f, 1e-6);
    int steps = 0;
    float top = 0.0f;
    // The limit of 100 keeps a jump that fails to land from hanging the test; the step count then
    // reports the failure.
    while (runner->isJumping && steps < 100) {
        world().Step();
        ++steps;
        top = std::max(top, Y());
    }
    EXPECT_EQ(steps, 36);
    EXPECT_NEAR(top, 6.1f, 1e-4);
    EXPECT_NEAR(Y(), 3.1f, 1e-4);
    EXPECT_EQ(runner->upSign, 0.0f);
}

TEST_F(RunnerTest, ASinkingRunnerDiesOnTheTwentiethStep) {
    // Counting starts before the launch, so the single event expected at the end also shows that
    // neither launch nor sinking sends one.
    auto paid = Count(GameEventStr::flushPlayerData);
    Launch();
    world().Step();
    runner->liveTime.EndCoolDown();
    int steps = 0;
    while (!runner->isDead() && steps < 100) {
        world().Step();
        ++steps;
    }
    // Sinking takes 0.15 per step: nineteen steps bring the height from 3.1 to 0.25, and death
    // comes on the step after that.
    EXPECT_EQ(steps, 20);
    EXPECT_LE(Y(), 0.3f);
    EXPECT_EQ(paid->count, 1);
}

TEST_F(RunnerTest, TheSpeedDecaysOnePercentPerStepOnceTheLifeHasRunOut) {
    Launch();
    world().Step();
    runner->liveTime.EndCoolDown();
    const float z0 = Z();
    world().Step();
    EXPECT_EQ(runner->moveSPeed, 0.22080001f * 0.99f);
    // The distance equals the speed that is already reduced, so the decay is applied before the
    // move within the same step.
    EXPECT_NEAR(Z() - z0, 0.22080001f * 0.99f, 1e-5);
    EXPECT_NEAR(Y(), 3.1f - 0.15f, 1e-5);
}

TEST_F(RunnerTest, ALifeThatRunsOutInAJumpFallsAtOnceLandsAndSinks) {
    Launch();
    world().Step();
    Tap();
    world().Step(4);  // rising
    const float high = Y();
    runner->liveTime.EndCoolDown();
    world().Step();
    EXPECT_LT(Y(), high);
    EXPECT_EQ(runner->upSign, -1.0f);
    while (runner->isJumping)
        world().Step();
    // The tolerance is just over one downward step of 0.15, since landing need not hit the running
    // height exactly.
    EXPECT_NEAR(Y(), 3.1f, 0.16f);
    const float landed = Y();
    world().Step();
    EXPECT_LT(Y(), landed);  // sinking through the road now
}

TEST_F(RunnerTest, RejectedTapsDoNothingAndSendNothing) {
    auto bar = Count(GameEventStr::flushJumpBarUI);
    Launch();
    world().Step();
    Tap();
    world().Step();
    ASSERT_TRUE(runner->isJumping);
    EXPECT_EQ(bar->count, 1);
    Tap();  // while jumping
    world().Step();
    EXPECT_FLOAT_EQ(runner->jumpTime, 2.8f);
    while (runner->isJumping)
        world().Step();
    // The stock must hold at least 1.0 for a jump, so 0.9 is refused and no fraction of a jump is
    // sold.
    runner->jumpTime = 0.9f;  // not a whole jump
    Tap();
    world().Step();
    EXPECT_FALSE(runner->isJumping);
    runner->jumpTime = 3.0f;
    runner->liveTime.EndCoolDown();  // life over
    Tap();
    world().Step();
    EXPECT_FALSE(runner->isJumping);
    EXPECT_EQ(runner->jumpTime, 3.0f);
    // Still the one event from the accepted tap; the three refusals, for jumping, low stock and
    // ended life, sent none.
    EXPECT_EQ(bar->count, 1);
    // A rejected tap is not remembered for later.
    world().Step(3);
    EXPECT_FALSE(runner->isJumping);
}

TEST_F(RunnerTest, UpgradeLevelsSumTheirIncrementsRepeatingTheLastEntry) {
    struct Case {
        int level;
        // Level 4 with {2, 3} adds 2 + 3 + 3 + 3 = 11, as the last entry repeats once the list is
        // used up. Levels of zero or below and an empty list give 0.
        std::vector<float> list;
        float sum;
    } cases[] = {{4, {2, 3}, 11}, {2, {2, 3}, 5}, {1, {2, 3}, 2},   {0, {2, 3}, 0},
                 {-2, {2, 3}, 0}, {5, {}, 0},     {3, {0.5f}, 1.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LifePlayer::GetNumByLevel(c.level, c.list), c.sum) << c.level;

    runner->timePerLevel = {2, 3};
    runner->moveSPeedPerlevel = {0.01f};
    runner->jumpTimePerLevel = {1, 2};
    info->timeLevel = 4;
    info->speedLevel = 1;
    info->jumpLevel = 2;
    Launch(0.5f);
    // The launch rate scales the life only: base 10 plus 11 from time level 4, halved, is 10.5 s.
    // Speed ceiling and jump stock below are expected in full despite the rate of 0.5.
    EXPECT_FLOAT_EQ(runner->liveTime.GetMaxTime(), (10.0f + 11.0f) * 0.5f);
    EXPECT_FLOAT_EQ(runner->moveSpeedPluseMax, 0.01f);
    EXPECT_EQ(runner->moveSPeed, runner->moveSPeedMin);  // the base speed never changes with upgrades
    EXPECT_FLOAT_EQ(runner->jumpTime, 3.8f + 3.0f);
}

TEST_F(RunnerTest, TheSpeedBonusGrowsOnlyWhileRunningAndStopsAtItsCeiling) {
    // Growth is 0.001 per step, so a ceiling of 0.0105 lies between two steps. Reaching it exactly
    // proves that the value is cut off there and does not stop at 0.010 or overshoot to 0.011.
    runner->moveSPeedPerlevel = {0.0105f};
    info->speedLevel = 1;
    Launch();
    world().Step(5);
    EXPECT_NEAR(runner->moveSpeedPluse, 0.005f, 1e-6);
    Tap();
    world().Step();  // this step still grows; the jump starts after it
    const float atJump = runner->moveSpeedPluse;
    world().Step(10);
    EXPECT_EQ(runner->moveSpeedPluse, atJump);
    while (runner->isJumping)
        world().Step();
    // Thirty more steps would bring the bonus to about 0.036 if nothing held it.
    world().Step(30);
    EXPECT_EQ(runner->moveSpeedPluse, 0.0105f);
}

TEST_F(RunnerTest, WithoutASpeedUpgradeTheBonusNeverGrows) {
    Launch();
    // With speed level 0 the ceiling is 0, so even fifty running steps leave no bonus.
    world().Step(50);
    EXPECT_EQ(runner->moveSpeedPluse, 0.0f);
}

TEST_F(RunnerTest, AgeCountsFourteenSlotsOfOneAndAHalfPerYear) {
    Launch();
    struct Case {
        float z;
        // The slot is the depth divided by 1.5, rounded down; every 14 slots make a year and the
        // month is capped at 12. Slot 27 is year 1 with remainder 13, so month 12 and 12 + 12 = 24
        // months; slot 28 starts year 2 with month 0 and is 24 months as well. Negative depths
        // count as 0. The added 0.1 keeps a case clear of the slot's edge, where rounding could
        // decide.
        int year, month, months;
    } cases[] = {{-5.0f, 0, 0, 0},
                 {0.0f, 0, 0, 0},
                 {1.49f, 0, 0, 0},
                 {1.5f, 0, 1, 1},
                 {27 * 1.5f + 0.1f, 1, 12, 24},
                 {28 * 1.5f + 0.1f, 2, 0, 24},
                 {26 * 1.5f + 0.1f, 1, 12, 24},
                 {25 * 1.5f + 0.1f, 1, 11, 23},
                 {47 * 1.5f + 0.1f, 3, 5, 41}};
    for (const auto& c : cases) {
        SetZ(c.z);
        EXPECT_EQ(runner->GetYear(), c.year) << c.z;
        EXPECT_EQ(runner->GetMonth(), c.month) << c.z;
        EXPECT_EQ(runner->GetMonthTime(), c.months) << c.z;
        EXPECT_EQ(runner->GetMonthStr(), std::to_string(c.months));
        EXPECT_EQ(runner->GetYearStr(), std::to_string(c.year));
    }
    SetZ(47 * 1.5f + 0.1f);
    // Slot 47 is 41 months old, so the pay is 100 + 2 * 41 = 182.
    EXPECT_EQ(runner->getGen(), 182);
}

TEST_F(RunnerTest, DeathLaysTheModelDownHidesTheRoadPaysAndHandsOver) {
    auto* roadObj = world().Create("road", level);
    auto* road = roadObj->AddComponent<LevelRoadCreator>();
    // Run before the launch so that the road has its years laid and there is something for the
    // death to hide.
    world().Step();  // the builder's first frame
    ASSERT_EQ(LevelRoadCreator::instance.get(), road);

    // Both listeners write into one list, because the order is what counts: the player data must
    // be out before the next screen is asked for.
    std::vector<std::string> order;
    GameEvent::addListener(GameEventStr::flushPlayerData, engine::Ref<engine::Object>(listenerOwner_),
                           [&order] { order.push_back("data"); });
    GameEvent::addListener(GameEventStr::ShowNextUI, engine::Ref<engine::Object>(listenerOwner_),
                           [&order] { order.push_back("next"); });
    Launch();
    world().Step();
    SetZ(47 * 1.5f + 0.1f);  // year 3, month 5
    runner->liveTime.EndCoolDown();
    while (!runner->isDead())
        world().Step();
    // Taken after the death, since the model, the end object and the pay are all measured from
    // where the runner stopped.
    const Vector3 p = runner->transform()->position();

    EXPECT_FALSE(runner->enabled());
    // Paid for the age at the death position (it ran on a little while sinking).
    const int pay = runner->getGen();
    // While sinking, the runner covers nearly 4 more units in about twenty slowing steps, which is
    // over two slots of 1.5. The pay therefore has to exceed the 182 of the starting slot.
    EXPECT_GT(pay, 182);
    EXPECT_EQ(pay, 100 + 2 * runner->GetMonthTime());
    EXPECT_EQ(info->genNum, pay);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("genNum"), pay);
    EXPECT_EQ(order, (std::vector<std::string>{"data", "next"}));
    EXPECT_TRUE(cams[2]->activeSelf());
    EXPECT_FALSE(cams[1]->activeSelf());
    EXPECT_FALSE(road->enabled());
    for (auto& r : road->createRootList)
        EXPECT_FALSE(r->activeSelf());

    engine::SceneObject* model = runner->modelObj.get();
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(model->transform()->localEulerAngles().x, 270.0f, 1e-3);  // -90, as Euler angles read back
    EXPECT_NEAR(model->transform()->position().y, 0.1312545f + 0.05f, 1e-5);
    EXPECT_NEAR(model->transform()->position().z, p.z - 0.27f, 1e-4);
    EXPECT_NEAR(model->transform()->position().x, p.x + 0.08f, 1e-5);

    engine::SceneObject* end = nullptr;
    // The end object is searched among the level's children, beside the runner and not below it.
    for (int i = 0; i < level->transform()->childCount(); ++i)
        if (level->transform()->GetChild(i)->gameObject()->name == "end")
            end = level->transform()->GetChild(i)->gameObject();
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->transform()->position().y, 0.06f, 1e-6);
    EXPECT_NEAR(end->transform()->position().z, p.z - 0.7f, 1e-4);

    // Dead stays dead: no more steps, taps or pay.
    const float z = p.z;
    Tap();
    world().Step(10);
    EXPECT_EQ(Z(), z);
    EXPECT_EQ(info->genNum, pay);
}

class RunnerContactTest : public RunnerTest {
protected:
    /// A collider tagged `tag` on a child of a holder object (the pick-up shape) or on the object itself.
    engine::Collider* MakeContact(const std::string& tag, bool onChild,
                                  engine::SceneObject** holderOut = nullptr) {
        // With onChild the tag and collider sit on the inner shape while the holder has neither,
        // so a test can tell whether a contact removes the whole object or just the part that was
        // touched.
        auto* holder = world().Create(tag + "holder", level);
        engine::SceneObject* obj = onChild ? world().Create(tag + "shape", holder) : holder;
        obj->tag = tag;
        auto* c = obj->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(true);
        if (holderOut) *holderOut = holder;
        return c;
    }
};

TEST_F(RunnerContactTest, APickUpAddsAJumpWithoutCeilingAndGoesWhole) {
    Launch();
    auto bar = Count(GameEventStr::flushJumpBarUI);
    engine::SceneObject* holder = nullptr;
    engine::Collider* c = MakeContact("item", true, &holder);
    runner->jumpTime = 2.8f;
    runner->OnEnteredTrigger(c);
    EXPECT_FLOAT_EQ(runner->jumpTime, 3.8f);
    EXPECT_FLOAT_EQ(runner->GetJumpRate(), 1.0f);
    EXPECT_EQ(bar->count, 1);
    // The holder is still alive right after the contact and is gone once the world has stepped, so
    // the Ref can be taken here.
    engine::Ref<engine::SceneObject> gone(holder);
    world().Step();
    EXPECT_FALSE(gone);
    engine::Collider* more = MakeContact("item", true);
    runner->OnEnteredTrigger(more);
    EXPECT_FLOAT_EQ(runner->jumpTime, 4.8f);
    EXPECT_GT(runner->GetJumpRate(), 1.0f);
}

TEST_F(RunnerContactTest, AWallCostsHalfASecondOfLifeAndATenthOfTheBonusOnce) {
    Launch();
    // Sets 2 s as already used. GetLeftTime counts upwards in these tests, towards the maximum of
    // 10, so a cost of half a second shows as 2.5.
    runner->liveTime.IntoCoolDown(2.0f);
    runner->moveSpeedPluse = 0.05f;
    engine::SceneObject* wallObj = nullptr;
    engine::Collider* wall = MakeContact("wall", false, &wallObj);
    wallObj->name = "brick";
    engine::log::Capture capture;
    runner->OnTriggerEnter(wall);
    // The first contact disables the wall's collider, and that is what makes the second one count
    // for nothing. Counted twice, the time would be 3.0 and the bonus 0.05 * 0.9 * 0.9 = 0.0405.
    runner->OnEnteredTrigger(wall);  // the same wall through the relay in the same step
    EXPECT_FLOAT_EQ(runner->liveTime.GetLeftTime(), 2.5f);
    EXPECT_FLOAT_EQ(runner->moveSpeedPluse, 0.045f);
    EXPECT_FALSE(wall->enabled());
    EXPECT_EQ(capture.Count("wall=brick"), 1u);
    engine::Ref<engine::SceneObject> gone(wallObj);
    world().Step();
    EXPECT_FALSE(gone);
}

TEST_F(RunnerContactTest, AWallNearTheEndOfLifeEndsItAndABonusOfZeroStaysZero) {
    Launch();
    // 9.8 + 0.5 would pass the end of a 10 s life; the time is held at exactly 10 instead.
    runner->liveTime.IntoCoolDown(9.8f);
    runner->OnEnteredTrigger(MakeContact("wall", false));
    EXPECT_TRUE(runner->liveTime.IsColdDown());
    EXPECT_EQ(runner->liveTime.GetLeftTime(), 10.0f);
    EXPECT_EQ(runner->moveSpeedPluse, 0.0f);
    runner->moveSpeedPluse = 0.02f;
    runner->OnEnteredTrigger(MakeContact("wall", false));  // after the life: only the bonus changes
    EXPECT_EQ(runner->liveTime.GetLeftTime(), 10.0f);
    EXPECT_FLOAT_EQ(runner->moveSpeedPluse, 0.018f);
}

TEST_F(RunnerContactTest, OtherTagsChangeNothing) {
    Launch();
    const float stock = runner->jumpTime;
    auto* c = MakeContact("Untagged", false);
    runner->OnEnteredTrigger(c);
    runner->OnEnteredTrigger(nullptr);
    EXPECT_EQ(runner->jumpTime, stock);
    EXPECT_TRUE(c->enabled());
}

TEST_F(RunnerContactTest, TheModelsColliderMeetsPickUpsAndWallsThroughTheRelay) {
    Launch();
    // Without this step the relay and the rigidbody, which the model gets in its first frame,
    // would not be there to check.
    world().Step();  // the model's first frame: body and relay
    engine::SceneObject* model = runner->modelObj.get();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetComponent<TriggerOBJ>(), nullptr);
    EXPECT_NE(model->GetComponent<engine::Rigidbody>(), nullptr);
    // A pick-up and a wall on the road ahead, at the running height.
    engine::SceneObject* item = nullptr;
    engine::Collider* itemShape = MakeContact("item", true, &item);
    // 3.6 is the running height of 3.1 plus the 0.5 by which boy01 is raised, so the contacts lie
    // in the model's path.
    item->transform()->SetPosition(Vector3(0, 3.6f, Z() + 3.0f));
    (void)itemShape;
    engine::SceneObject* wall = nullptr;
    MakeContact("wall", false, &wall);
    wall->transform()->SetPosition(Vector3(0, 3.6f, Z() + 6.0f));
    engine::Ref<engine::SceneObject> itemRef(item), wallRef(wall);
    const float stock = runner->jumpTime;
    // Forty steps at about 0.22 cover some 8.8 units, enough to pass both the pick-up at 3 and the
    // wall at 6.
    world().Step(40);
    EXPECT_FLOAT_EQ(runner->jumpTime, stock + 1.0f);
    EXPECT_FALSE(itemRef);
    EXPECT_FALSE(wallRef);
}

TEST_F(RunnerTest, ModelsChangeAtTheCatalogueAgesThroughTheYearProbe) {
    Launch();
    world().Step();
    // Keeps hold of the first model, because modelObj will point to its successor after the
    // change.
    engine::Ref<engine::SceneObject> first = runner->modelObj;
    // A year marker below the runner's path on the "year" layer, for age 6 (model type 2).
    auto* marker = world().Create("yearMarker", level);
    marker->layer = engine::LayerMask::NameToLayer("year");
    marker->transform()->SetPosition(Vector3(0, 0, Z() + 1.0f));
    auto* col = marker->AddComponent<engine::BoxCollider>();
    // 0.5 deep is more than two steps of 0.22, so the runner cannot step across the marker between
    // two checks. It starts 0.75 ahead and is reached well within ten steps.
    col->SetSize(Vector3(4, 0.2f, 0.5f));
    // 6 is the second entry of playerAge in the fixture's catalogue, which lists 3 and 6.
    marker->AddComponent<year>()->yearNum = 6;
    for (int i = 0; i < 10 && runner->showingModelType != 2; ++i)
        world().Step();
    EXPECT_EQ(runner->showingModelType, 2);
    EXPECT_EQ(runner->modelType, 2);
    ASSERT_TRUE(runner->modelObj);
    EXPECT_EQ(runner->modelObj->name, "boy02");
    EXPECT_FLOAT_EQ(runner->modelObj->transform()->localPosition().y, 0.7f);
    EXPECT_FALSE(col->enabled());  // never counted again
    ASSERT_TRUE(first);
    // The old model is not destroyed on the spot: it receives an AutoDestroy and lives on beside
    // the new one for a while.
    EXPECT_NE(first->GetComponent<AutoDestroy>(), nullptr);
    world().StepSeconds(2.1f);
    EXPECT_FALSE(first);  // the old model is gone 2 s later
}

TEST_F(RunnerTest, AMarkerOfAnAgeWithoutAModelChangeKeepsTheModel) {
    Launch();
    world().Step();
    auto* marker = world().Create("yearMarker", level);
    marker->layer = engine::LayerMask::NameToLayer("year");
    marker->transform()->SetPosition(Vector3(0, 0, Z() + 1.0f));
    auto* col = marker->AddComponent<engine::BoxCollider>();
    col->SetSize(Vector3(4, 0.2f, 0.5f));
    // Age 4 lies between the entries 3 and 6, and only an exact match changes the model.
    marker->AddComponent<year>()->yearNum = 4;
    world().Step(10);
    EXPECT_EQ(runner->showingModelType, 1);
    // The marker is used up even though nothing changed, so it is not met again on the following
    // steps.
    EXPECT_FALSE(col->enabled());
}

TEST_F(RunnerTest, EatItemSwitchesToADifferentModelTypeOnly) {
    Launch();
    EatItem same;
    same.itemType = 1;
    engine::Ref<engine::SceneObject> first = runner->modelObj;
    runner->EatItem(&same);
    // The same object, not merely the same type: eating an item of the current type must not
    // rebuild the model.
    EXPECT_EQ(runner->modelObj.get(), first.get());
    EatItem other;
    other.itemType = 2;
    runner->EatItem(&other);
    EXPECT_EQ(runner->showingModelType, 2);
}

TEST_F(RunnerTest, AModelTypeWithoutATemplateIsNotRecordedAsShown) {
    Launch();
    engine::log::Capture capture;
    EatItem missing;
    missing.itemType = 7;  // no boy07 in this world
    runner->EatItem(&missing);
    // Both type fields keep the last type that could be loaded, while modelObj is left empty and a
    // warning is logged.
    EXPECT_EQ(runner->modelType, 1);
    EXPECT_EQ(runner->showingModelType, 1);
    EXPECT_FALSE(runner->modelObj);
    EXPECT_FALSE(capture.AtLeast(engine::log::Level::Warn).empty());
}

TEST_F(RunnerTest, TheShowerTravelsTwentyAheadAndIsHiddenAtDeath) {
    // Written in this test alone, and before the launch, so that the runner finds the template
    // when it starts.
    WriteTemplate("Level/prefab/Shower", R"({"name": "Shower"})");
    runnerObj->transform()->SetPosition(Vector3(0.5f, 3.1f, 4.0f));
    Launch();
    world().Step();
    engine::SceneObject* shower = runner->shower.get();
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->transform()->parent(), runnerObj->transform());
    // The tolerance covers one step of running, about 0.22. After that the gap must hold exactly,
    // since the shower is a child of the runner and is carried along.
    EXPECT_NEAR(shower->transform()->position().z - Z(), 20.0f, 0.3f);  // one step of running since
    const float gap = shower->transform()->position().z - Z();
    world().Step(10);
    EXPECT_FLOAT_EQ(shower->transform()->position().z - Z(), gap);
    runner->liveTime.EndCoolDown();
    while (!runner->isDead())
        world().Step();
    EXPECT_FALSE(shower->activeSelf());
}

TEST_F(RunnerTest, TemplatesSetTheRunnersFields) {
    // The keys are the member names as spelled in the class. The life's maximum is set inside
    // liveTime, separately from timeMin, so both are given as 12 here and read back one by one.
    WriteTemplate("runnerTpl", R"({"name": "runner", "components": [{"type": "LifePlayer",
        "timePerLevel": [2, 3], "moveSPeedPerlevel": [0.01], "jumpTimePerLevel": [1],
        "timeMin": 12, "gainExp": 50, "liveTime": {"mMax": 12}, "yMin": 0.5}]})");
    engine::SceneObject* obj = ResourceHelper::LoadRes("runnerTpl");
    ASSERT_NE(obj, nullptr);
    auto* r = obj->GetComponent<LifePlayer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(obj->activeSelf());  // hidden on creation
    EXPECT_EQ(r->timePerLevel, (std::vector<float>{2, 3}));
    EXPECT_EQ(r->timeMin, 12.0f);
    EXPECT_EQ(r->gainExp, 50);
    EXPECT_EQ(r->liveTime.GetMaxTime(), 12.0f);
    EXPECT_EQ(r->yMin, 0.5f);
    EXPECT_EQ(r->moveSPeedMin, 0.22080001f);  // defaults stand where the template is silent
}

}  // namespace
