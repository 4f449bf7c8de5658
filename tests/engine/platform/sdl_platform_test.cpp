// The window backend under SDL's offscreen driver (EGL, no X server): screen
// read-back and its orientation, PNG output, and SDL events turned into
// PlatformEvents. Tests skip when the machine cannot make a GL 3.3 context.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/sdl_platform.h"
#include "engine/testing/scoped_env.h"

namespace engine {
namespace {

using Type = PlatformEvent::Type;

using engine::testing::ScopedEnv;

// Width and height differ, so swapped axes would show up in the size and position checks.
constexpr int kW = 64;
constexpr int kH = 48;

// Gives each test a fresh 64 x 48 window on the offscreen driver. The Push helpers fill SDL's own
// event queue, and the next PumpEvents call turns those entries into PlatformEvents.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override { Open({}); }
    void Open(SdlPlatformOptions o) {
        // The old window is closed before the next is made, so two never exist side by side. This
        // matters when a test calls Open a second time.
        platform_.reset();
        o.width = kW;
        o.height = kH;
        // Otherwise the window could be shrunk to the display and the fixed pixel positions would
        // no longer hold.
        o.fitToDisplay = false;
        platform_ = SdlPlatform::Create(o);
        if (!platform_)
            GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
        // Drained here because the tests count events exactly, and leftovers would shift the
        // indices.
        platform_->PumpEvents();  // the window's own start-up events
    }
    void TearDown() override { platform_.reset(); }

