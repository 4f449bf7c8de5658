/*
 * Runs two small transform components in a TestWorld and reads the object's transform after a
 * number of frames. The fixture registers the component types first; a test then adds its
 * component, sets fields on it where needed, and steps the world. One test follows a move from
 * start to self-removal, the other compares a rotation with the one set on the camera.
 */
#include "components/local_move_to.h"

#include <gtest/gtest.h>

#include "components/register_types.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Vector3;

class LocalMoveToTest : public ::testing::Test {
protected:
    LocalMoveToTest() { RegisterComponentsTypes(); }
    engine::testing::TestWorld world;
};

TEST_F(LocalMoveToTest, MovesAFiftiethPerFrameAndRemovesItselfOnArrival) {
    auto* obj = world.Create("door");
    auto* m = obj->AddComponent<LocalMoveTo>();
    m->movePos = Vector3(10, 0, 0);
    world.Step();  // the first frame already moves one step
    EXPECT_NEAR(obj->transform()->localPosition().x, 0.2f, 1e-4f);
    world.Step(24);
    EXPECT_NEAR(obj->transform()->localPosition().x, 5.0f, 1e-3f);
    int frames = 25;
    // The cap of 60 ends the loop even if the component stays on the object. Counting goes on from
    // the 25 frames already stepped above.
    while (obj->GetComponent<LocalMoveTo>() && frames < 60) {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 51);  // the float sum of fifty 0.02 steps is just under 1
    EXPECT_EQ(obj->transform()->localPosition(), Vector3(10, 0, 0));
}

TEST_F(LocalMoveToTest, FaceToCameraCopiesTheMainCameraRotation) {
    auto* camObj = world.Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<engine::Camera>();
    camObj->transform()->SetEulerAngles(Vector3(30, 45, 0));
    auto* obj = world.Create("label");
    obj->AddComponent<FaceToCamera>();
    world.Step();
    const Vector3 e = obj->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-2f);
    EXPECT_NEAR(e.y, 45, 1e-2f);
}

}  // namespace
