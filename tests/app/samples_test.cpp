// Every sample scene runs clean, and the toolkit-base sample does what its labels say.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/samples/toolkit_base_sample.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "fx/object_pool.h"

namespace fs = std::filesystem;

namespace {

// Takes the names from the folder, so a new sample is tested as soon as its file is there. The
// order is whatever the file system gives, which is why the checks below name the scene.
std::vector<std::string> SampleNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(LIFESPAN_RESOURCES_DIR) / "scenes/samples"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    return names;
}

TEST(Samples, EverySampleRuns600FramesWithoutAWarning) {
    const auto names = SampleNames();
    // An empty folder would let the loop below pass without running anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        RegisterAllTypes();
        // A fresh world for each sample, so that no scene sees what an earlier one left. 600
        // frames of 1/60 s are 10 seconds of play.
        engine::testing::TestWorld world(engine::testing::TestWorldOptions{1.0f / 60.0f, 0.02f});
        // Opened before the scene loads, so that warnings from loading count as well.
        engine::log::Capture log;
        ASSERT_TRUE(engine::SceneManager::LoadScene("samples/" + name)) << name;
        world.Step(600);
        // Compared with an empty list rather than by its size, so that a failure prints the
        // warnings themselves.
        EXPECT_EQ(log.AtLeast(engine::log::Level::Warn), std::vector<std::string>{}) << name;
    }
}

/// The toolkit-base sample in a test world: 720 x 1280 pixels, the design size,
/// so that a screen unit is a pixel from the centre.
class ToolkitBaseSample : public ::testing::Test {
protected:
    // GoogleTest's fatal assertions cannot be used in a constructor, so a failed load is only
    // recorded here.
    ToolkitBaseSample() {
        RegisterAllTypes();
        // Frames of 0.05 s: StepSeconds(1.5f) in the tests below covers 30 of them.
        world_ =
            std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions{0.05f, 0.02f});
        EXPECT_TRUE(engine::SceneManager::LoadScene("samples/ToolkitBase"));
        world_->Step();
    }
    // Turns an offset from the screen's centre into pixels: (-120, 370) gives (240, 1010).
    static engine::Vector2 Pixel(float screenX, float screenY) {
        return {360.0f + screenX, 640.0f + screenY};
    }
    std::string Label(const std::string& path) {
        engine::SceneObject* o = engine::Find("ToolkitBase/Canvas/" + path);
        return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text : "<none>";
    }
    /// The active coin at that x of the row (screen units).
    static engine::SceneObject* CoinAt(float screenX) {
        // World units are 100 screen units here, so a coin at x = -1.2 is the one at -120. The
        // match allows less than one screen unit of error.
        for (auto* c : engine::FindObjectsOfType<ToolkitBaseCoin>())
            if (std::abs(c->transform()->position().x * 100.0f - screenX) < 1.0f) return c->gameObject();
        return nullptr;
    }
    std::unique_ptr<engine::testing::TestWorld> world_;
};

// The pool hands out its oldest coin first. Two coins are tapped in a known order so that the
// first refill can be told to be the very object that left first, not merely some coin.
TEST_F(ToolkitBaseSample, ATappedCoinGoesToThePoolAndComesBackReused) {
    engine::SceneObject* second = CoinAt(-120);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<ToolkitBaseCoin>()->serial, 2);
    EXPECT_EQ(Label("PoolList"), "In the pool: none");

    world_->input().TapNow(Pixel(-120, 370));
    world_->Step(2);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(Label("PoolList"), "In the pool, oldest first: #2");
    EXPECT_EQ(Label("CoinsStatus"), "Coin #2 went back to the pool");

    world_->input().TapNow(Pixel(120, 370));  // coin #4
    world_->Step(2);
    EXPECT_EQ(Label("PoolList"), "In the pool, oldest first: #2 #4");

    world_->StepSeconds(2.0f);  // the first slot's refill: the oldest in the pool
    EXPECT_TRUE(second->activeSelf());
    // Compares pointers: the same object is back in its old slot, not a new coin with the same
    // look.
    EXPECT_EQ(CoinAt(-120), second);
    // Only the start is compared, because the second slot's refill may already have changed the
    // number.
    EXPECT_EQ(Label("CoinsStatus").rfind("Reused coin #", 0), 0u) << Label("CoinsStatus");
    world_->StepSeconds(0.5f);
    // By now the second tapped coin has been taken out again too.
    EXPECT_EQ(Label("PoolList"), "In the pool: none");
}

TEST_F(ToolkitBaseSample, TheArrowTurnsTowardThePointer) {
    world_->input().MoveMouseNow(Pixel(300, -20));  // straight to the right of the arrow's hub
    world_->StepSeconds(1.5f);
    engine::SceneObject* arrow = engine::Find("ToolkitBase/Arrow");
    ASSERT_NE(arrow, nullptr);
    // The angle counts counterclockwise from straight up, so pointing right is 270, which the
    // label also gives as 90 clockwise.
    EXPECT_NEAR(arrow->transform()->localEulerAngles().z, 270.0f, 0.5f);
    EXPECT_NE(Label("Angles").find("getDegreeFromZero: 270.0 ccw, 90.0 cw"), std::string::npos)
        << Label("Angles");
}

TEST_F(ToolkitBaseSample, TheTappedBoxHidesAndComesBack) {
    engine::SceneObject* box = engine::Find("ToolkitBase/Box");
    ASSERT_NE(box, nullptr);
    world_->input().TapNow(Pixel(0, -425));
    world_->Step(2);
    EXPECT_FALSE(box->activeSelf());
    // The rest of the label is the time left, which changes from frame to frame, so only its start
    // is compared.
    EXPECT_EQ(Label("BoxStatus").rfind("Hidden by DelayActive: back in", 0), 0u) << Label("BoxStatus");
    world_->StepSeconds(1.5f);
    EXPECT_TRUE(box->activeSelf());
}

TEST_F(ToolkitBaseSample, KeysSetTheTimeScaleAndTheSceneLeavesItAtOne) {
    // The tap is set for the coming frame, so it has no effect until the world steps.
    world_->input().KeyTap(engine::Time::frameCount() + 1, engine::KeyCode::Alpha2);
    world_->Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // The fixed step shrinks with the time scale, 0.02 * 0.5 = 0.01, so physics steps keep their
    // rate per frame of real time.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f);
    world_->input().PressNow(engine::KeyCode::Alpha0);
    world_->Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Label("TimeKeys"), "Time scale 0: paused (keys 1, 2, 0)");
    // Leaves while paused, the worst case: the time scale outlives the scene's objects, and the
    // next scene would start frozen at 0. The step after it lets the destruction take effect.
    engine::Destroy(engine::Find("ToolkitBase"));
    world_->Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
