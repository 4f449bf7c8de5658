/*
 * Drives the two timed scene loads, the logo splash and the scene change, frame by frame and
 * watches when each lets its new scene in. Both start an asynchronous load early and hold it
 * through allowSceneActivation until their wait is over, 2.5 s for the splash and 1.5 s for the
 * change. The fixture builds a small resource folder with stub scenes, so the tests depend on
 * timing and not on the real scenes' content. Most tests use frames of 0.02 s, so a time is a
 * count of steps: 123 steps are 2.46 s.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/logo_splash.h"
#include "app/register_types.h"
#include "app/scene_change.h"
#include "core/compment_helper.h"
#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/testing/test_world.h"

namespace {

namespace fs = std::filesystem;

// Owns a resource folder and the test world that reads from it; the folder has to outlive the
// world.
class SplashTest : public ::testing::Test {
protected:
    SplashTest()
        : root_(fs::temp_directory_path() /
                ("lifespan-app-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // The name holds the process id and the test's name, so tests running side by side do not
        // share a folder. Anything left there under the same name is cleared first.
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        for (const char* name : {"LoginUI", "SLGLoad"}) {
            fs::create_directories(root_ / "scenes");
            // One empty root is enough for a load to succeed and for the active scene's name to be
            // checked.
            std::ofstream(root_ / "scenes" / (std::string(name) + ".json"))
                << R"({"kind": "scene", "roots": [{"name": "Title"}]})";
        }
        // Made last, once the files it is pointed at exist.
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        RegisterCoreTypes();
        RegisterAppTypes();
    }
    ~SplashTest() override {
        // The world goes before its folder. The error code keeps a failed removal from throwing
        // out of the destructor.
        world_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    engine::testing::TestWorld& world() { return *world_; }
    std::string ActiveScene() const {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name : std::string();
    }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(SplashTest, LogoAfterOneSecondLoginSceneNoEarlierThan2_5s) {
    auto* canvas = world().Create("Canvas");
    auto* panel = world().Create("Panel", canvas);
    auto* logo = world().Create("logo", panel);
    // Hidden to begin with, so that the check after one second sees the splash turn it on.
    logo->SetActive(false);
    auto* splashObj = world().Create("splash");
    auto* splash = splashObj->AddComponent<LogoSplash>();
    engine::Ref<LogoSplash> ref(splash);
    engine::log::Capture cap;

    world().Step(1);
    ASSERT_TRUE(splash->async);
    EXPECT_TRUE(splash->IsBackToLoginClicked);
    // Held separately because the splash is destroyed with the old scene, while the operation is
    // still checked after that.
    auto op = splash->async;
    world().Step(47);  // 0.96 s
    EXPECT_FALSE(logo->activeSelf());
    world().Step(4);  // 1.04 s
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_TRUE(splash->IsShowLogo);

    // A second start (a bound tap) changes nothing.
    const float waited = splash->WaitLoad.mLeft;
    splash->TabToStart();
    EXPECT_EQ(splash->async, op);
    // A restarted wait would have jumped back to its full length and put off the login scene.
    EXPECT_EQ(splash->WaitLoad.mLeft, waited);

    world().Step(71);  // 2.46 s: the load is long ready, but the splash holds
    EXPECT_GE(op->progress(), 0.9f);
    EXPECT_FALSE(op->allowSceneActivation);
    EXPECT_NE(ActiveScene(), "LoginUI");
    int frames = 0;
    // Allows for rounding in the summed frame times: the release must come by step 126, 2.52 s.
    // The limit of 10 keeps a splash that never releases from hanging the test.
    while (!op->allowSceneActivation && frames < 10) {
        world().Step(1);
        ++frames;
    }
    EXPECT_LE(frames, 3);
    EXPECT_TRUE(cap.Contains("LogoSplash  async.allowSceneActivation _------------ "));
    EXPECT_TRUE(canvas->activeSelf());  // the splash hides nothing
    // The release only permits the activation; the scene itself changes in the frames that follow.
    world().Step(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(ActiveScene(), "LoginUI");
    EXPECT_FALSE(ref);
}

TEST_F(SplashTest, ASlowLoadIsReleasedOnTheFrameItIsReady) {
    // With frames of one second the 2.5 s wait is over by the third, so from then on only the
    // load's own progress can hold the scene back.
    world().SetFrameTime(1.0f);
    auto* splash = world().Create("splash")->AddComponent<LogoSplash>();
    world().Step(1);
    auto op = splash->async;
    ASSERT_TRUE(op);
    int frame = 1;
    // Ends on the first frame with progress at 0.9, where a held load stops. The release must
    // already be there on that same frame, not one later.
    while (op->progress() < 0.9f && frame < 50) {
        EXPECT_FALSE(op->allowSceneActivation) << frame;
        world().Step(1);
        ++frame;
    }
    ASSERT_GT(frame, 3) << "the load must outlast the 2.5 s wait for this test";
    EXPECT_TRUE(op->allowSceneActivation);
}

TEST_F(SplashTest, SceneChangeWaits1_5sHidesCanvasAndMapOnceAndIgnoresASecondRequest) {
    auto* canvas = world().Create("Canvas");
    auto* map = world().Create("GameMap");
    auto* starter = world().Create("title button");
    // A request without a starter must be harmless; the one after it has to work as if it had
    // never been made.
    CompmentHelper::ScenceChange(nullptr, "SLGLoad");
    CompmentHelper::ScenceChange(starter, "SLGLoad");
    auto* change = starter->GetComponent<SceneChange>();
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->IsTabStart);
    auto op = change->async;
    ASSERT_TRUE(op);
    // Asks for a different scene, so a second request that got through would show in the name, the
    // operation or the number of components.
    CompmentHelper::ScenceChange(starter, "LoginUI");
    EXPECT_EQ(starter->GetComponents<SceneChange>().size(), 1u);
    EXPECT_EQ(change->SceneName, "SLGLoad");
    EXPECT_EQ(change->async, op);
    change->StartLoadScene();
    EXPECT_EQ(change->async, op);

    world().Step(73);  // 1.46 s
    EXPECT_FALSE(op->allowSceneActivation);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(map->activeSelf());
    int frames = 0;
    while (!op->allowSceneActivation && frames < 10) {
        world().Step(1);
        ++frames;
    }
    // 73 steps are 1.46 s, so the release falls at 1.52 s at the latest. Canvas and map are hidden
    // with it, not before.
    EXPECT_LE(frames, 3);
    EXPECT_TRUE(change->IsDeActiveSecen);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(map->activeSelf());
    world().Step(2);
    EXPECT_EQ(ActiveScene(), "SLGLoad");
}

TEST_F(SplashTest, AnUnknownSceneIsNeverReleased) {
    auto* starter = world().Create("button");
    CompmentHelper::ScenceChange(starter, "NoSuchScene");
    auto* change = starter->GetComponent<SceneChange>();
    ASSERT_NE(change, nullptr);
    // 4 seconds, well past the 1.5 s wait, so it is not the wait that holds the scene back.
    world().Step(200);
    // Having no operation and having one that is never released are both accepted.
    if (change->async) {
        EXPECT_FALSE(change->async->allowSceneActivation);
    }
    EXPECT_FALSE(change->IsDeActiveSecen);
}

}  // namespace
