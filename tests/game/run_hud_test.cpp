/*
 * Drives the HUD widgets one frame at a time and compares the fills, texts, widths and active
 * flags they leave behind. One fixture builds a single gliding bar and runs its first frame; the
 * other creates just the shared level state, and its tests hang their own widgets on top. Changes
 * reach the widgets by two paths: direct calls such as SetTargetRate, and GameEvent sends that
 * make them reread the state or reset themselves. A frame lasts 0.02 s, so the step counts in the
 * tests are times.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/bar_slow_change.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/jump_bar_ui.h"
#include "game/level_info_config.h"
#include "game_fixture.h"

namespace {

// The image is added before the bar and one frame is run, so the bar has already looked for its
// image when a test starts. The fixture never assigns BarIMG; the first test checks that the bar
// found it.
class BarSlowChangeTest : public gametest::GameWorld {
protected:
    BarSlowChangeTest() {
        auto* obj = world().Create("bar");
        img = obj->AddComponent<engine::Image>();
        bar = obj->AddComponent<BarSlowChange>();
        world().Step(1);
    }
    float Fill() const { return img->fillAmount(); }

    engine::Image* img = nullptr;
    BarSlowChange* bar = nullptr;
};

TEST_F(BarSlowChangeTest, GlidesLinearlyOverTheDistanceTimesTheFullTime) {
    EXPECT_EQ(bar->BarIMG.get(), img);
    // From fill 1 to 2/3 the distance is 1/3, and a full-length glide takes 2 s, so this one lasts
    // 1/3 * 2 = 0.667 s.
    bar->SetTargetRate(2.0f / 3.0f);
    EXPECT_NEAR(bar->ChangeTime.mMax, 2.0f / 3.0f, 1e-5f);
    world().Step(1);  // 0.02 s
    EXPECT_NEAR(Fill(), 1.0f - (1.0f / 3.0f) * (0.02f / 0.6666667f), 1e-4f);
    world().Step(15);  // 0.32 s
    EXPECT_NEAR(Fill(), 1.0f - (1.0f / 3.0f) * (0.32f / 0.6666667f), 1e-3f);
    // 33 frames so far make 0.66 s, just short of 0.667 s; the 34th frame reaches 0.68 s and must
    // land exactly on the target instead of running past it.
    world().Step(17);  // 0.66 s: not there yet
    EXPECT_GT(Fill(), 2.0f / 3.0f);
    world().Step(1);
    EXPECT_FLOAT_EQ(Fill(), 2.0f / 3.0f);
}

TEST_F(BarSlowChangeTest, ASecondTargetRestartsFromTheFillReached) {
    // Distance 0.5 gives a glide of 1 s, so half a second covers half the way. The tolerance of
    // 0.02 leaves room for a frame more or less, as one frame moves the fill by 0.01.
    bar->SetTargetRate(0.0f + 0.5f);
    world().StepSeconds(0.5f);  // halfway: 0.75
    const float reached = Fill();
    EXPECT_NEAR(reached, 0.75f, 0.02f);
    bar->SetTargetRate(0.25f);
    EXPECT_FLOAT_EQ(bar->_startRate, reached);
    // The duration is worked out from the fill reached, not from the old target: from 0.75 down to
    // 0.25 it is 0.5 * 2 = 1 s.
    EXPECT_NEAR(bar->ChangeTime.mMax, (reached - 0.25f) * 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->ChangeTime.mLeft, 0.0f);

    // The current fill as the target: nothing moves.
    bar->SetToTarget();
    // The distance is 0 here, and so is the duration by the same rule; the fill must stay at 0.25
    // and not become the result of a division by zero.
    bar->SetTargetRate(0.25f);
    world().Step(3);
    EXPECT_FLOAT_EQ(Fill(), 0.25f);

    // Zero empties the bar at the next frame.
    bar->SetTargetRate(0.0f);
    // The usual rule would give 0.25 * 2 = 0.5 s for this distance, yet a single frame must be
    // enough: a target of zero skips the glide.
    world().Step(1);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(BarSlowChangeTest, DelayRateHoldsTheGlideBack) {
    // The glide itself takes 0.667 s, and half of that is a wait of about 0.333 s. The fill is
    // therefore untouched at 0.30 s, moving at 0.36 s, and done at 1.06 s, after wait and glide
    // together (1.0 s).
    bar->DelayRate = 0.5f;
    bar->SetTargetRate(2.0f / 3.0f);
    world().StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    world().StepSeconds(0.06f);
    EXPECT_LT(Fill(), 1.0f);
    world().StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(Fill(), 2.0f / 3.0f);
}

TEST_F(BarSlowChangeTest, WithoutAnImageItSwitchesItselfOff) {
    auto* lone = world().Create("lone")->AddComponent<BarSlowChange>();
    world().Step(1);
    EXPECT_FALSE(lone->enabled());
}

// Holds the level state that the label and the progress row display. No frame is run here, so a
// test can still set values before the widgets see their first frame.
class HudTest : public gametest::GameWorld {
protected:
    HudTest() {
        auto* persistent = world().Create("persistent");
        flow = persistent->AddComponent<LevelInfoConfig>();
    }
    LevelInfoConfig* flow = nullptr;
};

TEST_F(HudTest, JumpBarHidesStartsFullAndFollowsTheEvents) {
    auto* obj = world().Create("jump");
    auto* fill = world().Create("fill", obj)->AddComponent<engine::Image>();
    // Any value other than 1 would do: it makes the full bar after the first frame a result of the
    // widget and not of the image's starting state.
    fill->SetFillAmount(0.3f);
    auto* jb = obj->AddComponent<JumpBarUI>();
    jb->img = engine::Ref<engine::Image>(fill);
    world().Step(1);
    EXPECT_EQ(JumpBarUI::instance.get(), jb);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    // The test adds no BarSlowChange itself, so the widget has to supply one, on the object of its
    // image.
    ASSERT_TRUE(jb->bar);
    EXPECT_EQ(jb->bar->gameObject(), fill->gameObject());

    // The widget hid its own object in the first frame; it has to be shown again before a glide
    // can run.
    obj->SetActive(true);
    jb->bar->SetTargetRate(0.5f);
    world().Step(5);
    EXPECT_LT(fill->fillAmount(), 1.0f);
    // No frame passes between the send and the check, so the refill has to happen inside the
    // event's delivery and cut the running glide short.
    GameEvent::send(GameEventStr::ReStartGame);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    jb->bar->SetTargetRate(0.5f);
    world().Step(5);
    GameEvent::send(GameEventStr::ShowNextUI);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(HudTest, LevelLabelIsLevelAndTheNumberWithoutASpace) {
    auto* obj = world().Create("label");
    auto* t = world().Create("t", obj)->AddComponent<engine::Text>();
    obj->AddComponent<LevelNumUI>();
    world().Step(1);
    EXPECT_EQ(t->text, "LEVEL1");
    // LevelUP refreshes the label by itself, while the plain write to LevelNum below shows up
    // after flushLevelNum is sent.
    flow->info.LevelUP();
    EXPECT_EQ(t->text, "LEVEL2");
    flow->info.LevelNum = 13;
    GameEvent::send(GameEventStr::flushLevelNum);
    EXPECT_EQ(t->text, "LEVEL13");
}

TEST_F(HudTest, ProgressRowShowsOneSegmentPerGoalAtItsWidth) {
    auto* row = world().Create("row");
    auto* rt = row->AddComponent<engine::RectTransform>();
    std::vector<engine::SceneObject*> holders;
    std::vector<LevelProgress*> segs;
    for (int i = 0; i < 6; ++i) {
        // Each segment sits in a slot of its own. The row switches the slots on and off, which is
        // why the checks read the holders and not the segments.
        auto* h = world().Create("slot" + std::to_string(i), row);
        auto* s = world().Create("seg", h);
        s->AddComponent<engine::Image>();
        segs.push_back(s->AddComponent<LevelProgress>());
        holders.push_back(h);
    }
    auto* layer = row->AddComponent<LevelLayerUI>();
    flow->info.LevelProgressCount = 3;
    flow->info.checkProgressCount();
    // Set before the row's first frame: the rate of segment 1 has to be kept in the level state
    // until the row picks it up.
    flow->info.SetProgressRate(1, 0.5f);
    world().Step(1);
    EXPECT_EQ(layer->progressUIS.size(), 6u);
    EXPECT_EQ(layer->count, 3);
    EXPECT_FLOAT_EQ(rt->rect().width, 400.0f);
    EXPECT_FLOAT_EQ(segs[1]->img->fillAmount(), 0.5f);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(holders[static_cast<size_t>(i)]->activeSelf(), i < 3) << i;

    struct Case {
        int goals;
        float width;
    };
    // The width goes by the goal count: 300 for 2, 400 for 3, and 600 for 4 to 6. A count of 7
    // falls back to 300 while all six slots stay on, since there is no seventh to show.
    for (Case c : {Case{2, 300.0f}, Case{5, 600.0f}, Case{4, 600.0f}, Case{6, 600.0f}, Case{7, 300.0f}}) {
        flow->info.LevelProgressCount = c.goals;
        flow->info.checkProgressCount();
        GameEvent::send(GameEventStr::FlushLevelProgressUI);
        world().Step(1);
        EXPECT_FLOAT_EQ(rt->rect().width, c.width) << c.goals;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(holders[static_cast<size_t>(i)]->activeSelf(), i < c.goals) << c.goals << " " << i;
    }
    // Out-of-range segments are ignored.
    layer->SetProgressRate(9, 1.0f);
    // The row has segments 0 to 5. Nothing is asserted after these two calls; the test passes when
    // they return.
    layer->SetProgressRate(-1, 1.0f);
}

TEST_F(HudTest, SegmentRatesByPercentAndByCount) {
    auto* s = world().Create("seg");
    auto* img = s->AddComponent<engine::Image>();
    auto* p = s->AddComponent<LevelProgress>();
    // No frame has run yet, so the segment must be able to reach its image before its first one.
    p->SetPercent(40.0f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.4f);
    p->SetMaxCount(2);
    p->SetRateByCount(1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
    // 3 of 2 would be 1.5; the fill stops at 1.
    p->SetRateByCount(3);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    p->SetMaxCount(0);
    // A maximum of 0 leaves no quotient to take; the fill, 1 since the call before, must still
    // read 1.
    p->SetRateByCount(1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

}  // namespace