    Uint32 windowId() const { return SDL_GetWindowID(platform_->sdlWindow()); }
    // Passing SDL_TOUCH_MOUSEID as which marks the event as a mouse event that SDL made from a
    // touch. Coordinates are SDL's, with y counted from the top.
    void PushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.which = which;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushKey(Uint32 type, SDL_Keycode key, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = code;
        // Left shift is held on each pushed key, which gives the modifier check something to find.
        e.key.keysym.mod = KMOD_LSHIFT;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Finger positions are fractions of the window from 0 to 1, not pixels, with y counted from
    // the top.
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        e.tfinger.windowID = windowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Members are built before SetUp runs, so the driver is chosen before SDL starts. Declared
    // ahead of platform_, it also outlives the window.
    ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    std::unique_ptr<SdlPlatform> platform_;
};

// ---- read-back ----

bool PixelIs(const std::uint8_t* p, int r, int g, int b) {
    // An exact match, alpha included. This works because the test colours fall on whole bytes:
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    return p[0] == r && p[1] == g && p[2] == b && p[3] == 255;
}

TEST_F(OffscreenWindow, ReadsTheClearColourWithTheBottomRowFirstAndWritesPngTopFirst) {
    EXPECT_EQ(platform_->width(), kW);
    EXPECT_EQ(platform_->height(), kH);
    EXPECT_GE(platform_->glInfo().versionNumber, 33);
    EXPECT_FALSE(platform_->glInfo().renderer.empty());

    // ClearScreen covers the whole screen even with a scissor box set, and leaves it set.
    glEnable(GL_SCISSOR_TEST);
    // A 2 x 2 box in the middle. A plain glClear would fill just that, so the background pixels
    // checked below, most of them outside the box, show whether the whole screen was covered.
    glScissor(30, 30, 2, 2);
    platform_->ClearScreen(0.2f, 0.4f, 0.6f);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // A red 8 x 4 block in the bottom-left corner.
    glScissor(0, 0, 8, 4);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    FramePixels px = platform_->ReadPixels();
    ASSERT_EQ(px.width, kW);
    ASSERT_EQ(px.height, kH);
    ASSERT_EQ(px.rgba.size(), size_t{kW} * kH * 4);
    // Both ends of the block's diagonal and a point inside; the next list starts with the pixels
    // just beyond its right and top edges.
    for (auto [x, y] : {std::pair{0, 0}, {7, 3}, {3, 1}})
        EXPECT_TRUE(PixelIs(px.At(x, y), 255, 0, 0)) << "block pixel " << x << "," << y;
    for (auto [x, y] : {std::pair{8, 0}, {0, 4}, {0, kH - 1}, {kW - 1, kH - 1}, {31, 31}})
        EXPECT_TRUE(PixelIs(px.At(x, y), 51, 102, 153)) << "background pixel " << x << "," << y;

    // The process id keeps test runs that happen at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("lifespan_platform_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(platform_->SavePng(path));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    // stb_image puts the top row first, so row r of the file is y = kH - 1 - r of the screen.
    auto pngAt = [&](int x, int rowFromTop) { return png + (static_cast<size_t>(rowFromTop) * w + x) * 4; };
    EXPECT_TRUE(PixelIs(pngAt(0, kH - 1), 255, 0, 0)) << "the block belongs at the bottom of the file";
    // Row 44 is y = 3, the block's highest row; row 43, checked next, is y = 4 and already
    // background.
    EXPECT_TRUE(PixelIs(pngAt(7, kH - 4), 255, 0, 0));
    EXPECT_TRUE(PixelIs(pngAt(7, kH - 5), 51, 102, 153));
    EXPECT_TRUE(PixelIs(pngAt(0, 0), 51, 102, 153)) << "the top-left of the file is background";
    stbi_image_free(png);
    std::filesystem::remove_all(dir);
}

TEST_F(OffscreenWindow, EachFrameReadsWhatThatFrameDrew) {
    // After a swap the next frame's drawing must be what is read, not the shown one.
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& c : colours) {
        ASSERT_TRUE(platform_->PumpEvents());
        platform_->ClearScreen(c[0], c[1], c[2]);
        FramePixels px = platform_->ReadPixels();
        ASSERT_FALSE(px.empty());
        // The components are 0 or 1, so the conversion to bytes is exact.
        EXPECT_TRUE(PixelIs(px.At(kW / 2, kH / 2), static_cast<int>(c[0] * 255), static_cast<int>(c[1] * 255),
                            static_cast<int>(c[2] * 255)));
        platform_->Present();
    }
}

TEST(SavePng, RefusesEmptyOrMisSizedPixelsAndUnwritablePaths) {
    log::Capture cap;
    EXPECT_FALSE(SavePng(FramePixels{}, "/tmp/never.png"));
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes, not 7.
    FramePixels wrong{2, 2, std::vector<std::uint8_t>(7)};
    EXPECT_FALSE(SavePng(wrong, "/tmp/never.png"));
    // The size is right this time, so the path is the only reason left to refuse.
    FramePixels ok{2, 2, std::vector<std::uint8_t>(16, 200)};
    EXPECT_FALSE(SavePng(ok, "/nonexistent-folder/x/shot.png"));
    EXPECT_TRUE(cap.Contains("cannot be written"));
    // One message for each of the three refusals.
    EXPECT_EQ(cap.Count("screenshot"), 3u);
}

// ---- pacing in a real window ----

TEST_F(OffscreenWindow, RunWindowedIsCappedAtTheTargetFrameRate) {
    // The offscreen driver has no vsync, so only the pacer holds the rate back.
    Engine engine;
    // A setting shared by the whole process, so it is put back to -1 after the run; otherwise
    // later tests would run under this cap.
    Application::targetFrameRate = 20;
    RunStats stats = RunWindowed(engine, *platform_, 5);
    Application::targetFrameRate = -1;
    EXPECT_EQ(stats.frames, 5);
    // The first frame does not wait, so five frames hold four periods of 50 ms: 0.2 s, less 2 ms
    // of slack.
    EXPECT_GE(stats.wallSeconds, 4.0 / 20.0 - 0.002);
}

TEST_F(OffscreenWindow, ARateOfZeroTurnsTheCapOffAndFixedFramesKeepTheirLength) {
    Engine engine;
    Application::targetFrameRate = 0;
    RunStats stats = RunWindowed(engine, *platform_, 30, nullptr, 0.02f);
    Application::targetFrameRate = -1;
    EXPECT_EQ(stats.frames, 30);
    // Uses the float 0.02f widened to double, as that is the length given to each frame; the
    // double 0.02 is a slightly different number. The run simulates 0.6 s however little real time
    // passes.
    EXPECT_DOUBLE_EQ(stats.simulatedSeconds, 30 * static_cast<double>(0.02f));
    // Capped at 60 the run would take half a second.
    EXPECT_LT(stats.wallSeconds, 0.3);
    EXPECT_LT(platform_->lastPresentWaitSeconds(), 0.001);
}

// ---- event translation ----

TEST_F(OffscreenWindow, MouseEventsAreInPixelsFromTheBottomLeft) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, kW - 1, 0);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, kH - 1);
    // An event that stems from a touch is still delivered, but flagged, so the receiver can tell
    // it from a real mouse.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = windowId();
    motion.motion.x = 5;
    motion.motion.y = kH - 1;
    motion.motion.xrel = 3;
    motion.motion.yrel = -2;  // SDL: up the screen
    ASSERT_EQ(SDL_PushEvent(&motion), 1);

    std::vector<PlatformEvent> sunk;
    // The sink is set after the events are queued but before the pump, which is when they are
    // translated and handed on.
    platform_->SetEventSink([&](const PlatformEvent& e) { sunk.push_back(e); });
    ASSERT_TRUE(platform_->PumpEvents());
    const auto& ev = platform_->events();
    ASSERT_EQ(ev.size(), 5u);

    EXPECT_EQ(ev[0].type, Type::MouseDown);
    EXPECT_EQ(ev[0].button, 0);
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_FLOAT_EQ(ev[0].x, 10.0f);
    // The row is flipped: 48 - 1 - 20 = 27.
    EXPECT_FLOAT_EQ(ev[0].y, static_cast<float>(kH - 1 - 20));
    EXPECT_FALSE(ev[0].fromTouch);

    EXPECT_EQ(ev[1].type, Type::MouseUp);
    // Buttons are numbered left 0, right 1, middle 2, unlike SDL's order of left 1, middle 2,
    // right 3.
    EXPECT_EQ(ev[1].button, 1);
    EXPECT_FLOAT_EQ(ev[1].x, static_cast<float>(kW - 1));
    EXPECT_FLOAT_EQ(ev[1].y, static_cast<float>(kH - 1)) << "SDL's top row is the highest y";

    EXPECT_EQ(ev[2].button, 2);
    EXPECT_FLOAT_EQ(ev[2].y, 0.0f) << "SDL's bottom row is y = 0";

    EXPECT_TRUE(ev[3].fromTouch);

    EXPECT_EQ(ev[4].type, Type::MouseMove);
    EXPECT_FLOAT_EQ(ev[4].x, 5.0f);
    EXPECT_FLOAT_EQ(ev[4].y, 0.0f);
    EXPECT_FLOAT_EQ(ev[4].dx, 3.0f);
    // Movement is flipped like positions are: SDL's -2 means up, and up is positive here.
    EXPECT_FLOAT_EQ(ev[4].dy, 2.0f);

    ASSERT_EQ(sunk.size(), ev.size());
    EXPECT_EQ(sunk[4].type, Type::MouseMove);

    // The list holds the last pump only.
    ASSERT_TRUE(platform_->PumpEvents());
    EXPECT_TRUE(platform_->events().empty());
}

