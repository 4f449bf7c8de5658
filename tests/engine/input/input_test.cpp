/*
 * Drives the scripted input of a test world and checks what game code reads through the static
 * Input facade. Events are either queued for a numbered frame or injected for the next one, and
 * they take effect when Step runs that frame, so every read has to follow a Step. Frames count
 * from 1. Down and up are true for a single frame, while held covers the frames from the press up
 * to, but not including, the release.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

struct FrameRecord {
    bool down, held, up;
};

// Steps `frames` frames and records the left-button state after each.
std::vector<FrameRecord> Record(TestWorld& w, int frames) {
    // Entry i holds frame i + 1, since the state is read only after the step.
    std::vector<FrameRecord> out;
    for (int i = 0; i < frames; ++i) {
        w.Step();
        out.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)});
    }
    return out;
}

TEST(Input, ScriptedTapIsPressedHeldAndReleasedOnItsFrames) {
    TestWorld w;
    // Pressed on frame 3 and held for 2 frames, 3 and 4, so the release shows on frame 5.
    w.input().Tap(3, {100, 200}, 2);
    auto r = Record(w, 6);
    // frame:            1      2      3     4      5      6
    bool down[] = {false, false, true, false, false, false};
    bool held[] = {false, false, true, true, false, false};
    bool up[] = {false, false, false, false, true, false};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(r[static_cast<size_t>(i)].down, down[i]);
        EXPECT_EQ(r[static_cast<size_t>(i)].held, held[i]);
        EXPECT_EQ(r[static_cast<size_t>(i)].up, up[i]);
    }
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
}

TEST(Input, PressAndReleaseInOneFrameStillShowsThePress) {
    TestWorld w;
    w.input().MouseDownNow({5, 5});
    // The release is put off to the next frame. Applied at once, it would hide the click from code
    // that polls once a frame.
    w.input().MouseUpNow({5, 5});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    w.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(Input, KeysFollowTheSameFrameRules) {
    TestWorld w;
    w.input().KeyTap(2, KeyCode::Space, 1);
    // Has no matching release, so Control stays held while Space comes and goes.
    w.input().PressKey(2, KeyCode::LeftControl);
    w.Step();
    EXPECT_FALSE(Input::anyKey());
    w.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::anyKeyDown());
    w.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    // Control is still held, but only a new press counts here.
    EXPECT_FALSE(Input::anyKeyDown());
    // Mouse buttons read as key codes too.
    w.input().MouseDownNow({0, 0}, 1);
    w.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(Input, AxesScaleMouseMovementAndWheel) {
    TestWorld w;
    // The first move sets the starting point. The second moves by (30, -20), which the factor 0.1
    // turns into 3 and -2; the same factor makes 2 wheel notches 0.2.
    w.input().MoveMouse(1, {100, 100});
    w.input().MoveMouse(2, {130, 80});
    w.input().Scroll(2, 2.0f);
    w.Step();
    w.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    w.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST(Input, MouseActsAsTouchZeroWithoutRealTouches) {
    TestWorld w;
    // Three steps from the press on frame 1 put the release on frame 4, and frame 5 has no touch
    // left.
    w.input().Drag(1, {10, 10}, {40, 10}, 3);
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 5; ++i) {
        w.Step();
        if (Input::touchCount() == 1)
            phases.push_back(Input::GetTouch(0).phase);
        else
            phases.push_back(TouchPhase::Canceled);  // marks "no touch"
    }
    std::vector<TouchPhase> want{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended,
                                 TouchPhase::Canceled};
    EXPECT_EQ(phases, want);
}

TEST(Input, RealTouchesCarryPhasesAndDriveTheLeftButton) {
    TestWorld w;
    w.input().TouchDrag(1, {0, 0}, {20, 0}, 2, 7);
    w.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    w.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // 20 units over 2 steps is 10 per frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 0));
    w.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    w.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, WithoutAnInputServiceNothingIsPressed) {
    // No TestWorld here, so nothing supplies input; queries must fall back to "not pressed" and
    // zero touches, also for button number 7.
    Engine e;
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(7));
}

}  // namespace
}  // namespace engine
