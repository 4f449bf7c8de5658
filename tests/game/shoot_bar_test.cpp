/*
 * Follows a shot from the needle to the runner: the needle's rate picks a column of the bar
 * picture, the column's colour picks a zone, and the zone's strength scales the runner's time. The
 * first fixture builds the bar from the real pictures and their zone file; the second extends it
 * with a belly, a runner and the jump bar to test the whole launch. Pictures go through the
 * Texture2DHelper singleton, whose cache is cleared before and after each test. Most checks count
 * frames, as the needle and the belly move by a fixed step per frame.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/belly_scale.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/jump_bar_ui.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/shoot_bar_ui.h"
#include "game/v_camera_change.h"
#include "game_fixture.h"
#include "ui/sprite_helper.h"
#include "ui/texture2d_helper.h"
#include "util/random_helper.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector3;

// Copies the five bar pictures into the test's resource root, where the game code loads them, and
// reads the zone file straight from the shipped resources. The bar itself is built by MakeBar, so
// that derived fixtures can first set up what has to exist before it.
class ShootBarTest : public gametest::GameWorld {
protected:
    ShootBarTest() {
        // The helper is a singleton and outlives the fixture; without clearing it, a test could be
        // handed textures that an earlier test loaded.
        Texture2DHelper::GetInstance().ClearData();
        fs::create_directories(root_ / "ui");
        for (int i = 1; i <= 5; ++i) {
            const std::string n = "ui/tiao0" + std::to_string(i) + ".png";
            fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / n, root_ / n);
        }
        std::ifstream in(fs::path(LIFESPAN_RESOURCES_DIR) / "ui/tiao_zones.json");
        zones = nlohmann::json::parse(in);
    }
    ~ShootBarTest() override { Texture2DHelper::GetInstance().ClearData(); }

    /// A bar with its picture, its needle and the zones of the real pictures.
    ShootBarUI* MakeBar() {
        auto* canvas = world().Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        barObj = world().Create("shoot", canvas);
        barObj->AddComponent<engine::RectTransform>();
        bg = world().Create("bg", barObj);
        bg->AddComponent<engine::RectTransform>();
        bg->AddComponent<engine::Image>();
        needle = world().Create("zhen", barObj);
        needle->AddComponent<engine::RectTransform>();
        // Switched off while the component is added and filled, so that its creation code runs on
        // activation and finds the picture, the needle and the zones in place.
        barObj->SetActive(false);
        auto* bar = barObj->AddComponent<ShootBarUI>();
        bar->shootBG = engine::Ref<engine::SceneObject>(bg);
        bar->zhen = engine::Ref<engine::SceneObject>(needle);
        // Keeps the order of the file, because the spans of the pictures name their zone by its
        // index in this list.
        for (const auto& z : zones["zones"]) {
            colorAndRate cr;
            cr.c = Color(z["color"][0], z["color"][1], z["color"][2], z["color"][3]);
            cr.rate = z["rate"];
            bar->crList.push_back(cr);
        }
        barObj->SetActive(true);
        return bar;
    }
    float NeedleX() const {
        // The cast works because a RectTransform was added to the needle; with a plain transform
        // it would give null and the read would crash.
        return dynamic_cast<engine::RectTransform*>(needle->transform())->anchoredPosition().x;
    }
    // Replaces the picture that the bar drew at random in its first frame, so call it after that
    // frame. The ASSERT leaves just this helper on failure, not the calling test.
    void ShowPicture(ShootBarUI* bar, const std::string& name) {
        SpriteHelper::ChangeTextrue("ui/" + name, bg->GetComponent<engine::Image>());
        ASSERT_TRUE(bg->GetComponent<engine::Image>()->sprite);
        (void)bar;
    }

    nlohmann::json zones;
    engine::SceneObject* barObj = nullptr;
    engine::SceneObject* bg = nullptr;
    engine::SceneObject* needle = nullptr;
};

TEST_F(ShootBarTest, NeedleCrossesIn63StepsAndReturnsIn63) {
    ShootBarUI* bar = MakeBar();
    EXPECT_EQ(ShootBarUI::instance.get(), bar);
    // The remembered colour begins as the first zone's, before any frame has run.
    EXPECT_TRUE(ShootBarUI::SameColor(bar->lastColor, bar->crList.front().c));
    world().Step(1);  // Start: picture drawn, step 0.02 * 0.8
    EXPECT_FLOAT_EQ(bar->MoveRate.rateSpeed, 0.016f);
    ASSERT_TRUE(bg->GetComponent<engine::Image>()->sprite);
    // The first frame ran one physics step already.
    int steps = 1;
    // 1 / 0.016 is 62.5, so the 63rd step reaches the end. The limit of 200 ends the loop if the
    // needle should never get there.
    while (bar->MoveRate.rateNow < 1.0f && steps < 200) {
        world().Step(1);
        ++steps;
    }
    EXPECT_EQ(steps, 63);
    // The needle's x is 20 + 930 * rate. 63 steps add up to 1.008, which would put it at 957.44;
    // exactly 950 shows that the rate is held at 1.
    EXPECT_FLOAT_EQ(NeedleX(), 950.0f);
    int back = 0;
    while (bar->MoveRate.rateNow > 0.0f && back < 200) {
        world().Step(1);
        ++back;
    }
    // From 1 down, 62 steps leave 0.008, so the 63rd step brings the needle to 0 and x back to 20.
    EXPECT_EQ(back, 63);
    EXPECT_FLOAT_EQ(NeedleX(), 20.0f);

    bar->StopMove();
    world().Step(5);
    EXPECT_FLOAT_EQ(bar->MoveRate.rateNow, 0.0f);
    // The restart has to reach a bar whose object is inactive, so its subscription must outlast
    // being hidden. It has to show the object, leave the component enabled and set the stopped
    // needle moving again.
    barObj->SetActive(false);
    GameEvent::send(GameEventStr::ReStartGame);
    EXPECT_TRUE(barObj->activeSelf());
    EXPECT_TRUE(bar->enabled());
    world().Step(1);
    EXPECT_GT(bar->MoveRate.rateNow, 0.0f);
}

TEST_F(ShootBarTest, EveryZoneOfTheRealPicturesGivesItsOwnStrength) {
    ShootBarUI* bar = MakeBar();
    world().Step(1);
    for (const auto& [name, spans] : zones["pictures"].items()) {
        SCOPED_TRACE(name);
        ShowPicture(bar, name);
        for (const auto& span : spans) {
            // A span is its first column, its last column and the zone index, with both columns
            // belonging to the zone.
            const int first = span[0], last = span[1], zone = span[2];
            // Only the columns the needle can reach are sampled.
            for (int col : {std::max(first, 20), (first + last) / 2, std::min(last, 950)}) {
                // Moving a sample into the needle's range can push it out of its span. The span
                // 3..102 is sampled at 20, 52 and 102; one that ended before column 20 would have
                // its first sample dropped here.
                if (col < first || col > last) continue;
                // Aims at the middle of the column: for column 150 the rate is 130.5 / 930 =
                // 0.1403, and 20 + 930 * rate gives 150.5, which floors to 150. Without the half,
                // a rounding error could land in column 149.
                const float rate = (static_cast<float>(col) + 0.5f - 20.0f) / 930.0f;
                ASSERT_EQ(static_cast<int>(std::floor(20.0f + 930.0f * rate)), col);
                const Color c = bar->ComputeRateColor(rate);
                EXPECT_TRUE(ShootBarUI::SameColor(c, bar->crList[static_cast<size_t>(zone)].c)) << col;
                // GetChooseRate reads the needle's current rate, so the rate is set by hand to
                // test the whole path from needle to strength.
                bar->MoveRate.rateNow = rate;
                EXPECT_FLOAT_EQ(bar->GetChooseRate(), bar->crList[static_cast<size_t>(zone)].rate) << col;
            }
        }
    }
}

TEST_F(ShootBarTest, BordersAndUnlistedColoursCountAsTheLastZoneFound) {
    ShootBarUI* bar = MakeBar();
    world().Step(1);
    ShowPicture(bar, "tiao01");
    // Column 103 is the outline between zone 0 (3..102) and zone 1 (105..214).
    const auto rateAt = [](int col) { return (static_cast<float>(col) + 0.5f - 20.0f) / 930.0f; };
    // GetRateColor returns the raw pixel; the fallback to the last zone is the work of
    // ComputeRateColor.
    EXPECT_FALSE(bar->IsRateColor(bar->GetRateColor(rateAt(103))));
    // Nothing found yet: the first zone.
    EXPECT_FLOAT_EQ(bar->getColorRate(bar->ComputeRateColor(rateAt(103))), bar->crList[0].rate);
    // Called for its side effect: column 150 lies in zone 1, whose colour is now remembered. The
    // outline at column 104 then yields zone 1, where column 103 gave zone 0 before.
    bar->ComputeRateColor(rateAt(150));
    EXPECT_FLOAT_EQ(bar->getColorRate(bar->ComputeRateColor(rateAt(104))), bar->crList[1].rate);

    // Unmatched colours and an empty zone list give 0.5.
    EXPECT_FLOAT_EQ(bar->getColorRate(Color(0.1f, 0.2f, 0.3f, 1)), 0.5f);
    // Column 150 carries a zone colour, but with no zones left to match it the strength is the
    // default 0.5.
    bar->crList.clear();
    bar->MoveRate.rateNow = rateAt(150);
    EXPECT_FLOAT_EQ(bar->GetChooseRate(), 0.5f);
}

// The limit lies between 5e-6, which still matches, and 2e-5, which does not. Alpha is compared
// like the other channels: 0.99 against 1 is a different colour.
TEST_F(ShootBarTest, ColoursMatchWithinTheTinyTolerance) {
    const Color a(0.5f, 0.25f, 0.75f, 1.0f);
    EXPECT_TRUE(ShootBarUI::SameColor(a, Color(0.5f + 5e-6f, 0.25f, 0.75f, 1.0f)));
    EXPECT_FALSE(ShootBarUI::SameColor(a, Color(0.5f + 2e-5f, 0.25f, 0.75f, 1.0f)));
    EXPECT_FALSE(ShootBarUI::SameColor(a, Color(0.5f, 0.25f, 0.75f, 0.99f)));
}

TEST_F(ShootBarTest, TheMiddleRowIsCountedFromTheBottom) {
    ShootBarUI* bar = MakeBar();
    world().Step(1);
    // Four rows: only row 2 from the bottom (height / 2) carries the zone colour.
    auto tex = std::make_unique<engine::Texture2D>(960, 4);
    const Color zone = bar->crList[2].c;
    // Counted from the top, row 2 would be row 1 from the bottom, which is black, so a flipped row
    // order fails. The whole row has the colour, so the column that rate 0.5 selects does not
    // matter.
    for (int x = 0; x < 960; ++x) {
        tex->SetPixel(x, 0, Color(0, 0, 0, 1));
        tex->SetPixel(x, 1, Color(0, 0, 0, 1));
        tex->SetPixel(x, 2, zone);
        tex->SetPixel(x, 3, Color(0, 0, 0, 1));
    }
    // Resources takes over the texture and tex is null afterwards; go on with the returned
    // pointer.
    auto* t = static_cast<engine::Texture2D*>(engine::Resources::Add("ui/rows", std::move(tex)));
    SpriteHelper::ChangeTextrue(t, bg->GetComponent<engine::Image>());
    EXPECT_TRUE(ShootBarUI::SameColor(bar->GetRateColor(0.5f), zone));
}

TEST_F(ShootBarTest, PicturesAreDrawnFromAllFiveWithEqualChance) {
    ShootBarUI* bar = MakeBar();
    world().Step(1);
    std::set<engine::Texture2D*> seen;
    for (int i = 0; i < 200; ++i) {
        // With equal chances, 200 draws miss one of the five pictures with a probability of about
        // 2e-19. The test checks that all five turn up, not how often. It compares texture
        // pointers, so a picture drawn twice has to come back as the same texture.
        bar->RandImage();
        seen.insert(bg->GetComponent<engine::Image>()->sprite->texture());
    }
    EXPECT_EQ(seen.size(), 5u);
}

/// The belly with a runner ready in its level, and the bar and jump bar of the screens.
class BellyTest : public ShootBarTest {
protected:
    // The order matters: the templates and the config are written before anything loads them, and
    // the level state exists before the bar and the level objects. One frame at the end runs the
    // first-frame code of all of them.
    BellyTest() {
        WriteTemplate("prefabs/characters/boy01", R"({"name": "boy01", "components": [{"type": "BoxCollider",
            "size": [0.6, 1.2, 0.6], "isTrigger": true}]})");
        WriteTemplate("prefabs/end", R"({"name": "end"})");
        WriteResource("config/cat.json", R"({"kind": "LevelPrefabConfig", "playerAge": [3, 6]})");
        auto* persistent = world().Create("persistent");
        auto* info = persistent->AddComponent<PlayerInfo>();
        info->LevelNeedExp = {100};
        info->modelOffset = {Vector3(0, 0.5f, 0)};
        auto* flow = persistent->AddComponent<LevelInfoConfig>();
        flow->levelPrefabs =
            engine::Ref<LevelPrefabConfig>(engine::Resources::Load<LevelPrefabConfig>("config/cat"));
        bar = MakeBar();
        jumpObj = world().Create("jump");
        auto* jimg = world().Create("fill", jumpObj)->AddComponent<engine::Image>();
        jumpObj->AddComponent<JumpBarUI>()->img = engine::Ref<engine::Image>(jimg);

        auto* level = world().Create("level");
        runnerObj = world().Create("runner", level);
        // Off until both of its components are attached and the camera list is filled; switching
        // it on then runs their creation code with the fields set.
        runnerObj->SetActive(false);
        auto* v = runnerObj->AddComponent<VCameraChange>();
        for (int i = 0; i < 3; ++i)
            v->vCameraList.emplace_back(world().Create("cam" + std::to_string(i), level));
        runner = runnerObj->AddComponent<LifePlayer>();
        runnerObj->SetActive(true);
        bellyObj = world().Create("belly", level);
        // An unusual position, so that the launch test can tell that the runner was moved to the
        // belly.
        bellyObj->transform()->SetPosition(Vector3(1, 2, 3));
        // Starts at 0.8, the lower limit of the breath.
        bellyObj->transform()->SetLocalScale(Vector3(1, 0.8f, 1));
        belly = bellyObj->AddComponent<bellyScale>();
        world().Step(1);
    }
    float Y() const { return bellyObj->transform()->localScale().y; }

    ShootBarUI* bar = nullptr;
    engine::SceneObject* jumpObj = nullptr;
    engine::SceneObject* runnerObj = nullptr;
    LifePlayer* runner = nullptr;
    engine::SceneObject* bellyObj = nullptr;
    bellyScale* belly = nullptr;
};

TEST_F(BellyTest, BreathTurnsOneStepInsideItsRange) {
    float lo = 10, hi = -10;
    // The range is 0.2 high and a step is about 0.01, so a pass takes some 20 frames and 100
    // frames meet both limits more than once.
    for (int i = 0; i < 100; ++i) {
        world().Step(1);
        lo = std::min(lo, Y());
        hi = std::max(hi, Y());
    }
    // The test comes before the step, so the breath may pass a limit by less than one step.
    EXPECT_GE(hi, 1.0f);
    EXPECT_LT(hi, 1.0f + 0.0101f);
    EXPECT_LE(lo, 0.8f);
    EXPECT_GT(lo, 0.8f - 0.0101f);
    // At a turn the height is the limit minus the old step.
    belly->breSpeed = 0.01f;
    // Just above the upper limit of 1. The turn sets 1 - 0.01 = 0.99 and does not subtract from
    // the current height, which would give 0.995; the step then changes its sign.
    bellyObj->transform()->SetLocalScale(Vector3(1, 1.005f, 1));
    world().Step(1);
    EXPECT_FLOAT_EQ(Y(), 0.99f);
    EXPECT_FLOAT_EQ(belly->breSpeed, -0.01f);
    // Breathing alone must not start the runner; the fixture switched it on, and it is off again
    // since the first frame.
    EXPECT_FALSE(runnerObj->activeSelf());
}

TEST_F(BellyTest, TapSwellsPauses18StepsContracts90AndLaunchesWithTheZoneStrength) {
    // A fixed picture in place of the random one, so that the strength at the end comes from known
    // zones.
    ShowPicture(bar, "tiao05");
    world().input().TapNow(engine::Vector2(10, 10));
    world().Step(1);  // the tap is taken in Update, after this frame's physics step
    ASSERT_EQ(belly->state, bellyState::shootReady);
    EXPECT_FALSE(bar->enabled());
    // Kept to show at the end that the needle stayed where the tap stopped it.
    const float needle = bar->MoveRate.rateNow;
    // A second tap changes nothing.
    world().input().TapNow(engine::Vector2(10, 10));
    int swell = 0;
    // The breath can be one step below 0.8 when the tap arrives, so the way to 1 is at most 0.21,
    // or 21 steps of 0.01.
    while (Y() < 1.0f && swell < 200) {
        world().Step(1);
        ++swell;
    }
    EXPECT_LE(swell, 21);
    // Count from a height of exactly 1, as a belly swelling from the bottom of its breath reaches it.
    bellyObj->transform()->SetLocalScale(Vector3(1, 1.0f, 1));
    // Restarts the pause at zero: 0.35 s / 0.02 s is 17.5, so it ends on the 18th frame.
    belly->shootWait.ResetCoolTime(0.35f, 0.0f);
    int pause = 0;
    while (belly->state == bellyState::shootReady && pause < 200) {
        world().Step(1);
        ++pause;
    }
    EXPECT_EQ(pause, 18);
    EXPECT_FLOAT_EQ(Y(), 1.0f);
    int contract = 0;
    // The runner appears on the frame that ends the contraction. From 1 down to 0.1 at 0.01 a
    // frame makes 90 frames.
    while (!runnerObj->activeSelf() && contract < 200) {
        world().Step(1);
        ++contract;
    }
    EXPECT_EQ(contract, 90);
    EXPECT_LE(Y(), 0.11f);
    EXPECT_FLOAT_EQ(bar->MoveRate.rateNow, needle);

    const float strength = bar->getColorRate(bar->lastColor);
    // 0.5 is what a colour without a zone gives, so any other value shows that the tap met a real
    // zone.
    EXPECT_NE(strength, 0.5f);
    // Divides the runner's time by its base and the zone strength, which leaves the random part,
    // between 0.85 and 1.1. With a base of 10 and a strength of 1.3, times from 11.05 to 14.3
    // would pass.
    const float factor = runner->liveTime.mMax / ((runner->timeMin + runner->timePluse) * strength);
    EXPECT_GE(factor, 0.85f - 1e-5f);
    EXPECT_LT(factor, 1.1f + 1e-5f);
    EXPECT_EQ(runnerObj->transform()->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(jumpObj->activeSelf());
    EXPECT_FALSE(barObj->activeSelf());
    // Contracted: nothing more happens.
    const float y = Y();
    world().Step(10);
    EXPECT_EQ(Y(), y);
}

}  // namespace