TEST_F(OffscreenWindow, KeysAndWheelKeepTheirCodesAndDirections) {
    PushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, /*repeat=*/true);
    PushKey(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
    // The same turn is sent twice with only the direction flag changed, so a difference in the
    // sign of dy must come from that flag.
    for (Uint32 dir : {Uint32{SDL_MOUSEWHEEL_NORMAL}, Uint32{SDL_MOUSEWHEEL_FLIPPED}}) {
        SDL_Event w{};
        w.type = SDL_MOUSEWHEEL;
        w.wheel.windowID = windowId();
        w.wheel.y = 1;
        w.wheel.preciseY = 1.0f;
        w.wheel.direction = dir;
        w.wheel.mouseX = 4;
        w.wheel.mouseY = 0;
        ASSERT_EQ(SDL_PushEvent(&w), 1);
    }
    ASSERT_TRUE(platform_->PumpEvents());
    const auto& ev = platform_->events();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].type, Type::KeyDown);
    EXPECT_EQ(ev[0].key, ' ');
    EXPECT_EQ(ev[0].scancode, SDL_SCANCODE_SPACE);
    // Masked, so the check covers just the left shift bit.
    EXPECT_EQ(ev[0].modifiers & KMOD_LSHIFT, KMOD_LSHIFT);
    EXPECT_FALSE(ev[0].repeat);
    EXPECT_TRUE(ev[1].repeat);
    EXPECT_EQ(ev[2].type, Type::KeyUp);
    EXPECT_EQ(ev[2].key, SDLK_LEFT);
    EXPECT_EQ(ev[3].type, Type::Wheel);
    EXPECT_FLOAT_EQ(ev[3].dy, 1.0f);
    EXPECT_FLOAT_EQ(ev[3].x, 4.0f);
    EXPECT_FLOAT_EQ(ev[3].y, static_cast<float>(kH - 1));
    EXPECT_FLOAT_EQ(ev[4].dy, -1.0f) << "a flipped wheel reports the direction the user meant";
}

