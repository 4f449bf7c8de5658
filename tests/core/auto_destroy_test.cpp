/*
 * Checks how objects with a limited lifetime disappear. AutoDestroy counts frame time on its
 * object; when the time is up the object goes in that frame, or is handed to an AutoDestroyManager
 * if one exists, which spreads the work over frames. AutoDestroyObjectList separately records such
 * objects so they can all be cleared at once, and it is created when first needed. Both helpers
 * are reached through static instances, and the order in which objects are created decides who
 * updates first in a frame.
 */
#include "core/auto_destroy.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/auto_destroy_manager.h"
#include "core/auto_destroy_object_list.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::testing::TestWorld;

class AutoDestroyTest : public ::testing::Test {
protected:
    TestWorld world;
    SceneObject* Effect(float lifetime) {
        SceneObject* o = world.Create("Effect");
        AutoDestroy::SetAutoDestroy(o, lifetime);
        return o;
    }
};

TEST_F(AutoDestroyTest, ZeroLifetimeGoesOnTheFirstFrameStep) {
    Ref<SceneObject> o = Effect(0.0f);
    ASSERT_TRUE(o);
    world.Step();
    EXPECT_FALSE(o);
}

TEST_F(AutoDestroyTest, LifetimeInFrameTime) {
    // A quarter second is exact in binary, so the sums carry no rounding: 4 steps give exactly 1 s
    // and 20 steps exactly the default 5 s.
    world.SetFrameTime(0.25f);
    Ref<SceneObject> o = Effect(1.0f);
    SceneObject* plain = world.Create("Plain");
    auto* d = plain->AddComponent<AutoDestroy>();
    EXPECT_EQ(d->destroyTime, 5.0f);
    Ref<SceneObject> keep = plain;
    world.Step(3);
    EXPECT_TRUE(o);
    world.Step(1);
    EXPECT_FALSE(o);
    // With the 4 steps already made this is 19 x 0.25 = 4.75 s, one frame short of the default
    // lifetime.
    world.Step(15);
    EXPECT_TRUE(keep);
    world.Step(1);
    EXPECT_FALSE(keep);
}

TEST_F(AutoDestroyTest, ManagerDestroysAtMostFivePerFrame) {
    auto* manager = world.Create("Manager")->AddComponent<AutoDestroyManager>();
    ASSERT_EQ(AutoDestroyManager::instance.get(), manager);
    // Created after the manager: it sees them on the frame after they expire.
    std::vector<Ref<SceneObject>> effects;
    for (int i = 0; i < 7; ++i)
        effects.emplace_back(Effect(0.0f));
    auto alive = [&] {
        int n = 0;
        for (auto& r : effects)
            n += r ? 1 : 0;
        return n;
    };
    world.Step();  // expired and handed over; the manager ran earlier in the frame
    EXPECT_EQ(alive(), 7);
    // Five of the seven go and two stay. Indices 0 and 4 are the two ends of the first batch, so
    // entries are taken in the order they were handed over.
    world.Step();
    EXPECT_EQ(alive(), 2);
    EXPECT_FALSE(effects[0]);
    EXPECT_FALSE(effects[4]);
    world.Step();
    EXPECT_EQ(alive(), 0);
    world.Step();
    EXPECT_TRUE(manager->destroyList.empty());
}

TEST_F(AutoDestroyTest, ManagerDropsEntriesOfObjectsAlreadyGoneWithoutCounting) {
    auto* manager = world.Create("Manager")->AddComponent<AutoDestroyManager>();
    std::vector<Ref<SceneObject>> objs;
    for (int i = 0; i < 8; ++i)
        objs.emplace_back(world.Create("O"));
    for (auto& o : objs)
        manager->AddToDestroy(o.get());
    // These objects die while their entries are still queued. If dead entries used up the frame's
    // allowance of five, only two of the five live objects would go in the next step.
    for (int i = 0; i < 3; ++i)
        world.engine().DestroyImmediate(objs[static_cast<size_t>(i)].get());
    world.Step();
    for (auto& o : objs)
        EXPECT_FALSE(o);  // 3 gone dropped, 5 destroyed
    EXPECT_TRUE(manager->destroyList.empty());

    // Repeated entries of one object still count in the frame.
    Ref<SceneObject> twice = world.Create("Twice");
    std::vector<Ref<SceneObject>> rest;
    for (int i = 0; i < 4; ++i)
        rest.emplace_back(world.Create("R"));
    for (int i = 0; i < 4; ++i)
        manager->AddToDestroy(twice.get());
    for (auto& r : rest)
        manager->AddToDestroy(r.get());
    world.Step();
    EXPECT_FALSE(twice);
    EXPECT_FALSE(rest[0]);  // 4 counts for `twice` + rest[0] = 5
    EXPECT_TRUE(rest[1]);
    world.Step();
    for (auto& r : rest)
        EXPECT_FALSE(r);
}

TEST_F(AutoDestroyTest, RegisterRecordsPrunesAndClearsAll) {
    engine::log::Capture capture;
    world.SetFrameTime(0.5f);
    // 100 s is far longer than this test runs, so whatever leaves the list or the scene does so
    // through pruning or clearing and not through its own timer.
    Ref<SceneObject> a = Effect(100.0f);
    Ref<SceneObject> b = Effect(100.0f);
    Ref<SceneObject> c = Effect(100.0f);
    EXPECT_FALSE(AutoDestroyObjectList::_instance);  // created on first use, at the first frame
    world.Step();
    AutoDestroyObjectList* reg = AutoDestroyObjectList::_instance.get();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->gameObject()->scene(), world.engine().activeScene());
    EXPECT_EQ(reg->list.size(), 3u);

    // Dead entries are pruned at intervals and not in each frame, so the list still holds three
    // for a while. The pruning pass removes only the dead one and keeps the order of the others.
    world.engine().DestroyImmediate(b.get());  // destroyed by other means: no error
    world.Step(2);                             // 1.5 s: not pruned yet
    EXPECT_EQ(reg->list.size(), 3u);
    world.Step(1);  // 2 s
    ASSERT_EQ(reg->list.size(), 2u);
    EXPECT_EQ(reg->list[0], a);
    EXPECT_EQ(reg->list[1], c);

    reg->ClearAllObjects();  // including ones whose time has not run out
    EXPECT_TRUE(reg->list.empty());
    // ClearAllObjects empties the list at once; the objects themselves are checked only after the
    // next frame.
    world.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    for (auto& line : capture.Lines())
        EXPECT_NE(line.level, engine::log::Level::Error) << line.text;
}

TEST_F(AutoDestroyTest, RegisterIsRecreatedAfterItsSceneGoes) {
    AutoDestroyObjectList* first = AutoDestroyObjectList::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AutoDestroyObjectList::instance(), first);
    // The register lives on a scene object, so destroying that object must make the static
    // reference read null and the next instance() call build a new one.
    world.engine().DestroyImmediate(first->gameObject());
    AutoDestroyObjectList* second = AutoDestroyObjectList::instance();
    ASSERT_NE(second, nullptr);
    // The new pointer is not compared with the old one: freed memory may be reused, so equal
    // addresses would prove nothing.
    EXPECT_NE(AutoDestroyObjectList::_instance.id(), engine::ObjectId{});
    EXPECT_EQ(AutoDestroyObjectList::_instance.get(), second);
}

}  // namespace
