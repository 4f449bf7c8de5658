// The run on the shipped content (resources/): the game scene at level 1 with
// the runner launched from the belly's place and an endless life.
//   BM_ShippedRunningFrame   one frame (one physics step) of the running level:
//                            character model, walls and pick-ups met, road
//                            laid ahead and recycled behind, depth locks
#include <benchmark/benchmark.h>

#include <memory>

#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"
#include "game/level_road_creator.h"
#include "game/life_player.h"
#include "game/publisher_analytics.h"
#include "game/random_level_creator.h"
#include "game/register_types.h"
#include "util/random_helper.h"

namespace {

void BM_ShippedRunningFrame(benchmark::State& state) {
    engine::testing::TestWorld world;
    RegisterCoreTypes();
    RegisterGameTypes();
    world.engine().SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
    RandomHelper::SetSeed(1);
    if (!engine::SceneManager::LoadScene("Game")) {
        state.SkipWithError("no Game scene");
        return;
    }
    world.Step(2);
    LifePlayer* runner = LifePlayer::instance.get();
    engine::Transform* belly = RandomLevelCreator::createdLevel
                                   ? RandomLevelCreator::createdLevel->transform()->Find("Belly")
                                   : nullptr;
    if (!runner || !belly) {
        state.SkipWithError("no runner or belly in the first level");
        return;
    }
    runner->transform()->SetPosition(belly->position());
    runner->gameObject()->SetActive(true);
    runner->timeMin = 1e9f;
    runner->ShootStart(1.0f);
    world.Step(100);  // past the launch rise
    for (auto _ : state)
        world.Step();
    state.counters["z"] = runner->transform()->position().z;
    state.counters["live_years"] = static_cast<double>(LevelRoadCreator::instance->createRootList.size());
    state.counters["sim_per_wall"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.02, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShippedRunningFrame);

}  // namespace

BENCHMARK_MAIN();
