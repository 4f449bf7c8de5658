// The game played with the mouse in a window (SDL's offscreen driver, half
// size so the canvas scaler and the pointer mapping are exercised): a click
// launches the runner, the run ends, and a click on the result panel's next
// button starts the next level, twice over. The clicks go the whole way: SDL
// events, the window's translation, the input module, UI pointer routing.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/platform/sdl_platform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_interpolation.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/testing/scoped_env.h"
#include "engine/ui/rect_transform.h"
#include "game/game_next_ui.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/publisher_analytics.h"
#include "util/random_helper.h"

namespace {

using engine::testing::ScopedEnv;

class WindowPlay : public ::testing::Test {
protected:
    void SetUp() override { Open(360, 640); }
    void Open(int width, int height) {
        engine_.reset();
        window_.reset();
        engine::SdlPlatformOptions o;
        o.width = width;
        o.height = height;
        o.fitToDisplay = false;
        window_ = engine::SdlPlatform::Create(o);
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
        store_ = engine::SettingsStore::InMemory();
        engine::PlayerPrefs::SetStore(store_.get());
        RegisterAllTypes();
        RandomHelper::SetSeed(5);
        engine_ = std::make_unique<engine::Engine>();
        engine::Resources::SetRoot(LIFESPAN_RESOURCES_DIR);
        InstallWindow(*engine_, window_);
        InstallModules(*engine_, false);
        engine_->SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
        window_->PumpEvents();
    }
    void TearDown() override {
        engine_.reset();
        engine::Resources::Clear();
        engine::PlayerPrefs::SetStore(nullptr);
        window_.reset();
    }
    void Frame() {
        ASSERT_TRUE(window_->PumpEvents());
        engine_->Step(0.02f);
    }
    /// A left click at a point of the screen (pixels from the bottom left), as SDL reports one.
    void Click(engine::Vector2 at) {
        const int x = static_cast<int>(at.x);
        const int y = window_->height() - 1 - static_cast<int>(at.y);  // SDL counts from the top
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window_->sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            Frame();  // down and up in separate frames, as a person clicks
        }
    }
    /// The middle of a UI element on the screen.
    static engine::Vector2 Centre(engine::SceneObject* o) {
        auto* rt = dynamic_cast<engine::RectTransform*>(o->transform());
        const auto c = rt->GetWorldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }

    ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio_{"ALSOFT_DRIVERS", "null"};
    std::unique_ptr<engine::SettingsStore> store_;
    std::shared_ptr<engine::SdlPlatform> window_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WindowPlay, ClicksLaunchTheRunnerAndTheNextButtonStartsTheNextLevel) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_TRUE(LevelInfoConfig::instance);
    const int firstLevel = LevelInfoConfig::instance->info.LevelNum;
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE("run " + std::to_string(level + 1));
        LifePlayer* runner = LifePlayer::instance.get();
        ASSERT_NE(runner, nullptr);
        ASSERT_FALSE(runner->gameObject()->activeSelf());
        Click({180.0f, 320.0f});
        int frames = 0;
        while (!runner->gameObject()->activeSelf() && frames++ < 400)
            Frame();
        ASSERT_TRUE(runner->gameObject()->activeSelf()) << "the click did not start the launch";
        GameNextUI* panel = nullptr;
        for (frames = 0; !panel && frames < 4000; ++frames) {
            Frame();
            panel = engine::FindObjectOfType<GameNextUI>();
        }
        ASSERT_NE(panel, nullptr) << "no result panel";
        ASSERT_TRUE(runner->isDead());
        engine::Transform* next = panel->transform()->Find("Box/Next");
        ASSERT_NE(next, nullptr);
        const engine::Vector2 at = Centre(next->gameObject());
        // Laid out for 720 x 1280 and scaled to the half-size window.
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 360.0f);
        EXPECT_LT(at.y, 320.0f) << "the next button sits in the lower half";
        Click(at);
        Frame();
        EXPECT_EQ(LevelInfoConfig::instance->info.LevelNum, firstLevel + level + 1);
        EXPECT_EQ(engine::FindObjectOfType<GameNextUI>(), nullptr) << "the panel closes";
        for (int i = 0; i < 10; ++i)
            Frame();
    }
}

TEST_F(WindowPlay, AWideWindowKeepsTheWholeHudOnTheScreenInItsOrder) {
    // A desktop-shaped window: the portrait layout must fit, not spill or fold over itself.
    Open(640, 360);
    ASSERT_TRUE(engine_);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    for (int i = 0; i < 5; ++i)
        Frame();
    engine::SceneObject* canvas = engine_->FindActive("Canvas");
    ASSERT_NE(canvas, nullptr);
    float lowestTop = 1e9f, highestBottom = -1e9f;
    int top = 0, bottom = 0;
    for (int i = 0; i < canvas->transform()->childCount(); ++i) {
        auto* rt = dynamic_cast<engine::RectTransform*>(canvas->transform()->GetChild(i));
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        SCOPED_TRACE(rt->gameObject()->name);
        const auto c = rt->GetWorldCorners();
        const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
        EXPECT_GE(y0, -0.5f);
        EXPECT_LE(y1, 360.5f);
        if (rt->anchorMin().y >= 1.0f) {  // hangs from the top
            lowestTop = std::min(lowestTop, y0);
            ++top;
        } else if (rt->anchorMax().y <= 0.0f) {  // stands on the bottom
            highestBottom = std::max(highestBottom, y1);
            ++bottom;
        }
    }
    ASSERT_GE(top, 2);
    ASSERT_GE(bottom, 1);  // the shoot bar (the jump bar comes with the launch)
    EXPECT_GT(lowestTop, highestBottom) << "the top rows and the bottom bars overlap";
}

