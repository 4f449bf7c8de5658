/*
 * Exercises an object pool and several delay components in a world with its own temporary resource
 * folder. Delays are counted in stepped frames of 0.125 s, so 0.25 s is two steps and 0.5 s is
 * four. DelayActive and DelayPlayEffect put a carrier object in the scene that waits, acts and
 * then goes away, which the tests follow through Refs and the number of root objects. The pool
 * keeps recycled objects in a list per name and hands them out oldest first. Pool entries and
 * delay targets may be destroyed meanwhile, and both kinds of code have to pass over them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/testing/test_world.h"
#include "fx/active_list.h"
#include "fx/delay_active.h"
#include "fx/delay_play_effect.h"
#include "fx/game_effect.h"
#include "fx/object_pool.h"
#include "fx/random_play.h"
#include "fx/run_with_delay_with_index.h"
#include "util/random_helper.h"

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;

namespace {

/// A resource folder of its own with a few templates; frames of 0.125 s, so
/// that delays add up exactly in floats.
class PoolAndDelays : public ::testing::Test {
protected:
    // The folder name holds the process id, so test processes running side by side do not share
    // it, and anything left under that name is removed first. The settings and templates are in
    // place before the world is made with this folder.
    PoolAndDelays()
        : root_(fs::temp_directory_path() / ("lifespan-pooldelays-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        Write("coin.json", R"({"kind": "template", "root": {"name": "coin", "scale": [2, 2, 2]}})");
        Write("gem.json", R"({"kind": "template", "root": {"name": "gem"}})");
        Write("hidden.json", R"({"kind": "template", "root": {"name": "hidden", "active": false}})");
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.125f, 0.025f, root_.string()});
        // Each test starts with no recycled objects and no remembered templates.
        pool_.Pool.clear();
        pool_.Prefabs.clear();
    }
    // The world is let go first, while its folder and pool_ still exist. Left to member order,
    // pool_ would be destroyed before the world.
    ~PoolAndDelays() override {
        world_.reset();
        fs::remove_all(root_);
    }
    // Makes the folders on the way, so that a path such as anim/two.json works. The stream is a
    // temporary that closes at the end of its statement, so the file is complete on return.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    // A carrier is a root object of its own, so this count shows carriers coming and going.
    size_t Roots() { return world_->engine().activeScene()->GetRootGameObjects().size(); }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
    ObjectPool pool_;
};

TEST_F(PoolAndDelays, GetObjReusesTheOldestAndRenamesIt) {
    SceneObject* a = pool_.GetObj("Coin", "coin");
    SceneObject* b = pool_.GetObj("Coin", "coin");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "nothing free: a new object though others of the name are in use";
    EXPECT_EQ(a->name, "Coin");
    EXPECT_TRUE(a->activeSelf());

    // Renamed while in use, to show that GetObj sets the name back when the object is handed out
    // again.
    b->name = "renamed meanwhile";
    // b goes back before a, so oldest first means b here, although a was made first.
    pool_.RecycleObj("Coin", b);
    pool_.RecycleObj("Coin", a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    SceneObject* first = pool_.GetObj("Coin", "coin");
    EXPECT_EQ(first, b) << "oldest first";
    EXPECT_EQ(first->name, "Coin");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(pool_.GetObj("Coin", "coin"), a);
    // Objects that are handed out leave the list, which holds just the free ones.
    EXPECT_EQ(pool_.Pool["Coin"].size(), 0u);

    // A hidden template still gives an active object.
    SceneObject* h = pool_.GetObj("Hidden", "hidden");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->activeSelf());
}

TEST_F(PoolAndDelays, TheFirstPathGivenForANameIsKept) {
    SceneObject* a = pool_.GetObj("Thing", "coin");
    // The coin template has scale 2 and gem sets none, so the scale tells which of them b was made
    // from.
    SceneObject* b = pool_.GetObj("Thing", "gem");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform()->localScale(), a->transform()->localScale()) << "made from coin, not gem";
    EXPECT_EQ(b->transform()->localScale(), (engine::Vector3{2, 2, 2}));

    engine::log::Capture log;
    // A failed load gives null and a log entry, and leaves the name open for another path.
    EXPECT_EQ(pool_.GetObj("Nothing", "missing"), nullptr);
    EXPECT_TRUE(log.Contains("wrong prefab path:missing"));
    SceneObject* later = pool_.GetObj("Nothing", "gem");
    ASSERT_NE(later, nullptr) << "a path that failed is not kept";
    EXPECT_EQ(later->name, "Nothing");
}

TEST_F(PoolAndDelays, RecyclingDestroysOnceAListHoldsMoreThanTheCap) {
    pool_.maxObjNum = 3;
    std::vector<Ref<SceneObject>> made;
    for (int k = 0; k < 5; ++k)
        made.emplace_back(pool_.GetObj("Coin", "coin"));
    // The size is checked before an object goes in. With a cap of 3, the fourth finds 3 in the
    // list and is still added; the fifth finds 4, which is more than 3, and is destroyed.
    for (auto& r : made)
        pool_.RecycleObj("Coin", r.get());
    // The Refs are read after a frame, so that a destroy put off until the frame's end has taken
    // effect.
    world_->Step();
    EXPECT_EQ(pool_.Pool["Coin"].size(), 4u) << "at most maxObjNum + 1";
    EXPECT_TRUE(made[3]);
    EXPECT_FALSE(made[4]) << "the fifth was destroyed";
}

TEST_F(PoolAndDelays, TheDefaultCapKeeps101) {
    EXPECT_EQ(pool_.maxObjNum, 100);
    std::vector<Ref<SceneObject>> made;
    // These are made directly in the world: RecycleObj accepts objects under a name that GetObj
    // has never been asked for.
    for (int k = 0; k < 102; ++k)
        made.emplace_back(world_->Create("c"));
    for (auto& r : made)
        pool_.RecycleObj("C", r.get());
    world_->Step();
    EXPECT_EQ(pool_.Pool["C"].size(), 101u);
    EXPECT_TRUE(made[100]);
    EXPECT_FALSE(made[101]);
}

TEST_F(PoolAndDelays, ObjectsThatDiedWithTheirSceneAreNeverHandedOut) {
    SceneObject* a = pool_.GetObj("Coin", "coin");
    SceneObject* b = pool_.GetObj("Coin", "coin");
    pool_.RecycleObj("Coin", a);
    pool_.RecycleObj("Coin", b);
    engine::DestroyImmediate(a);
    // a died while in the list and is passed over. Taking b empties the list, so once b is
    // destroyed as well the next call has to make a new object.
    EXPECT_EQ(pool_.GetObj("Coin", "coin"), b);
    engine::DestroyImmediate(b);
    SceneObject* c = pool_.GetObj("Coin", "coin");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->activeSelf());
    // Dead entries do not count towards the cap either.
    pool_.maxObjNum = 0;
    SceneObject* d = pool_.GetObj("Coin", "coin");
    pool_.RecycleObj("Coin", c);
    engine::DestroyImmediate(c);
    pool_.RecycleObj("Coin", d);
    world_->Step();
    ASSERT_EQ(pool_.Pool["Coin"].size(), 1u);
    EXPECT_EQ(pool_.Pool["Coin"][0].get(), d);
}

TEST_F(PoolAndDelays, DelayActiveHidesAtOnceAndShowsWhenTheDelayRunsOut) {
    SceneObject* x = world_->Create("x");
    const size_t before = Roots();
    // Held by a Ref, since the carrier destroys itself when the delay runs out.
    Ref<SceneObject> carrier = DelayActive::setDelayActive(0.5f, x);
    ASSERT_TRUE(carrier);
    EXPECT_EQ(Roots(), before + 1);
    EXPECT_FALSE(x->activeSelf()) << "hidden at once";
    world_->Step(3);  // 0.375 s
    EXPECT_FALSE(x->activeSelf());
    world_->Step();  // 0.5 s
    EXPECT_TRUE(x->activeSelf());
    EXPECT_FALSE(carrier) << "the carrier goes with it";
}

// A bare Behaviour, used for its enabled flag.
class Probe : public engine::Behaviour {};

TEST_F(PoolAndDelays, DelayEnableComesBackWhateverHappenedMeanwhile) {
    auto* probe = world_->Create("p")->AddComponent<Probe>();
    DelayActive::setDelayEnable(0.25f, probe);
    EXPECT_FALSE(probe->enabled());
    world_->Step();
    // The end of the delay sets the flag to true whatever it is by then, so switching it on and
    // off during the wait makes no difference.
    probe->SetEnabled(true);
    probe->SetEnabled(false);  // toggled in between
    world_->Step();
    EXPECT_TRUE(probe->enabled());
}

TEST_F(PoolAndDelays, DelayedTargetsThatDieFirstAreSkipped) {
    Ref<SceneObject> hidden = world_->Create("hidden");
    Ref<SceneObject> doomed = world_->Create("doomed");
    auto* probe = world_->Create("p")->AddComponent<Probe>();
    // One carrier for each kind of delay, all due after two frames.
    Ref<SceneObject> c1 = DelayActive::setDelayActive(0.25f, hidden);
    Ref<SceneObject> c2 = DelayActive::setDelayEnable(0.25f, probe);
    Ref<SceneObject> c3 = DelayActive::setDelayDestroy(0.25f, doomed);
    engine::DestroyImmediate(hidden.get());
    engine::DestroyImmediate(probe->gameObject());
    engine::DestroyImmediate(doomed.get());
    // Capture starts after the targets are destroyed, so it sees just what is logged from the
    // carriers' frames on. Three steps go one frame past the delay.
    engine::log::Capture log;
    world_->Step(3);
    EXPECT_TRUE(log.AtLeast(engine::log::Level::Warn).empty());
    EXPECT_FALSE(c1);
    EXPECT_FALSE(c2);
    EXPECT_FALSE(c3);
}

TEST_F(PoolAndDelays, DelayDestroyAndAComponentThatKeepsItsCarrier) {
    Ref<SceneObject> doomed = world_->Create("doomed");
    DelayActive::setDelayDestroy(0.25f, doomed);
    world_->Step();
    EXPECT_TRUE(doomed);
    world_->Step();
    EXPECT_FALSE(doomed);

    SceneObject* holder = world_->Create("holder");
    SceneObject* target = world_->Create("target");
    target->SetActive(false);
    // Added by hand instead of through the static helpers, so the component sits on an object that
    // has to survive it. Its fields are set before the first step, as 0.125 s is over after that
    // one frame.
    auto* d = holder->AddComponent<DelayActive>();
    d->activeObj = target;
    d->delayTime = 0.125f;
    world_->Step();
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(holder->GetComponent<DelayActive>(), nullptr);
    EXPECT_TRUE(holder->activeSelf()) << "IsNeedDestroyObj off: only the component goes";
}

TEST_F(PoolAndDelays, DelayPlayEffectPlacesScalesOrPlaysNothing) {
    const size_t base = Roots();
    // setScale replaces the template's scale instead of multiplying it: 3 gives (3, 3, 3), not 2 *
    // 3 = 6.
    Ref<DelayPlayEffect> scaled = DelayPlayEffect::setDelayPlayEffect(0.25f, "coin", {1, 2})->setScale(3);
    Ref<DelayPlayEffect> plain = DelayPlayEffect::setDelayPlayEffect(0.25f, "coin", {-1, 0});
    Ref<DelayPlayEffect> empty = DelayPlayEffect::setDelayPlayEffect(0.25f, "", {0, 0});
    EXPECT_EQ(Roots(), base + 3);
    world_->Step(2);
    EXPECT_FALSE(scaled);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(empty) << "an empty path still removes its carrier";
    std::vector<SceneObject*> coins;
    for (auto& r : world_->engine().activeScene()->GetRootGameObjects())
        if (r->name == "coin") coins.push_back(r);
    ASSERT_EQ(coins.size(), 2u);
    // Three carriers have gone and two coins have come; the empty path made no object.
    EXPECT_EQ(Roots(), base + 2);
    // The effects appear in the order they were set up, so the first coin is the scaled one. The
    // 2D position is given z = 0.
    EXPECT_EQ(coins[0]->transform()->position(), (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(coins[0]->transform()->localScale(), (engine::Vector3{3, 3, 3}));
    EXPECT_EQ(coins[1]->transform()->localScale(), (engine::Vector3{2, 2, 2}))
        << "scale 1 keeps the template's";
}

TEST_F(PoolAndDelays, EachIndexedCallbackRunsOnceWithItsOwnIndex) {
    SceneObject* obj = world_->Create("o");
    std::vector<std::pair<int, int>> calls;  // (index, step)
    // Captured by reference, so each callback notes the number of the frame it ran in.
    int step = 0;
    RunWithDelayWithIndex::AddDelayCallBack(
        obj, [&](int i) { calls.emplace_back(i, step); }, 1.0f, 7);
    RunWithDelayWithIndex::AddDelayCallBack(
        obj, [&](int i) { calls.emplace_back(i, step); }, 2.0f, 9);
    EXPECT_EQ(obj->GetComponents<RunWithDelayWithIndex>().size(), 2u);
    // At 0.125 s a frame, 1.0 s is 8 frames and 2.0 s is 16. The four frames after that would show
    // a callback that ran again.
    for (step = 1; step <= 20; ++step)
        world_->Step();
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, 8}, {9, 16}}));
    EXPECT_TRUE(obj->GetComponents<RunWithDelayWithIndex>().empty());
    EXPECT_TRUE(obj->activeSelf());
    // A null target gives a null result instead of a component.
    EXPECT_EQ(RunWithDelayWithIndex::AddDelayCallBack(
                  nullptr, [](int) {}, 1, 1),
              nullptr);
}

TEST_F(PoolAndDelays, ActiveListMirrorsItsObject) {
    SceneObject* owner = world_->Create("owner");
    SceneObject* a = world_->Create("a");
    SceneObject* b = world_->Create("b");
    a->SetActive(false);
    auto* list = owner->AddComponent<ActiveList>();
    // The null entry is deliberate: the list has to skip empty slots, just as it must skip b once
    // that is destroyed below.
    list->boundActiveList = {a, b, nullptr};
    world_->Step();
    EXPECT_TRUE(a->activeSelf()) << "the first frame copies the owner's state";
    owner->SetActive(false);
    // No step comes between: the listed objects follow the owner's switch at once.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    engine::DestroyImmediate(b);
    owner->SetActive(true);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolAndDelays, GameEffectsDestroyThemselvesAfterTheirTime) {
    SceneObject* owner = world_->Create("owner");
    owner->transform()->SetPosition({1, 1, 1});
    auto* fx = owner->AddComponent<GameEffect>();
    EXPECT_EQ(fx->path, "Balls/Prefabs/dajia02");
    EXPECT_EQ(fx->path2, "fx/yan");
    EXPECT_FLOAT_EQ(fx->autoDestroyTime, 0.7f);
    fx->path = "gem";
    fx->offSet = {0, 2, 0};
    fx->autoDestroyTime = 0.5f;
    // Plays at the owner's position plus offSet: (1, 1, 1) + (0, 2, 0) = (1, 3, 1). The test takes
    // no object back from this call, so it looks for the gem by name among the roots.
    fx->PlayEffect();
    Ref<SceneObject> played = GameEffect::Play("coin", 0.25f, {4, 0, 0});
    ASSERT_TRUE(played);
    EXPECT_EQ(played->transform()->position(), (engine::Vector3{4, 0, 0}));
    SceneObject* gem = nullptr;
    for (auto& r : world_->engine().activeScene()->GetRootGameObjects())
        if (r->name == "gem") gem = r;
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->transform()->position(), (engine::Vector3{1, 3, 1}));
    Ref<SceneObject> gemRef = gem;
    // Three frames make 0.375 s, past the coin's 0.25 s but short of the gem's 0.5 s. The two
    // after that make 0.625 s.
    world_->Step(3);
    EXPECT_FALSE(played);
    EXPECT_TRUE(gemRef);
    world_->Step(2);
    EXPECT_FALSE(gemRef);
}

/// Draws 0.9 every time: RandomPlay's delay becomes 0.9 * RandTime.
class FixedDraw : public RandomSource {
public:
    double NextDouble() override { return 0.9; }
    int NextInt(int n) override { return n - 1; }
};

TEST_F(PoolAndDelays, RandomPlayStartsItsStateWithinItsRandomTime) {
    // Written after the world was made, then loaded by its path without the extension. Idle is the
    // default state, so being in Run later can be put down to RandomPlay.
    Write("anim/two.json", R"({"kind": "animator",
        "clips": [{"name": "Idle", "length": 1, "loop": true, "curves": []},
                  {"name": "Run", "length": 1, "loop": true, "curves": []}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"}]}]})");
    RandomHelper::SetSource(std::make_unique<FixedDraw>());
    // Shorter frames allow a look close on either side of the 0.18 s delay: 8 of them make 0.16 s
    // and 10 make 0.2 s.
    world_->SetFrameTime(0.02f);
    auto* obj = world_->Create("runner");
    auto* animator = obj->AddComponent<engine::Animator>();
    animator->runtimeAnimatorController = engine::Resources::Load<engine::AnimatorController>("anim/two");
    ASSERT_TRUE(animator->runtimeAnimatorController);
    auto* rp = obj->AddComponent<RandomPlay>();
    EXPECT_EQ(rp->PlayName, "Run");
    EXPECT_FLOAT_EQ(rp->RandTime, 0.2f);
    world_->Step(8);  // 0.16 s of the 0.18 s drawn
    // Asserted, not just expected, because rp is read on the next line and must still exist.
    ASSERT_EQ(obj->GetComponent<RandomPlay>(), rp);
    EXPECT_FLOAT_EQ(rp->cd.GetMaxTime(), 0.18f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    world_->Step(2);  // 0.2 s
    EXPECT_EQ(obj->GetComponent<RandomPlay>(), nullptr) << "removed once it has started the state";
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // The fixed source was set through a static call and is not tied to the fixture, so the test
    // ends by seeding RandomHelper.
    RandomHelper::SetSeed(12345);
}

}  // namespace
