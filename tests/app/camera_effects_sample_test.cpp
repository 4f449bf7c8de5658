// The cameras-and-effects sample does what its labels say: the follow camera
// pulls in when a pillar hides the walking player and comes back out, the
// readout follows, Ctrl+Z frees the orbit, and the button or B switches the bloom.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/camera_ctro.h"
#include "app/engine_setup.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "fx/bloom_effect.h"

namespace {

// Loads the sample and steps once before looking up the camera's components. They stay null if
// something is missing, so each test asserts the ones it uses first.
class CameraEffectsSample : public ::testing::Test {
protected:
    CameraEffectsSample() {
        RegisterAllTypes();
        world_ = std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{1.0f / 60.0f, 0.02f});
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is only recorded here.
        EXPECT_TRUE(engine::SceneManager::LoadScene("samples/CameraEffects"));
        world_->Step();
        engine::SceneObject* cam = engine::Find("Main Camera");
        ctro_ = cam ? cam->GetComponent<CameraCtro>() : nullptr;
        bloom_ = cam ? cam->GetComponent<BloomEffect>() : nullptr;
    }
    std::string Text(const std::string& path) {
        engine::SceneObject* o = engine::Find("Canvas/" + path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Held by pointer so that it can be created in the constructor body, after the types are
    // registered.
    std::unique_ptr<engine::testing::TestWorld> world_;
    CameraCtro* ctro_ = nullptr;
    BloomEffect* bloom_ = nullptr;
};

TEST_F(CameraEffectsSample, PillarsPullTheCameraInAndItComesBackOut) {
    ASSERT_NE(ctro_, nullptr);
    float lowest = 1.0f;
    int returns = 0;
    bool wasIn = false;
    // 20 x 60 frames of 1/60 s make 20 seconds.
    for (int i = 0; i < 20 * 60; ++i) {  // one walk round the circle
        world_->Step();
        lowest = std::min(lowest, ctro_->temp);
        // Counts a return only after temp has dropped below 0.9 and then come back to exactly 1,
        // so a slight dip or a flicker near full distance is not counted.
        if (ctro_->temp < 0.9f) wasIn = true;
        if (wasIn && ctro_->temp == 1.0f) {
            ++returns;
            wasIn = false;
        }
    }
    EXPECT_LT(lowest, 0.7f);
    EXPECT_GE(returns, 2);
    // The field of view has to be back at, or still at, its 60 degrees after the whole walk.
    EXPECT_NE(Text("Readout").find("fov 60.0"), std::string::npos) << Text("Readout");
    EXPECT_EQ(Text("Readout").find("temp "), 0u) << Text("Readout");
}

TEST_F(CameraEffectsSample, ControlZFreesTheOrbitAndTheBloomSwitches) {
    ASSERT_NE(ctro_, nullptr);
    ASSERT_NE(bloom_, nullptr);
    // Control goes down a frame before Z and stays down, so it is already held when Z is pressed.
    world_->input().PressNow(engine::KeyCode::LeftControl);
    world_->Step();
    world_->input().PressNow(engine::KeyCode::Z);
    world_->Step(2);
    EXPECT_EQ(ctro_->type, 0);
    EXPECT_NE(Text("Readout").find("free orbit"), std::string::npos) << Text("Readout");

    EXPECT_TRUE(bloom_->enabled());
    EXPECT_EQ(Text("BloomButton/Label"), "BLOOM: ON");
    engine::Find("Canvas/BloomButton")->GetComponent<engine::Button>()->Press();
    // The label is read only after a frame has passed, which gives the readout time to follow the
    // switch.
    world_->Step();
    EXPECT_FALSE(bloom_->enabled());
    EXPECT_EQ(Text("BloomButton/Label"), "BLOOM: OFF");
    // The key flips the same state the button has just turned off, so bloom and label must both
    // come back on.
    world_->input().PressNow(engine::KeyCode::B);
    world_->Step();
    EXPECT_TRUE(bloom_->enabled());
    EXPECT_EQ(Text("BloomButton/Label"), "BLOOM: ON");
}

}  // namespace
