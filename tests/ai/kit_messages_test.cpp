/*
 * Checks the parts that carry a hit or an attack from one component to another: hit point
 * arithmetic, parameter records, the event dispatcher, the messager helper and the spear fighter's
 * animation events. The first two need no world and are plain tests. The dispatcher and messager
 * tests record handler calls in a vector or counter and compare the order and number. The fighter
 * tests load the real controller file and let the animator fire the events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/hp_body.h"
#include "ai/kk_event_dispacher.h"
#include "ai/kk_fighter_ani.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::AiWorld;

// Each row hurts first and heals the result, so wantAfterHeal builds on wantAfterHurt. In the
// third row 2 + 5 would be 7 and is cut to the maximum of 3; in the second 2 - 5 stops at 0, and a
// heal of 0 leaves it there.
TEST(HPDataTest, HurtAndHealStayInsideZeroAndMax) {
    struct Case {
        int hp, max;
        int hurt, heal;
        int wantAfterHurt, wantAfterHeal;
    };
    const Case cases[] = {
        {0, 3, 1, 0, 0, 0},   // a body at 0 is not hurt further
        {2, 3, 5, 0, 0, 0},   // a hurt larger than HP stops at 0
        {2, 3, 0, 5, 2, 3},   // a heal never passes the maximum
        {3, 3, 1, 1, 2, 3},
    };
    for (const Case& c : cases) {
        HPData d;
        // The order is current hit points, then maximum.
        d.Reset(c.hp, c.max);
        d.BeenHurt(c.hurt);
        EXPECT_EQ(d.HP, c.wantAfterHurt) << c.hp << " hurt " << c.hurt;
        d.BeenHeal(c.heal);
        EXPECT_EQ(d.HP, c.wantAfterHeal) << c.hp << " heal " << c.heal;
    }
    HPData d;
    d.Reset(1, 3);
    // Exact comparison is fine here because both sides are the same float division.
    EXPECT_EQ(d.Rate(), 1.0f / 3.0f);
    EXPECT_FALSE(d.IsDead());
    d.BeenHurt(1);
    EXPECT_TRUE(d.IsDead());
    // Without arguments, Reset brings the body just killed back to full.
    d.Reset();
    EXPECT_TRUE(d.IsFull());
}

TEST(kkParameterTest, IntRecordIgnoresKeysAndBaseAnswersEmpty) {
    kkParameterInt p;
    p.SetInt("a", 5);
    // Written under "a" and read under "b": the record holds a single number, whatever the key.
    EXPECT_EQ(p.GetInt("b"), 5);
    p.SetInt(7);
    EXPECT_EQ(p.GetInt(), 7);
    // The base accepts the setters but stores nothing, so the getters below still give zero, an
    // empty string and empty references.
    kkParameter base;
    base.SetInt("a", 5);
    base.SetFloat("a", 2.0f);
    base.SetString("a", "x");
    EXPECT_EQ(base.GetInt("a"), 0);
    EXPECT_EQ(base.GetFloat("a"), 0.0f);
    EXPECT_EQ(base.GetString("a"), "");
    EXPECT_FALSE(base.GetGameObject("a"));
    EXPECT_FALSE(base.GetObject("a"));
    kkParameterFloat f;
    // GetInt below answers with this 4 for a key that was not set.
    f.par1 = 4;
    f.se("a", 9.0f);
    EXPECT_EQ(f.GetInt("z"), 4);
}

class KitMessages : public AiWorld {};

TEST_F(KitMessages, DuplicatesRunTwiceAndRemovalTakesEveryCopyKeepingTheOthersInOrder) {
    auto* d = world().Create("enemy")->AddComponent<kkEventDispacher>();
    std::vector<std::string> runs;
    // Listeners are shared handles and removal compares the handle, so the test keeps a and b to
    // pass the same ones again later.
    auto a = std::make_shared<GameHandler>([&] { runs.push_back("a"); });
    auto b = std::make_shared<GameHandler>([&] { runs.push_back("b"); });
    d->addListener("OE_AttackOnce", a);
    d->addListener("OE_AttackOnce", b);
    d->addListener("OE_AttackOnce", a);
    d->send("OE_AttackOnce");
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "a"}));
    // One call takes out both copies of a, leaving b alone.
    d->removeListener("OE_AttackOnce", a);
    d->removeListener("never used", a);  // no list: left alone
    runs.clear();
    // The other spelling of send; it reaches the same list.
    d->sendEvent("OE_AttackOnce");
    EXPECT_EQ(runs, (std::vector<std::string>{"b"}));
    d->send("");
    d->send("nobody");
    d->addListener("", a);  // an empty name is ignored
    EXPECT_EQ(d->ListenerCount(""), 0u);
    // Still the single "b": the empty name and the name without listeners ran nothing.
    EXPECT_EQ(runs.size(), 1u);
}

// A handler that changes the list being delivered must not invalidate the
// walk: handles removed meanwhile are not called, handles added wait for the
// next send.
TEST_F(KitMessages, ChangesDuringDeliveryAreSafe) {
    auto* d = world().Create("enemy")->AddComponent<kkEventDispacher>();
    std::vector<std::string> runs;
    // Declared empty ahead of first, whose lambda captures it by reference and reads it when the
    // event is delivered. By then it has been assigned; a capture by value would hold null.
    std::shared_ptr<GameHandler> second;
    auto late = std::make_shared<GameHandler>([&] { runs.push_back("late"); });
    auto first = std::make_shared<GameHandler>([&] {
        runs.push_back("first");
        d->removeListener("hit", second);
        for (int i = 0; i < 64; ++i) d->addListener("hit", late);  // forces the list to reallocate
    });
    second = std::make_shared<GameHandler>([&] { runs.push_back("second"); });
    d->addListener("hit", first);
    d->addListener("hit", second);
    d->send("hit");
    // second was in the list when the send began but had been removed before its turn, and the 64
    // new handles were not part of this delivery.
    EXPECT_EQ(runs, (std::vector<std::string>{"first"}));
    // Without this the next send would run first again and add another 64 handles while being
    // counted.
    d->removeListener("hit", first);
    runs.clear();
    d->send("hit");
    EXPECT_EQ(runs.size(), 64u);
}

TEST_F(KitMessages, SendMessageWithoutMessagerIsDroppedAndAddListenerAddsOne) {
    engine::SceneObject* o = world().Create("enemy");
    // Sending does not create a messager, unlike kkAddListener below; a null object is accepted as
    // well.
    kkMessagerHelper::kkSendMessage(o, "HPE_BeenAttacked");
    kkMessagerHelper::kkSendMessage(nullptr, "HPE_BeenAttacked");
    EXPECT_EQ(o->GetComponent<kkMessager>(), nullptr);  // no messager was added
    int runs = 0;
    kkMessagerHelper::kkAddListener(o, "ping", std::make_shared<GameHandler>([&] { ++runs; }));
    ASSERT_NE(o->GetComponent<kkMessager>(), nullptr);
    kkMessagerHelper::kkSendMessage(o, "ping");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(kkMessagerHelper::GetkkMessanger(o), o->GetComponent<kkMessager>());
}

// No brain is attached, so the listener added here is what receives the message. ActionIntPar
// adapts a function taking an int to the general handler type, which lets the damage arrive as a
// number.
TEST_F(KitMessages, HPBodyTurnsAHitIntoTheMessageWithTheDamage) {
    engine::SceneObject* o = world().Create("enemy");
    auto* body = o->AddComponent<HPBody>();
    std::vector<int> damages;
    kkMessagerHelper::kkAddListener(
        o, HPEventStr::BeenAttacked,
        std::make_shared<GameHandler>(ActionIntPar([&](int32_t dmg) { damages.push_back(dmg); })));
    body->BeenAttacked(2);
    body->BeenAttacked(1);
    // Each message carries its own hit; a running total would read 2, 3.
    EXPECT_EQ(damages, (std::vector<int>{2, 1}));
}

// The spear fighter on the shipped controller.
class FighterAnimation : public AiWorld {
protected:
    // Copies the real controller into the test folder, then writes a template that refers to it by
    // resource path. SpearRoot names the child "Spear" and is resolved to that object when the
    // template is instantiated.
    FighterAnimation() {
        std::filesystem::create_directories(root_ / "anim");
        std::filesystem::copy_file(std::filesystem::path(LIFESPAN_RESOURCES_DIR) / "anim/spear_fighter.json",
                                   root_ / "anim/spear_fighter.json");
        WriteTemplate("fighter", R"({"name": "Fighter", "components": [
            {"type": "Animator", "runtimeAnimatorController": "anim/spear_fighter"},
            {"type": "sibadaHumanFighter", "SpearRoot": "Spear", "spearReborn": 0.5}],
          "children": [{"name": "Spear"}]})");
    }
    // Gives null when the template cannot be instantiated, so callers assert on the result before
    // using it.
    sibadaHumanFighter* Make() {
        engine::SceneObject* o = engine::Instantiate(LoadTemplate("fighter"));
        return o ? o->GetComponent<sibadaHumanFighter>() : nullptr;
    }
    // Reads the attack clip through the controller the animator uses, so it shows events added at
    // run time.
    static std::vector<std::pair<std::string, float>> Events(sibadaHumanFighter* f) {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& e : f->animator()->runtimeAnimatorController->FindClip(sibadaHumanFighter::kAttackClip)->events())
            out.emplace_back(e.functionName, e.time);
        return out;
    }
};

TEST_F(FighterAnimation, PlayAniSetsTheIntegerParameter) {
    sibadaHumanFighter* f = Make();
    ASSERT_NE(f, nullptr);
    // The last row passes a value outside the named ones and expects the same 1 as stand.
    const std::pair<fightAni, int> cases[] = {
        {fightAni::attack, 3}, {fightAni::move, 2}, {fightAni::stand, 1}, {static_cast<fightAni>(9), 1}};
    for (auto [ani, want] : cases) {
        f->PlayAni(ani);
        EXPECT_EQ(f->animator()->GetInteger("AnimationType"), want) << static_cast<int>(ani);
    }
}

// Whichever of the brain's AddShootLisner and the fighter's first frame comes
// first, the attack clip carries the throw at 0.07 s and the hide at 0.08 s.
TEST_F(FighterAnimation, ThrowAndHideEventsSurviveEitherStartOrder) {
    for (bool listenerFirst : {true, false}) {
        // Events are added to the clip of a loaded controller. Clearing the resources makes the
        // second round load its own, so it does not start with the events of the first.
        engine::Resources::Clear();
        sibadaHumanFighter* f = Make();
        ASSERT_NE(f, nullptr);
        auto handle = std::make_shared<GameHandler>([] {});
        if (listenerFirst) f->AddShootLisner(handle);
        world().Step();  // the fighter's first frame
        if (!listenerFirst) f->AddShootLisner(handle);
        const auto events = Events(f);
        // Exactly two: neither order may lose an event or add one twice.
        ASSERT_EQ(events.size(), 2u) << listenerFirst;
        EXPECT_EQ(events[0], (std::pair<std::string, float>{"shootBullet", 0.07f}));
        EXPECT_EQ(events[1], (std::pair<std::string, float>{"HideSpear", 0.08f}));
        engine::Engine::Get().DestroyImmediate(f->gameObject());
    }
}

TEST_F(FighterAnimation, AnAttackThrowsHidesTheSpearAndEndsInFour) {
    sibadaHumanFighter* f = Make();
    ASSERT_NE(f, nullptr);
    int throws = 0;
    f->AddShootLisner(std::make_shared<GameHandler>([&] { ++throws; }));
    // The fighter's first frame has to run before the attack so that its events are on the clip.
    world().Step();
    engine::SceneObject* spear = f->SpearRoot.get();
    ASSERT_NE(spear, nullptr);
    f->PlayAni(fightAni::attack);
    // Past both events, at 0.07 s and 0.08 s, but well before the spear's return at about 0.08 +
    // 0.5 = 0.58 s.
    world().StepSeconds(0.2f);
    EXPECT_EQ(throws, 1);
    EXPECT_FALSE(spear->activeSelf());  // left the hand at 0.08 s
    // Brings the total to 0.7 s, past that return.
    world().StepSeconds(0.5f);
    EXPECT_TRUE(spear->activeSelf());  // back after spearReborn
    EXPECT_EQ(f->animator()->GetInteger("AnimationType"), 4);  // the attack-end state's hook
    // Still one throw, so the attack clip has not played a second time.
    EXPECT_EQ(throws, 1);
}

}  // namespace
