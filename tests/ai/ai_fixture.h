/*
 * Builds a fresh resource folder and engine world for a test and removes both afterwards. Tests
 * write JSON templates into the folder, load them by path, and steer the level hooks through the
 * public-looking fields catalogue, playStopped and levelRoot. The hooks read those fields at call
 * time, so a test may change them between steps.
 */
#pragma once
// A test world over a temporary resource folder for the AI kit's tests, with
// the kit's level questions answered by the test (catalogue lists, level root,
// play stopped).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ai/register_types.h"
#include "core/level_link.h"
#include "core/register_types.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "engine/testing/test_world.h"

namespace aitest {

namespace fs = std::filesystem;

class AiWorld : public ::testing::Test {
protected:
    // The process id and the test name make the folder unique, so test processes running side by
    // side do not share files.
    explicit AiWorld(float frame = 0.02f)
        : root_(fs::temp_directory_path() /
                ("lifespan-ai-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Clears what an aborted run with the same name may have left.
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json", root_ / "settings/layers.json");
        // Created after the settings file is in place, because the world is given this folder as
        // its resource root.
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{frame, 0.02f, root_.string()});
        RegisterCoreTypes();
        RegisterAiTypes();
        LevelLink::Hooks hooks;
        hooks.isPlayStopped = [this] { return playStopped; };
        hooks.levelRoot = [this] { return levelRoot ? levelRoot->transform() : nullptr; };
        hooks.catalogueList = [this](std::string_view name) {
            // An unknown list name yields an empty list, which is how tests reach the "has no
            // entry" paths.
            LevelLink::TemplateList out;
            auto it = catalogue.find(std::string(name));
            if (it != catalogue.end())
                for (const std::string& path : it->second)
                    out.emplace_back(engine::Resources::Load<engine::Template>(path));
            return out;
        };
        LevelLink::Install(std::move(hooks));
    }
    ~AiWorld() override {
        // The installed hooks capture this, so they are replaced before the world and the fixture
        // go away.
        LevelLink::Install({});
        world_.reset();
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    engine::testing::TestWorld& world() { return *world_; }

    void WriteResource(const std::string& relPath, const std::string& text) {
        fs::path p = root_ / relPath;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a load follows.
        std::ofstream(p) << text;
    }
    void WriteTemplate(const std::string& path, const std::string& rootJson) {
        WriteResource(path + ".json", R"({"kind": "template", "root": )" + rootJson + "}");
    }
    engine::Template* LoadTemplate(const std::string& path) { return engine::Resources::Load<engine::Template>(path); }

    /// Catalogue lists by name: resource paths of templates.
    std::map<std::string, std::vector<std::string>> catalogue;
    bool playStopped = false;
    engine::SceneObject* levelRoot = nullptr;

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

}  // namespace aitest
