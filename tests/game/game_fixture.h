#pragma once
// Shared pieces of the game's tests: a test world over a temporary resource
// folder that tests fill with small templates, and event counters that stop
// listening when their test world goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/register_types.h"
#include "engine/assets/resources.h"
#include "engine/core/scene_object.h"
#include "engine/testing/test_world.h"
#include "game/event_dispacher.h"
#include "game/register_types.h"

namespace gametest {

namespace fs = std::filesystem;

/// Counts the deliveries of one event while its owner object lives.
struct EventCount {
    int count = 0;
};

class GameWorld : public ::testing::Test {
protected:
    GameWorld()
        : root_(fs::temp_directory_path() /
                ("lifespan-game-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        RegisterCoreTypes();
        RegisterGameTypes();
        listenerOwner_ = world_->Create("test listeners");
    }
    ~GameWorld() override {
        world_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    engine::testing::TestWorld& world() { return *world_; }

    /// Writes a resource file (path relative to the resource root, with extension).
    void WriteResource(const std::string& relPath, const std::string& text) {
        fs::path p = root_ / relPath;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    /// Writes "<path>.json" as a template whose root is the given node JSON.
    void WriteTemplate(const std::string& path, const std::string& rootJson) {
        WriteResource(path + ".json", R"({"kind": "template", "root": )" + rootJson + "}");
    }

    /// A counter of `eventName` that lives as long as this test's world.
    std::shared_ptr<EventCount> Count(std::string_view eventName) {
        auto c = std::make_shared<EventCount>();
        GameEvent::addListener(eventName, engine::Ref<engine::Object>(listenerOwner_), [c] { ++c->count; });
        return c;
    }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
    engine::SceneObject* listenerOwner_ = nullptr;
};

}  // namespace gametest
