// The bars sample does what its labels say: coins fly to the counter and are
// counted, a tap raises a "+5" where it lands, and the bar reaches its values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/engine_setup.h"
#include "app/samples/ui_bars_sample.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "fx/object_pool.h"
#include "ui/font_fly.h"
#include "ui/font_fly_to_target.h"

namespace {

TEST(UiBarsSample, CoinsAreCountedOnArrivalATapRaisesAPlusAndTheBarReachesItsValue) {
    RegisterAllTypes();
    ObjectPool::GetInstance().Pool.clear();
    engine::testing::TestWorld world(engine::testing::TestWorldOptions{1.0f / 60.0f, 0.02f});
    ASSERT_TRUE(engine::SceneManager::LoadScene("samples/UiBars"));
    world.Step(2);
    auto* counter = engine::FindObjectOfType<UiBarsSampleCounter>();
    ASSERT_NE(counter, nullptr);
    auto* bar = engine::FindObjectOfType<ProgressBarUI>();
    ASSERT_NE(bar, nullptr);

    // The first glide (to 40) is over long before the next value comes at 2.5 s.
    world.Step(60);
    EXPECT_EQ(bar->NumNow, 40.0f);
    EXPECT_EQ(engine::Find("Canvas/Bar/Num")->GetComponent<engine::Text>()->text, "40");

    // Every coin counted was one that reached the counter and went back to the pool.
    world.Step(200);
    EXPECT_GT(counter->coins, 0);
    EXPECT_EQ(engine::Find("Canvas/Counter/Label")->GetComponent<engine::Text>()->text,
              "coins: " + std::to_string(counter->coins));
    // The coins come back from the pool: far fewer objects than coins sent.
    const size_t made = engine::FindObjectsOfType<FontFlyToTarget>(true).size();
    EXPECT_GT(made, 0u);
    EXPECT_LT(made, static_cast<size_t>(counter->coins));

    const engine::Vector2 tap{600, 900};
    world.input().TapNow(tap);
    world.Step(2);  // made in the tap's frame, rising from the next
    bool found = false;
    for (FontFly* f : engine::FindObjectsOfType<FontFly>()) {
        const engine::Vector3 p = f->transform()->position();
        found = found || (std::abs(p.x - tap.x) < 1.0f && p.y > tap.y && p.y <= tap.y + 10.0f);
    }
    EXPECT_TRUE(found) << "no +5 rising from the tapped point";
    ObjectPool::GetInstance().Pool.clear();
}

}  // namespace
