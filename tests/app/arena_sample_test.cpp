// The arena sample: a whole fight runs headless to the same outcome every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/kk_brain.h"
#include "app/engine_setup.h"
#include "app/samples/arena_sample.h"
#include "engine/anim/tween.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene.h"
#include "engine/testing/test_world.h"
#include "util/random_helper.h"

namespace {

// What two runs are compared by. The defaulted equality covers every member, so a field added here
// becomes part of the repeatability check without further code.
struct Outcome {
    int monsterDiedAtFrame = 0;
    int playerHits = 0;
    int deathTemplates = 0;
    std::string status;
    std::vector<std::string> warnings;
    bool operator==(const Outcome&) const = default;
};

// Runs one fight in a world of its own. Both random generators are seeded before the scene loads,
// so nothing the scene draws can come from an earlier run. If the scene fails to load or the arena
// never appears, monsterDiedAtFrame stays 0 and the caller's first assertion fails.
Outcome Fight(int seed) {
    RegisterAllTypes();
    engine::testing::TestWorld world(engine::testing::TestWorldOptions{1.0f / 60.0f, 0.02f});
    RandomHelper::SetSeed(seed);
    engine::Tweens::SetRandomSeed(static_cast<uint32_t>(seed));
    engine::log::Capture log;
    Outcome out;
    if (!engine::SceneManager::LoadScene("samples/Arena")) return out;
    ArenaSample* arena = nullptr;
    // At 1/60 s a frame this allows 50 seconds of fighting before giving up.
    for (int frame = 0; frame < 3000; ++frame) {
        world.Step();
        // Looked up again after each step until it is found, then kept.
        if (!arena) {
            auto all = engine::FindObjectsOfType<ArenaSample>();
            arena = all.empty() ? nullptr : all.front();
        }
        if (arena && arena->monsterDiedAtFrame) break;
    }
    world.Step(120);  // the last spears land, the flash fades
    if (!arena) return out;
    out.monsterDiedAtFrame = arena->monsterDiedAtFrame;
    out.playerHits = arena->playerHits;
    out.status = arena->StatusLine();
    for (auto& root : engine::Engine::Get().activeScene()->roots())
        if (root->name.rfind("MonsterDead", 0) == 0) ++out.deathTemplates;
    // Read last, so warnings from the 120 closing frames count too.
    out.warnings = log.AtLeast(engine::log::Level::Warn);
    return out;
}

TEST(ArenaSample, AWholeFightEndsTheSameWayEveryTime) {
    const Outcome first = Fight(7);
    ASSERT_GT(first.monsterDiedAtFrame, 0) << "the turret brings the monster down";
    EXPECT_EQ(first.deathTemplates, 1);
    EXPECT_GE(first.playerHits, 1) << "the monster spotted the player and threw";
    EXPECT_EQ(first.warnings, std::vector<std::string>{});
    EXPECT_EQ(first.status.rfind("Monster down", 0), 0u) << first.status;
    ::testing::Test::RecordProperty("monsterDiedAtFrame", first.monsterDiedAtFrame);
    ::testing::Test::RecordProperty("playerHits", first.playerHits);
    const Outcome again = Fight(7);
    EXPECT_EQ(again.monsterDiedAtFrame, first.monsterDiedAtFrame);
    EXPECT_EQ(again.playerHits, first.playerHits);
    // Compares the whole outcome, warnings and status text included. The two checks before it only
    // make a difference easier to read.
    EXPECT_EQ(again, first);
}

}  // namespace
