// Where the program finds its resources when no --resources is given.
#include "app/resource_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/testing/scoped_env.h"

namespace {

namespace fs = std::filesystem;

class ResourceRoot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lifespan-root-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
    }
    void TearDown() override { fs::remove_all(dir); }
    /// An installed resource folder under `prefix`.
    void Install(const fs::path& prefix) {
        fs::create_directories(prefix / "share/lifespan/scenes");
        std::ofstream(prefix / "share/lifespan/scenes/Game.json") << "{}";
    }
    fs::path dir;
    engine::testing::ScopedEnv noOverride_{"LIFESPAN_RESOURCES", nullptr};
};

TEST_F(ResourceRoot, AnInstalledProgramTakesTheFolderBesideItWhereverItWasUnpacked) {
    Install(dir);
    EXPECT_EQ(DefaultResourceRoot((dir / "bin/lifespan").string()), (dir / "share/lifespan").string());
}

TEST_F(ResourceRoot, AProgramBuiltHereTakesTheCheckoutsFolder) {
    const std::string self = OwnExecutablePath();  // this test binary, in the build tree
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(DefaultResourceRoot(self), LIFESPAN_RESOURCES_DIR);
}

TEST_F(ResourceRoot, WithNothingBesideItTheFolderIsNotTheMissingOne) {
    // No share/lifespan beside the program: the install prefix's folder or, without one, the checkout's.
    const std::string root = DefaultResourceRoot((dir / "bin/lifespan").string());
    EXPECT_NE(root, (dir / "share/lifespan").string());
    EXPECT_TRUE(fs::exists(fs::path(root) / "scenes/Game.json")) << root;
}

TEST_F(ResourceRoot, TheEnvironmentOverridesTheSearch) {
    Install(dir);
    engine::testing::ScopedEnv env("LIFESPAN_RESOURCES", "/somewhere/else");
    EXPECT_EQ(DefaultResourceRoot((dir / "bin/lifespan").string()), "/somewhere/else");
}

}  // namespace
