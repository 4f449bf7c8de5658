// The window's input backend fed with made-up PlatformEvents (no display
// needed): what the game reads through the Input facade frame by frame.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/platform_event.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;
using T = PlatformEvent::Type;

// Button numbers run 0 left, 1 right, 2 middle, with side buttons from 3. fromTouch marks a mouse
// event that the system derived from a finger.
PlatformEvent Mouse(T type, float x, float y, int button = 0, bool fromTouch = false) {
    PlatformEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    e.fromTouch = fromTouch;
    return e;
}
// The two ids differ on purpose: the tests expect the facade to report the small slot number, so a
// mix-up would show as 1000 or more.
PlatformEvent Finger(T type, int slot, float x, float y) {
    PlatformEvent e;
    e.type = type;
    e.pointerId = slot;
    e.fingerId = 1000 + slot;
    e.x = x;
    e.y = y;
    return e;
}
PlatformEvent Key(T type, int sdlKey, bool repeat = false) {
    PlatformEvent e;
    e.type = type;
    e.key = sdlKey;
    e.repeat = repeat;
    return e;
}
// For events that need no more than a type, such as FocusLost; the wheel test fills in dy itself.
PlatformEvent Of(T type) {
    PlatformEvent e;
    e.type = type;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() {
        sdl_ = std::make_shared<SdlInput>();
        // Puts the SDL backend behind the Input facade of this world. The fixture keeps its own
        // pointer to it so that events can be pushed in directly.
        world_.engine().GetService<InputState>()->SetBackend(sdl_);
    }
    /// The events arrive during PumpEvents, before the frame that reads them.
    void Frame(std::initializer_list<PlatformEvent> events = {}) {
        // Events are queued in the order given and a single Step then consumes them; an empty list
        // gives a frame in which nothing happens.
        for (const auto& e : events)
            sdl_->Push(e);
        world_.Step();
    }

    TestWorld world_;
    std::shared_ptr<SdlInput> sdl_;
};

TEST_F(SdlInputTest, AClickWithinOneFrameIsPressedThenReleasedOnTheNextAndActsAsTouchZero) {
    Frame({Mouse(T::MouseMove, 100, 200), Mouse(T::MouseDown, 100, 200), Mouse(T::MouseUp, 104, 203)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The release waits for the next frame and its position waits with it, so the press is read
    // where it happened and not at (104, 203).
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));

    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The touch made from the mouse lasts through the release frame as Ended and is gone one frame
    // later.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::mousePosition(), Vector3(104, 203, 0));

    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, RightAndMiddleButtonsAreTheirOwnAndSideButtonsReadAsKeys) {
    Frame({Mouse(T::MouseDown, 5, 5, 1), Mouse(T::MouseDown, 5, 5, 2), Mouse(T::MouseDown, 5, 5, 3)});
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse3));
    EXPECT_EQ(Input::touchCount(), 0) << "only the left button is a touch";
    // Button 2 gets no release here and must stay held, while button 4 gets a release without ever
    // having been pressed.
    Frame({Mouse(T::MouseUp, 5, 5, 1), Mouse(T::MouseUp, 5, 5, 3), Mouse(T::MouseUp, 5, 5, 4)});
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Mouse3));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Mouse4)) << "a release without its press is dropped";
}

