// The game's window set-up under SDL's offscreen driver (EGL, no X server):
// SDL events reach the input module, the screen, camera aspect and canvas
// scale follow the drawable size, and closing the window or Escape ends the
// run loop cleanly. Skips where no GL 3.3 context can be made.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/scoped_env.h"
#include "engine/ui/canvas.h"

namespace {

using engine::testing::ScopedEnv;

// A test queues SDL events with the Push helpers, and Frame() then carries them into the engine.
// The helpers need the window that SetUp made, since they stamp its id on each event.
class WindowSetup : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SdlPlatformOptions o;
        o.width = 72;
        o.height = 128;
        o.fitToDisplay = false;
        window_ = engine::SdlPlatform::Create(o);
        // GTEST_SKIP returns from SetUp at once and the test body is not run, but TearDown still
        // is. engine_ is null then, which reset() accepts.
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
        RegisterAllTypes();
        engine_ = std::make_unique<engine::Engine>();
        engine::Resources::SetRoot(LIFESPAN_RESOURCES_DIR);
        InstallWindow(*engine_, window_);
        InstallModules(*engine_, false);
        window_->PumpEvents();  // the window's own start-up events
    }
    void TearDown() override {
        // The reverse of SetUp: the engine goes while the resources and the window it was wired to
        // still exist.
        engine_.reset();
        engine::Resources::Clear();
        window_.reset();
    }
    /// One frame as the run loop makes it: events first, then the engine's step.
    bool Frame() {
        // The step below runs even when the pump reports a closed window; the caller learns of it
        // from the result.
        const bool open = window_->PumpEvents();
        engine_->Step(1.0f / 60.0f);
        return open;
    }
    // For mouse button events, since the window id is written through the button member of the
    // event union. SDL_PushEvent returns 1 only when the event was queued. A failed ASSERT leaves
    // just this helper, and the calling test goes on.
    void Push(SDL_Event e) {
        e.button.windowID = SDL_GetWindowID(window_->sdlWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void PushKey(Uint32 type, SDL_Keycode key, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Set when the fixture is constructed, which is before SetUp, so SDL finds the driver name
    // when the window is created. Declared first, the variables are also restored last.
    ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio_{"ALSOFT_DRIVERS", "null"};
    std::shared_ptr<engine::SdlPlatform> window_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WindowSetup, MouseAndKeysOfTheWindowReachTheInputModule) {
    // The window has rows 0 to 127, so a press at y 28 from the top is expected at 127 - 28 = 99
    // from the bottom.
    PushButton(SDL_MOUSEBUTTONDOWN, 10, 28);
    PushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    // Window points from the top left become screen pixels from the bottom left.
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(10, 127 - 28, 0));
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Space));

    PushButton(SDL_MOUSEBUTTONUP, 12, 30);
    PushKey(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Space));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(engine::Input::anyKey());
}

TEST_F(WindowSetup, ScreenCameraAspectAndCanvasScaleFollowTheDrawableSize) {
    auto* cam = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    // The scale is then the width over 720: 72 gives 0.1 and 144 gives 0.2. At the first size the
    // height gives 0.1 as well (128 / 1280), so only the resize below, which leaves the height
    // alone, shows that the width decides.
    scaler->matchWidthOrHeight = 0.0f;  // by width
    ASSERT_TRUE(Frame());
    EXPECT_EQ(engine::Screen::width(), 72);
    EXPECT_EQ(engine::Screen::height(), 128);
    EXPECT_FLOAT_EQ(cam->aspect(), 72.0f / 128.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.1f);

    SDL_SetWindowSize(window_->sdlWindow(), 144, 128);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(engine::Screen::width(), 144);
    EXPECT_EQ(engine::Screen::height(), 128);
    EXPECT_FLOAT_EQ(cam->aspect(), 144.0f / 128.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.2f);
}

TEST_F(WindowSetup, ClosingTheWindowEndsTheRunAfterTheFrameInHand) {
    long long frames = 0;
    // The close event is queued at the end of frame 3 and read when events are next pumped, so no
    // fourth frame is counted. The hook holds the local counter by reference, so the engine must
    // not step once the test body has returned.
    engine_->AddHook(engine::Phase::EndOfFrame, [&] {
        if (++frames == 3) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
            SDL_PushEvent(&e);
        }
    });
    engine::RunStats stats = engine::RunWindowed(*engine_, *window_, 100);
    EXPECT_EQ(stats.frames, 3);
}

TEST_F(WindowSetup, EscapeEndsTheRunLoop) {
    long long frames = 0;
    engine_->AddHook(engine::Phase::EndOfFrame, [&] {
        // Comparing with == queues the key once, however many frames follow.
        if (++frames == 2) PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    });
    EXPECT_EQ(engine::RunWindowed(*engine_, *window_, 100).frames, 2);
}

}  // namespace