// The runner moves in 0.02 s physics steps while the window draws at 60 Hz:
// drawn where its transform is, one frame in six would show it (and the view
// following it) standing still. Drawn between its last two steps, every frame
// moves it by about the same distance.
TEST_F(WindowPlay, TheRunnerAndItsViewMoveEvenlyFromFrameToFrameAt60Hz) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    for (int i = 0; i < 20; ++i)
        Frame();
    LifePlayer* runner = LifePlayer::instance.get();
    ASSERT_NE(runner, nullptr);
    Click({180.0f, 320.0f});
    for (int frames = 0; !runner->gameObject()->activeSelf() && frames < 400; ++frames)
        Frame();
    ASSERT_TRUE(runner->gameObject()->activeSelf()) << "the click did not start the launch";
    auto* render = engine_->GetService<engine::RenderWorld>();
    ASSERT_NE(render, nullptr);
    // Where the runner's body is drawn this frame: the placement of its draws in the main camera's list.
    auto drawnRunnerZ = [&]() -> std::optional<float> {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return std::nullopt;
        for (const engine::DrawItem& it : render->CollectDrawList(cam)) {
            auto* r = dynamic_cast<engine::Renderer*>(it.source.get());
            if (!r || !r->transform()->IsChildOf(runner->transform())) continue;
            return it.localToWorld.m[14] - r->transform()->position().z + runner->transform()->position().z;
        }
        return std::nullopt;
    };
    const float step60 = 1.0f / 60.0f;
    auto frame60 = [&] {
        ASSERT_TRUE(window_->PumpEvents());
        engine_->Step(step60);
    };
    for (int i = 0; i < 90; ++i)  // out of the launch, up to running speed
        frame60();
    std::vector<float> runnerZ, cameraZ;
    for (int i = 0; i < 60 && !runner->isDead(); ++i) {
        frame60();
        const auto z = drawnRunnerZ();
        ASSERT_TRUE(z) << "the runner is not drawn at frame " << i;
        runnerZ.push_back(*z);
        cameraZ.push_back(engine::RenderPoseOf(engine::Camera::main()->transform()).position.z);
    }
    ASSERT_EQ(runnerZ.size(), 60u) << "the runner died within the second measured";
    for (const auto& [what, zs] : {std::pair{"runner", &runnerZ}, std::pair{"camera", &cameraZ}}) {
        SCOPED_TRACE(what);
        std::vector<float> d;
        for (size_t i = 1; i < zs->size(); ++i)
            d.push_back((*zs)[i] - (*zs)[i - 1]);
        float mean = 0.0f;
        for (float v : d)
            mean += v / static_cast<float>(d.size());
        ASSERT_GT(mean, 0.01f) << "no forward motion";
        // Speed changes slowly; a step against its neighbours' average shows a judder.
        int uneven = 0;
        for (size_t i = 1; i + 1 < d.size(); ++i)
            if (std::abs(d[i] - 0.5f * (d[i - 1] + d[i + 1])) > 0.05f * mean) ++uneven;
        EXPECT_EQ(uneven, 0) << "frames whose movement differs by more than 5% from their neighbours' (mean "
                             << mean << " per frame)";
    }
}

// The level's sun throws the runner's shadow onto the road: beside the runner, on the side away
// from the light, the road is darker than at its edge on the same lines.
TEST_F(WindowPlay, TheRunnerCastsAShadowOnTheRoad) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    for (int i = 0; i < 20; ++i)
        Frame();
    LifePlayer* runner = LifePlayer::instance.get();
    ASSERT_NE(runner, nullptr);
    Click({180.0f, 320.0f});
    for (int frames = 0; !runner->gameObject()->activeSelf() && frames < 400; ++frames)
        Frame();
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_FALSE(runner->isDead());
    engine::Light* sun = nullptr;
    for (engine::Light* l : engine::FindObjectsOfType<engine::Light>())
        if (l->type == engine::LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    ASSERT_NE(sun, nullptr);
    const engine::Vector3 d = sun->transform()->rotation() * engine::Vector3::forward();
    ASSERT_LT(d.y, -0.1f);
    ASSERT_LT(d.x, 0.0f) << "the test looks for the shadow on the left half of the road (no month labels)";
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const int w = window_->width(), h = window_->height();
    std::vector<engine::Color32> px;
    ASSERT_TRUE(engine_->GetService<engine::RenderWorld>()->backend().ReadPixels(nullptr, {0, 0, w, h}, px));
    constexpr float kRoad = 2.5f;
    auto luminance = [&](float x, float z) {
        const engine::Vector3 s = cam->WorldToScreenPoint({x, kRoad, z});
        const int sx = std::clamp(static_cast<int>(s.x), 0, w - 1), sy = std::clamp(static_cast<int>(s.y), 0, h - 1);
        const engine::Color32 c = px[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    };
    // The road left of the runner's body (it is narrower than 0.4) from its feet to where the light
    // through its hips (0.6 over the road) lands, against the road's left edge on the same lines.
    const engine::Vector3 p = runner->transform()->position();
    const float reach = 0.6f / -d.y;
    int shadowed = 0, lines = 0;
    for (float t = 0.2f; t <= 1.0f; t += 0.1f) {
        const float z = p.z + d.z * reach * t;
        float darkest = 1e9f;
        for (float x = -0.2f; x >= -0.2f + d.x * reach * 1.2f; x -= 0.04f)
            darkest = std::min(darkest, luminance(x, z));
        ++lines;
        if (darkest < 0.8f * luminance(-1.45f, z)) ++shadowed;
    }
    EXPECT_GE(shadowed, lines / 2) << "no shadow beside the runner on " << lines - shadowed << " of " << lines
                                   << " lines";
}

}  // namespace
