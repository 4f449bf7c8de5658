/*
 * Checks that CompmentHelper passes a scene change to the installed starter, ignores a null
 * object, and logs the scene name when no starter is installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compment_helper.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

namespace {

TEST(ScenceChange, GoesThroughTheInstalledSwitchAndLogsWithoutOne) {
    engine::testing::TestWorld world;
    std::vector<std::string> started;
    CompmentHelper::SetSceneChangeStarter([&started](engine::SceneObject& obj, const std::string& name) {
        started.push_back(obj.name + ":" + name);
    });
    auto* obj = world.Create("button");
    CompmentHelper::ScenceChange(nullptr, "LoginUI");
    CompmentHelper::ScenceChange(obj, "LoginUI");
    EXPECT_EQ(started, (std::vector<std::string>{"button:LoginUI"}));

    // The starter outlives this call and refers to a local vector, so it must be removed before
    // the test ends.
    CompmentHelper::SetSceneChangeStarter(nullptr);
    engine::log::Capture cap;
    CompmentHelper::ScenceChange(obj, "SLGLoad");
    EXPECT_TRUE(cap.Contains("SLGLoad"));
    EXPECT_EQ(started.size(), 1u);
}

}  // namespace
