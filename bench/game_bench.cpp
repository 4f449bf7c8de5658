// The run's components on small templates (a temporary resource folder):
//   BM_RunningFrame    one frame (one physics step) of a level whose runner
//                      runs over the road: runner step, year probe, road
//                      extension and recycling, depth lock
//   BM_RoadYear        laying one year of road (12 month markers, a year
//                      marker, decorations) and dropping the oldest
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/register_types.h"
#include "core/resource_helper.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"
#include "game/level_info_config.h"
#include "game/level_road_creator.h"
#include "game/life_player.h"
#include "game/register_types.h"
#include "util/random_helper.h"

namespace {

namespace fs = std::filesystem;

// Creates missing parent folders and replaces an existing file. The temporary stream closes at the
// end of its statement, so the text is flushed before anything reads the file.
void Write(const fs::path& root, const std::string& rel, const std::string& text) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Takes the path without its extension, the form in which the configs below refer to templates,
// for example "levels/L1".
void WriteTemplate(const fs::path& root, const std::string& path, const std::string& node) {
    Write(root, path + ".json", R"({"kind": "template", "root": )" + node + "}");
}

/// A level in a test world: persistent part, runner with an endless life, road.
struct GameFixture {
    // The process id keeps benches running at the same time apart. Fixtures within one process
    // share this path, so they must not overlap in lifetime.
    fs::path root = fs::temp_directory_path() / ("lifespan-game-bench-" + std::to_string(::getpid()));
    // Held by pointer so that the world can be built after the files are written and torn down
    // before they are deleted.
    std::unique_ptr<engine::testing::TestWorld> world;
    LifePlayer* runner = nullptr;
    LevelRoadCreator* road = nullptr;

    GameFixture() {
        // Clears what an earlier process with the same id may have left behind, so the level is
        // built from the files written below alone.
        fs::remove_all(root);
        fs::create_directories(root / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root / "settings/layers.json");
        const std::string text = R"({"name": "Text", "components": [{"type": "TextMesh"}]})";
        WriteTemplate(root, "Level/prefab/month", R"({"name": "month", "children": [)" + text + "]}");
        WriteTemplate(root, "Level/prefab/year",
                      R"({"name": "year", "layer": "year",
            "components": [{"type": "BoxCollider", "size": [6, 0.2, 1]}], "children": [)" +
                          text + "]}");
        WriteTemplate(root, "prefabs/characters/boy01",
                      R"({"name": "boy01", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
        WriteTemplate(root, "deco/tree", R"({"name": "tree", "components": [{"type": "props"}]})");
        // The huge timeMin is what keeps the runner alive for the whole measurement.
        // "../roadSurface" is relative to the road object and names its sibling, so the two must
        // stay under the same parent.
        WriteTemplate(root, "levels/L1", R"({"name": "L1", "children": [
            {"name": "runner", "position": [0, 3.1, 0], "components": [{"type": "LifePlayer", "timeMin": 1e9}]},
            {"name": "roadSurface"},
            {"name": "road", "components": [{"type": "LevelRoadCreator", "roadOBJ": "../roadSurface"}]}]})");
        Write(root, "config/levels.json", R"({"kind": "LevelPrefabConfig", "LevelsHandMade": ["levels/L1"],
            "monthCodi": ["deco/tree"], "playerAge": [3, 8]})");
        WriteTemplate(root, "persistent", R"({"name": "persistent", "components": [
            {"type": "PlayerInfo", "LevelNeedExp": [100]},
            {"type": "LevelInfoConfig", "levelPrefabs": "config/levels"},
            {"type": "RandomLevelCreator", "levelPrefabs": "config/levels"}]})");
        world = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root.string()});
        // The templates name their components by string, so the types have to be registered before
        // "persistent" is loaded.
        RegisterCoreTypes();
        RegisterGameTypes();
        // A fixed seed makes the random choices repeatable, so that runs can be compared.
        RandomHelper::SetSeed(1);
        ResourceHelper::LoadRes("persistent");
        world->Step();
        // Both instances are read only after the step above, since they belong to the level and
        // not to the persistent template. The runner is used without a null check, so a level that
        // failed to appear would crash here.
        runner = LifePlayer::instance.get();
        road = LevelRoadCreator::instance.get();
        runner->gameObject()->SetActive(true);
        runner->ShootStart(1.0f);
    }
    ~GameFixture() {
        // The world goes first because its resource root is the folder about to be deleted. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        world.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_RunningFrame(benchmark::State& state) {
    GameFixture g;
    g.world->Step(100);  // past the launch rise
    for (auto _ : state)
        g.world->Step();
    // Read once after the loop: z shows how far the runner got, and live_years how many years of
    // road are still held, which stays small while recycling keeps up.
    state.counters["z"] = g.runner->transform()->position().z;
    state.counters["live_years"] = static_cast<double>(g.road->createRootList.size());
}
BENCHMARK(BM_RunningFrame);

void BM_RoadYear(benchmark::State& state) {
    GameFixture g;
    // Otherwise the steps inside the loop could let the component lay or drop years itself, and
    // the hand-made calls would no longer be the only work on the road.
    g.road->SetEnabled(false);  // driven by hand here
    for (auto _ : state) {
        g.road->CreateNextYear();
        state.PauseTiming();
        g.world->Step();  // let the end-of-frame destruction run outside the timing
        state.ResumeTiming();
        // Trims the list by at most one year per iteration: at 7 entries the oldest goes and 6
        // remain. The Destroy request and the erase are timed, but the destruction itself waits
        // for the untimed step of the next iteration. Destroy comes before erase because it takes
        // its pointer from the front entry.
        if (g.road->createRootList.size() > 6) {
            g.world->engine().Destroy(g.road->createRootList.front().get());
            g.road->createRootList.erase(g.road->createRootList.begin());
        }
    }
}
BENCHMARK(BM_RoadYear);

}  // namespace

BENCHMARK_MAIN();
