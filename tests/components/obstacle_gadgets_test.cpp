/*
 * Exercises obstacle parts and level-building helpers: swinging and travelling hammers, tripod
 * legs, a saw trigger, marker replacement, random child removal and a wheel mark. The fixture
 * registers both the core and the component types and steps in quarter seconds, so each expected
 * value can be counted in whole frames. Hits, trigger contacts and bus events are sent by direct
 * calls, and the following frames show the delayed effects. Destruction is mostly deferred to the
 * end of a frame, which is why some checks skip pending objects or step once more.
 */
#include "components/obstacle_gadgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/kk_brain.h"
#include "components/register_types.h"
#include "core/event_dispacher.h"
#include "core/register_types.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/testing/test_world.h"
#include "util/random_helper.h"
#include "util/rotation_helper.h"

namespace {

using engine::Vector3;

// Frames of 0.25 s keep the timers exact in float.
class Gadgets : public ::testing::Test {
protected:
    Gadgets() : world(engine::testing::TestWorldOptions(0.25f, 0.25f)) {
        RegisterCoreTypes();
        RegisterComponentsTypes();
    }
    float Angle(engine::Component* c) {
        // The engine reports angles from 0 to 360. Values above 180 are mapped to negative ones,
        // so 355 becomes -5, and rounding to a thousandth lets the tests compare angles with plain
        // equality.
        float a = RotationHelper::GetlocalEulerAnglesByAxis(rotateAxis::z, c->transform());
        if (a > 180.0f) a -= 360.0f;
        return std::round(a * 1000.0f) / 1000.0f;
    }
    // Children marked for destruction stay in the list until the end of the frame, so counting the
    // list alone would give too many.
    int LiveChildren(engine::SceneObject* o) {
        int n = 0;
        for (auto& c : o->children())
            if (!c->destroyPending()) ++n;
        return n;
    }
    engine::testing::TestWorld world;
};

TEST_F(Gadgets, BigHamerSlamsDownRisesAtOnceAndWaitsAtTheTop) {
    auto* h = world.Create("hammer")->AddComponent<BigHamer>();
    h->rotate1 = 5;
    h->rotate2 = -5;
    h->YoyoRoate = 12;
    std::vector<float> angles;
    for (int i = 0; i < 6; ++i) {
        world.Step();
        angles.push_back(Angle(h));
    }
    // The rates are degrees per frame. Going down, 5 + 5 + 5 would be 15 and is held at 12; going
    // up, 12 - 5 - 5 leaves 2, and the next step is held at 0 instead of -3.
    EXPECT_EQ(angles, (std::vector<float>{5, 10, 12, 7, 2, 0}));
    // Eight frames of 0.25 s fill the 2 s wait, and the ninth frame starts the next slam.
    for (int i = 0; i < 8; ++i) {  // WaitRotateLastTime 2 s at the top
        world.Step();
        EXPECT_EQ(Angle(h), 0.0f) << i;
    }
    world.Step();
    EXPECT_EQ(Angle(h), 5.0f);
}

TEST_F(Gadgets, BigHamerWithoutYoyoSpinsOnAndNeverPauses) {
    auto* h = world.Create("hammer")->AddComponent<BigHamer>();
    h->IsYOYORotate = false;
    h->rotate1 = 30;
    world.Step(20);
    // Twenty frames of 30 degrees make 600, which reads as 240 after one full turn.
    EXPECT_NEAR(RotationHelper::GetlocalEulerAnglesByAxis(rotateAxis::z, h->transform()), 600.0f - 360.0f, 1e-2f);
}

TEST_F(Gadgets, MoveHamerLegsUseTheFirstDurationThenTheSecondAndPauseAtTheLapEnd) {
    auto* m = world.Create("obstacle")->AddComponent<MoveHamer>();
    m->posList = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // This duration applies to the leg towards posList[0]; the other legs use secondMoveDruation.
    // From the origin the first leg takes two frames and each later one eight.
    m->firstMoveDruation = 0.5f;
    m->secondMoveDruation = 2.0f;
    m->endWaitTime = 1.0f;
    auto pos = [&] { return m->transform()->localPosition(); };
    world.Step(2);
    EXPECT_EQ(pos(), Vector3(1, 0, 0)) << "first leg: 0.5 s";
    world.Step(4);
    EXPECT_EQ(pos(), Vector3(1, 0.5f, 0)) << "second leg half way after 1 s";
    world.Step(4);
    EXPECT_EQ(pos(), Vector3(1, 1, 0));
    world.Step(8);
    EXPECT_EQ(pos(), Vector3(0, 1, 0)) << "third leg: 2 s";
    // Four frames are the 1 s of endWaitTime, so the next lap starts only with the frames after
    // these.
    world.Step(4);
    EXPECT_EQ(pos(), Vector3(0, 1, 0)) << "the lap-end pause";
    world.Step(2);
    EXPECT_EQ(pos(), Vector3(1, 0, 0)) << "the first leg again in 0.5 s";
}

TEST_F(Gadgets, AHitOnAnyTripodLegDisablesEveryLegColliderATenthLater) {
    engine::SceneObject* tripod = world.Create("tripod");
    std::vector<engine::BoxCollider*> cols;
    // The legs must exist before the first frame, since the manager collects them from its
    // children then. The colliders are kept here to be checked later.
    for (int i = 0; i < 3; ++i) cols.push_back(world.Create("leg", tripod)->AddComponent<engine::BoxCollider>());
    auto* mgr = tripod->AddComponent<TripodLegManager>();
    world.SetFrameTime(0.05f);
    world.Step();
    ASSERT_EQ(mgr->legList.size(), 3u);
    mgr->legList[2]->Hited();
    // One frame is 0.05 s, short of the 0.1 s delay. The two frames after it bring the time to
    // 0.15 s, clear of any rounding at the limit.
    world.Step();
    for (auto* c : cols) EXPECT_TRUE(c->enabled());
    world.Step(2);
    for (auto* c : cols) EXPECT_FALSE(c->enabled());
    mgr->legList[0]->Hited();  // a second hit changes nothing further
    world.Step(3);
    for (auto* c : cols) EXPECT_FALSE(c->enabled());
}

TEST_F(Gadgets, SawContactKillsTheFighterOnceAndOtherTagsAreIgnored) {
    engine::SceneObject* enemy = world.Create("enemy");
    auto* brain = enemy->AddComponent<kkRangeMonsterBrain>();
    engine::SceneObject* sense = world.Create("sense", enemy);
    auto* saw = sense->AddComponent<touchSawTrigger>();
    engine::SceneObject* wall = world.Create("wall");
    auto* wallCol = wall->AddComponent<engine::BoxCollider>();
    engine::SceneObject* blade = world.Create("blade");
    blade->tag = "saw";
    auto* bladeCol = blade->AddComponent<engine::BoxCollider>();
    world.Step();
    // The trigger sits on a child, so it has to find the brain on its parent.
    EXPECT_EQ(saw->brain.get(), brain);
    // The wall has no "saw" tag, so the contact is ignored and the trigger stays ready for the
    // blade.
    saw->OnTriggerEnter(wallCol);
    EXPECT_TRUE(enemy->activeSelf());
    saw->OnTriggerEnter(bladeCol);
    EXPECT_FALSE(enemy->activeSelf());
    world.Step();
    EXPECT_EQ(sense->GetComponent<touchSawTrigger>(), nullptr);  // fires once
}

TEST_F(Gadgets, ChangePosToPrefabPlacesByRateAndAlwaysRemovesTheMarkers) {
    // Rates of 1 and 0 make the outcome certain for each place, whatever the random draws are.
    for (float rate : {1.0f, 0.0f}) {
        RandomHelper::SetSeed(5);
        engine::SceneObject* root = world.Create("markers");
        for (int i = 0; i < 3; ++i) world.Create("m", root)->transform()->SetLocalPosition({float(i), 0, 0});
        engine::SceneObject* group = world.Create("group", root);
        // The group's four children are alternatives, of which one is kept, so the group adds at
        // most one place beside its own.
        for (int i = 0; i < 4; ++i) world.Create("alt", group)->transform()->SetLocalPosition({0, 0, float(i + 1)});
        auto* c = root->AddComponent<ChangePosToPrefab>();
        c->prefabPathList = {"samples/Arena/prefabs/monster_dead"};
        c->createRate = rate;
        c->posOffset = {0, 1, 0};
        c->layer = 3;
        world.Step(2);
        // Three markers, the group itself (still listed: its destruction waits
        // for the end of the frame) and the group's one survivor.
        const int want = rate == 1.0f ? 5 : 0;
        // At rate 1 the count is 3 + 1 + 1 = 5 copies, and at rate 0 the markers are gone with
        // nothing in their place.
        ASSERT_EQ(LiveChildren(root), want) << rate;
        for (auto& ch : root->children()) {
            if (ch->destroyPending()) continue;
            EXPECT_EQ(ch->name.rfind("MonsterDead", 0), 0u);
            EXPECT_EQ(ch->transform()->localPosition().y, 1.0f);
            EXPECT_EQ(ch->layer, 3);
        }
        // Removed at once, so that nothing of this pass is left when the next one builds its
        // markers.
        engine::Engine::Get().DestroyImmediate(root);
    }
}

TEST_F(Gadgets, RandRetainChildsKeepsTheCountAsked) {
    RandomHelper::SetSeed(2);
    engine::SceneObject* live = world.Create("holder");
    live->SetActive(false);  // its Awake waits for the activation, when the children are there
    for (int i = 0; i < 5; ++i) world.Create("c", live);
    live->AddComponent<RandRetainChilds>();
    live->SetActive(true);
    world.Step();
    // No count is set on the component, so the one child kept out of five is its default.
    EXPECT_EQ(LiveChildren(live), 1);
}

TEST_F(Gadgets, WheelMarkHidesForHalfASecondOnRestartAndLeavesTheBusWhenDestroyed) {
    engine::SceneObject* level = world.Create("level");
    engine::SceneObject* wheel = world.Create("wheel", level);
    wheel->transform()->SetPosition({0, 1, 0});
    auto* mark = wheel->AddComponent<WheelMark>();
    mark->prefabOBJ = "samples/Arena/prefabs/wheel_mark";
    EventDispacher& bus = EventDispacher::GetInstance();
    // The bus is a singleton shared with other tests, so listeners are compared with this count
    // and not with zero.
    const size_t before = bus.ListenerCount("GE_ReStartGame");
    world.Step();
    engine::SceneObject* obj = mark->obj.get();
    engine::SceneObject* glow = mark->effect.get();
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_NEAR(obj->transform()->position().y, 1.0f - 0.6f, 1e-5f);
    EXPECT_NEAR(glow->transform()->position().y, 1.0f - 0.7699999f, 1e-5f);
    EXPECT_EQ(obj->transform()->parent(), level->transform());
    EXPECT_EQ(bus.ListenerCount("GE_ReStartGame"), before + 1);
    // The event hides both objects during the call itself, without waiting for a frame. The half
    // second then runs over the two frames below.
    bus.send("GE_ReStartGame");
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FALSE(glow->activeSelf());
    world.Step();  // 0.25 s
    EXPECT_FALSE(obj->activeSelf());
    world.Step();  // 0.5 s
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_TRUE(glow->activeSelf());
    // Refs turn false when their object is destroyed, which raw pointers cannot show, so they are
    // taken before the wheel goes.
    engine::Ref<engine::SceneObject> objRef(obj), glowRef(glow);
    engine::Engine::Get().DestroyImmediate(wheel);
    EXPECT_EQ(bus.ListenerCount("GE_ReStartGame"), before);
    bus.send("GE_ReStartGame");  // nobody destroyed is called
    world.Step();
    EXPECT_FALSE(objRef);        // the mark goes with the wheel mark
    EXPECT_TRUE(glowRef);        // the glow is left in the scene
}

}  // namespace