TEST_F(SdlInputTest, RealTouchesAreTouchesAndTheMouseTheSystemMadeOfThemIsNotCountedTwice) {
    // What a touch screen sends: the finger, and the made-up mouse events.
    Frame({Finger(T::TouchDown, 0, 300, 600), Mouse(T::MouseMove, 300, 600, 0, true),
           Mouse(T::MouseDown, 300, 600, 0, true)});
    // Finger and derived mouse events describe one contact. Counting both would give two touches,
    // or a second press of the left button.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "touch 0 drives the left button";
    EXPECT_EQ(Input::mousePosition(), Vector3(300, 600, 0));

    Frame({Finger(T::TouchMove, 0, 310, 590), Finger(T::TouchDown, 1, 50, 60)});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (300,600) to (310,590) is (10,-10). Touch 0 also moves the pointer, so the mouse axes
    // show the same motion times 0.1.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a second finger is not a new press of the left button";

    // Slot 7 never went down, so its release is ignored and the count below stays at two: the
    // ended finger and the one still resting.
    Frame(
        {Finger(T::TouchUp, 0, 310, 590), Mouse(T::MouseUp, 310, 590, 0, true), Finger(T::TouchUp, 7, 1, 1)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // With the first finger gone, the second moves up to index 0. An index is therefore good for
    // one frame only; fingerId is what identifies a finger over time.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // No event arrived for this finger, and a touch that is down without moving reads as
    // Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(SdlInputTest, KeysGoDownOnceIgnoringRepeatsAndFollowTheirSdlCodes) {
    // Left arrow adds -1 and D adds +1 to the horizontal axis, which makes 0 until D is released
    // in the next frame and -1 remains.
    Frame({Key(T::KeyDown, SDLK_SPACE), Key(T::KeyDown, SDLK_LEFT), Key(T::KeyDown, SDLK_d)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "left arrow and D cancel out";

    Frame({Key(T::KeyDown, SDLK_SPACE, true), Key(T::KeyDown, SDLK_SPACE, true), Key(T::KeyUp, SDLK_d)});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "held-key repeats are not presses";
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);

    // Volume up arrives as a press in the same frame as the two releases, so anyKey would be true
    // if unknown keys were counted.
    Frame({Key(T::KeyUp, SDLK_SPACE), Key(T::KeyUp, SDLK_LEFT), Key(T::KeyDown, SDLK_VOLUMEUP)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey()) << "a key the engine has no code for is dropped";
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST(KeyCodeFromSdl, MapsPrintableControlAndNamedKeys) {
    // Covers both ends of the letter, digit and function key ranges, where an off-by-one would
    // show. SDL codes for printable keys are their unshifted characters, so 'A' maps to None;
    // arrows and other named keys have large codes far outside ASCII, so the code can't serve
    // directly as a small table index.
    const struct {
        int sdl;
        KeyCode want;
    } cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_SLASH, KeyCode::Slash},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_LGUI, KeyCode::LeftCommand},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {'A', KeyCode::None},
        {1, KeyCode::None},
        {SDLK_VOLUMEUP, KeyCode::None},
        {0, KeyCode::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.want) << "SDL key " << c.sdl;
}

TEST_F(SdlInputTest, MouseAxesAreThePointerMotionOfTheFrameAndTheWheelItsNotches) {
    // Sets the starting point, so that the next frame's motion is measured from (100,100).
    Frame({Mouse(T::MouseMove, 100, 100)});
    PlatformEvent wheel = Of(T::Wheel);
    wheel.dy = 2.0f;
    // Both moves add up within the frame: from (100,100) to (130,80) is (30,-20), read as 3 and -2
    // after the factor 0.1. The wheel is available both as raw notches, 2, and as an axis, 0.2.
    Frame({Mouse(T::MouseMove, 120, 90), Mouse(T::MouseMove, 130, 80), wheel});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    // Motion and wheel belong to a single frame and must fall back to zero when no new events
    // come.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(SdlInputTest, LosingFocusReleasesWhatIsHeldSoNothingSticks) {
    Frame({Key(T::KeyDown, SDLK_w), Mouse(T::MouseDown, 40, 50), Finger(T::TouchDown, 0, 70, 80)});
    // Moves the finger away from where it went down, so the cancelled position can be told apart
    // from the starting one.
    Frame({Finger(T::TouchMove, 0, 75, 85)});
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Frame({Of(T::FocusLost)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    // Reported as Canceled and not Ended, so code that acts on a finished tap doesn't take the
    // loss of focus for one.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(75, 85)) << "cancelled where it last was";
    // The releases the window sees later (if any) change nothing.
    Frame({Key(T::KeyUp, SDLK_w), Mouse(T::MouseUp, 40, 50), Finger(T::TouchUp, 0, 75, 85)});
    // Everything was already let go when focus was lost, so these late events find nothing held
    // and must not produce a second release.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine
