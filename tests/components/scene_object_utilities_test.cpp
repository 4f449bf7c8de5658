// The scene-object operations of CompmentHelper that act on the movement kit
// and on children.
#include <gtest/gtest.h>

#include "components/auto_rotation.h"
#include "components/lock_pos_z.h"
#include "components/register_types.h"
#include "core/compment_helper.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector3;

// Registers the component types before each test's body and sets the playing flag back to false at
// the end. That flag belongs to Application and not to the world, so a test that left it true
// would affect the ones after it.
class SceneObjectUtilitiesTest : public ::testing::Test {
protected:
    SceneObjectUtilitiesTest() { RegisterComponentsTypes(); }
    ~SceneObjectUtilitiesTest() override { engine::Application::SetPlaying(false); }
    engine::testing::TestWorld world;
};

TEST_F(SceneObjectUtilitiesTest, RemoveAllChildrenEmptiesTheParentInTheSameFrameInAndOutOfPlay) {
    // The two modes differ only in when the children die, so the parent's child count must be 0
    // right after the call in both.
    for (bool playing : {true, false}) {
        engine::Application::SetPlaying(playing);
        auto* row = world.Create("row");
        engine::SceneObject* kids[3];
        for (auto*& k : kids) k = world.Create("cube", row);
        // Reads null once the object is destroyed, which lets the test tell a detached child from
        // a dead one.
        engine::Ref<engine::SceneObject> first(kids[0]);
        CompmentHelper::RemoveAllChildren(row->transform());
        EXPECT_EQ(row->transform()->childCount(), 0) << "playing " << playing;
        if (playing) {
            // Detached, alive until the end of the frame.
            ASSERT_NE(first.get(), nullptr);
            EXPECT_EQ(first->transform()->parent(), nullptr);
        }
        world.Step();
        EXPECT_EQ(first.get(), nullptr) << "playing " << playing;
        CompmentHelper::RemoveAllChildren(row->transform());  // no children: nothing
        CompmentHelper::RemoveAllChildren(nullptr);
        EXPECT_EQ(row->transform()->childCount(), 0);
    }
}

TEST_F(SceneObjectUtilitiesTest, RemoveAllAutoMoveStripsOnlyTheMovers) {
    auto* obj = world.Create("fan");
    obj->AddComponent<AutoRotation>();
    obj->AddComponent<LockPosZ>()->target = engine::Ref<engine::SceneObject>(world.Create("runner"));
    CompmentHelper::RemoveAllAutoMove(obj->transform());
    // Checked after a full frame, so the result does not depend on whether the component goes at
    // once or at the frame's end.
    world.Step();
    EXPECT_EQ(obj->GetComponent<AutoRotation>(), nullptr);
    EXPECT_NE(obj->GetComponent<LockPosZ>(), nullptr);
    CompmentHelper::RemoveAllAutoMove(obj->transform());  // no movers: nothing
    CompmentHelper::RemoveAllAutoMove(nullptr);
    world.Step();
    EXPECT_NE(obj->GetComponent<LockPosZ>(), nullptr);
}

TEST_F(SceneObjectUtilitiesTest, SetZeroPosResetsTheLocalPosition) {
    auto* parent = world.Create("p");
    parent->transform()->SetPosition(Vector3(5, 5, 5));
    auto* obj = world.Create("c", parent);
    obj->transform()->SetLocalPosition(Vector3(1, 2, 3));
    CompmentHelper::SetZeroPos(obj->transform());
    EXPECT_EQ(obj->transform()->localPosition(), Vector3(0, 0, 0));
    // The parent stays at (5, 5, 5), so a zero local position reads as that point. Zeroing the
    // world position instead would have left a local one of (-5, -5, -5).
    EXPECT_EQ(obj->transform()->position(), Vector3(5, 5, 5));
    CompmentHelper::SetZeroPos(nullptr);
}

}  // namespace