TEST_F(OffscreenWindow, TouchesGetPixelPositionsAndTheLowestFreeSlot) {
    PushFinger(SDL_FINGERDOWN, 77, 0.0f, 0.0f);  // top-left
    PushFinger(SDL_FINGERDOWN, 88, 1.0f, 1.0f);  // bottom-right
    PushFinger(SDL_FINGERMOTION, 88, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 77, 0.0f, 0.0f);
    PushFinger(SDL_FINGERDOWN, 99, 0.25f, 0.75f);
    PushFinger(SDL_FINGERUP, 1234, 0.5f, 0.5f);  // never went down: dropped
    ASSERT_TRUE(platform_->PumpEvents());
    const auto& ev = platform_->events();
    // Six were pushed; the lift of finger 1234 has no matching touch and yields no event.
    ASSERT_EQ(ev.size(), 5u);

    EXPECT_EQ(ev[0].type, Type::TouchDown);
    EXPECT_EQ(ev[0].fingerId, 77);
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_FLOAT_EQ(ev[0].x, 0.0f);
    EXPECT_FLOAT_EQ(ev[0].y, static_cast<float>(kH - 1));

    // Finger 77 still holds slot 0, so the second finger gets slot 1 and keeps it while moving.
    EXPECT_EQ(ev[1].pointerId, 1);
    EXPECT_FLOAT_EQ(ev[1].x, static_cast<float>(kW - 1));
    EXPECT_FLOAT_EQ(ev[1].y, 0.0f);

    EXPECT_EQ(ev[2].type, Type::TouchMove);
    EXPECT_EQ(ev[2].pointerId, 1);
    // Halfway up is 0.5 * 47 = 23.5; positions are not rounded to whole pixels.
    EXPECT_FLOAT_EQ(ev[2].y, 0.5f * (kH - 1));

    EXPECT_EQ(ev[3].type, Type::TouchUp);
    // The lift still carries the finger's slot, so a receiver can match it to the touch; the slot
    // is free for reuse only afterwards.
    EXPECT_EQ(ev[3].pointerId, 0);

    EXPECT_EQ(ev[4].type, Type::TouchDown);
    EXPECT_EQ(ev[4].fingerId, 99);
    EXPECT_EQ(ev[4].pointerId, 0) << "slot 0 was freed when finger 77 lifted";
    EXPECT_FLOAT_EQ(ev[4].x, 0.25f * (kW - 1));
    // SDL's 0.75 from the top is 0.25 from the bottom: 0.25 * 47 = 11.75.
    EXPECT_FLOAT_EQ(ev[4].y, 0.25f * (kH - 1));
}

TEST_F(OffscreenWindow, QuitEndsThePumpForGood) {
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    SDL_Event q{};
    q.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&q), 1);
    EXPECT_FALSE(platform_->PumpEvents());
    // The key pressed before the quit is still delivered, ahead of it, although the pump returns
    // false.
    ASSERT_EQ(platform_->events().size(), 2u);
    EXPECT_EQ(platform_->events()[0].type, Type::KeyDown);
    EXPECT_EQ(platform_->events()[1].type, Type::Quit);
    EXPECT_FALSE(platform_->PumpEvents()) << "a closed window stays closed";

    Engine engine;
    // The closed window stops the run before its first frame, despite the limit of 100.
    EXPECT_EQ(RunWindowed(engine, *platform_, 100).frames, 0);
}

TEST_F(OffscreenWindow, EscapeQuitsUnlessTurnedOff) {
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(platform_->PumpEvents());
    // Escape is reported as a key as well as causing the quit.
    ASSERT_EQ(platform_->events().size(), 2u);
    EXPECT_EQ(platform_->events()[0].key, SDLK_ESCAPE);
    EXPECT_EQ(platform_->events()[1].type, Type::Quit);

    SdlPlatformOptions keep;
    keep.quitOnEscape = false;
    // A new window is needed because the first has quit and would go on returning false.
    Open(keep);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(platform_->PumpEvents());
    ASSERT_EQ(platform_->events().size(), 1u);
    EXPECT_EQ(platform_->events()[0].type, Type::KeyDown);
}

TEST_F(OffscreenWindow, ResizingReportsTheNewDrawableSizeOnce) {
    std::vector<std::pair<int, int>> calls;
    platform_->SetResizeCallback([&](int w, int h) { calls.emplace_back(w, h); });
    SDL_SetWindowSize(platform_->sdlWindow(), 90, 160);
    ASSERT_TRUE(platform_->PumpEvents());
    // SDL can send more than one window event for a single resize; the callback must still come
    // just once, and so must the Resize entry in the list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(90, 160));
    EXPECT_EQ(platform_->width(), 90);
    EXPECT_EQ(platform_->height(), 160);
    size_t resizes = 0;
    for (const auto& e : platform_->events())
        if (e.type == Type::Resize) {
            ++resizes;
            EXPECT_EQ(e.width, 90);
            EXPECT_EQ(e.height, 160);
        }
    EXPECT_EQ(resizes, 1u);

    // Positions follow the new size.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0);
    ASSERT_TRUE(platform_->PumpEvents());
    ASSERT_FALSE(platform_->events().empty());
    // The top row is now 160 - 1 = 159; the old height would give 47.
    EXPECT_FLOAT_EQ(platform_->events().back().y, 159.0f);
    EXPECT_EQ(platform_->ReadPixels().height, 160);
}

// ---- no display ----

TEST(SdlPlatformCreate, FailsCleanlyWithAnUnknownVideoDriver) {
    ScopedEnv driver("SDL_VIDEODRIVER", "nonexistent");
    log::Capture cap;
    auto platform = SdlPlatform::Create();
    EXPECT_EQ(platform, nullptr);
    EXPECT_TRUE(cap.Contains("no display")) << "the log says why there is no window";
    EXPECT_TRUE(cap.Contains("nonexistent"));
    // SDL_WasInit returns the subsystems that are running, so 0 means the failed Create shut video
    // down again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "nothing of SDL is left running";
}

TEST(SdlPlatformCreate, RefusesToFallBackSilentlyToAWindowNobodySees) {
    // A display that cannot be opened: SDL would end up on its offscreen driver.
    ScopedEnv noDriver("SDL_VIDEODRIVER", "");
    // With no driver named, SDL tries the ones it has in turn; the two display variables below
    // lead X11 and Wayland nowhere.
    unsetenv("SDL_VIDEODRIVER");
    ScopedEnv display("DISPLAY", ":4711");
    ScopedEnv wayland("WAYLAND_DISPLAY", "lifespan-test-no-such-socket");
    log::Capture cap;
    auto platform = SdlPlatform::Create();
    EXPECT_EQ(platform, nullptr);
    EXPECT_TRUE(cap.Contains("no display")) << "the log says why there is no window";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(FitToDisplay, ShrinksToTheDisplayKeepingTheAspectAndNeverGrows) {
    struct Case {
        int areaW, areaH, titleBar;
        WindowSize expected;
    };
    // The height available is the area less the title bar, and the tighter side sets the scale.
    // For 1920 x 1080 that is 1040, and 1040 * 720 / 1280 = 585. Fractions are cut off: 728 gives
    // 409.5 and becomes 409, and a width of 500 gives 888.9 and becomes 888.
    const Case cases[] = {
        {2560, 1600, 40, {720, 1280}},  // fits: unchanged
        {1920, 1080, 40, {585, 1040}},  // height bound, title bar kept free
        {1024, 768, 40, {409, 728}},    // the offscreen driver's pretend display
        {500, 2000, 0, {500, 888}},     // width bound
        {0, 0, 40, {720, 1280}},        // unknown display: as asked
    };
    for (const Case& c : cases) {
        WindowSize got = FitToDisplay(720, 1280, c.areaW, c.areaH, c.titleBar);
        EXPECT_EQ(got, c.expected) << c.areaW << "x" << c.areaH << " gave " << got.width << "x" << got.height;
        // The tolerance leaves room for those cut-off fractions: 409 / 728 is 0.5618 against
        // 0.5625.
        EXPECT_NEAR(static_cast<double>(got.width) / got.height, 720.0 / 1280.0, 0.003);
    }
    // The title bar is taller than the area, which leaves a negative height, so no scale can be
    // worked out.
    EXPECT_EQ(FitToDisplay(720, 1280, 10, 10, 40), (WindowSize{720, 1280})) << "no room at all: as asked";
    // Kept out of the table because a 1 x 1 result cannot hold the aspect ratio checked there.
    EXPECT_EQ(FitToDisplay(720, 1280, 1, 100, 0), (WindowSize{1, 1})) << "never below one pixel";
}

}  // namespace
}  // namespace engine
