/*
 * Prepares an engine for a run: fills the type registries, reads the look and the scene names from
 * JSON settings, and installs the modules in a fixed order. The modules find each other through
 * the engine's services. InstallWindow therefore has to come before InstallModules, which looks up
 * SdlPlatform to choose the input, the renderer and the screen size, and without it falls back to
 * null backends. The settings are loaded through engine::Resources, so its root must be set before
 * any of them is read.
 */
#include "app/engine_setup.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <type_traits>

#include "app/register_types.h"
#include "audio/engine_sound_pool.h"
#include "audio/register_types.h"
#include "core/register_types.h"
#include "data/register_types.h"
#include "engine/anim/anim_system.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/physics/physics.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/timed_render_backend.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_world.h"
#include "fx/register_types.h"
#include "game/register_types.h"
#include "net/register_types.h"
#include "params/register_types.h"
#include "tiles/register_types.h"
#include "ui/register_types.h"
#include "util/register_types.h"

void RegisterAllTypes() {
    engine::RegisterEngineCoreTypes();
    engine::RegisterEngineAssetLoaders();
    engine::RegisterPhysicsTypes();
    engine::RegisterInputTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimTypes();
    RegisterUtilTypes();
    RegisterDataTypes();
    RegisterParamsTypes();
    RegisterCoreTypes();
    RegisterFxTypes();
    RegisterNetTypes();
    RegisterUiKitTypes();
    RegisterAudioKitTypes();
    RegisterGameTypes();
    RegisterTilesTypes();
    RegisterAppTypes();
}

namespace {

// A whole number from the environment, for benchmarks that time one feature at a time.
std::optional<int> EnvNumber(const char* name) {
    // An unset and an empty variable both count as not given, with no warning.
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // The whole text has to be a number: "8x" stops at the x and "abc" at its first letter, so
    // both are refused. A number too large for long comes back as LONG_MAX and fails the upper
    // bound.
    if (*end != '\0' || n < 0 || n > 8192) {
        engine::log::Warn("{}='{}' is not a whole number from 0 to 8192; ignored", name, v);
        return std::nullopt;
    }
    return static_cast<int>(n);
}

}  // namespace

// Starts from the defaults of GlRenderOptions, then lets the file and after it the environment
// overwrite single fields. A missing file, a missing key or a bad value leaves the field as the
// step before set it.
engine::GlRenderOptions GraphicsOptions() {
    engine::GlRenderOptions o;
    if (auto text = engine::Resources::LoadText("settings/graphics.json")) {
        // With exceptions turned off, broken JSON gives a discarded value. That is not an object
        // either, so a syntax error and a wrong root type end in the same warning.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object()) {
            engine::log::Warn("settings/graphics.json is not a JSON object; the default look is used");
        } else {
            // Generic, so that each value is converted to the type of the field it fills; out is a
            // reference, and get needs the plain type.
            auto number = [&](const char* key, auto& out) {
                if (!doc.contains(key)) return;
                if (doc[key].is_number()) {
                    out = doc[key].get<std::remove_reference_t<decltype(out)>>();
                } else {
                    engine::log::Warn("settings/graphics.json: \"{}\" is not a number; the default is used", key);
                }
            };
            number("msaaSamples", o.msaaSamples);
            number("softwareMsaaSamples", o.softwareMsaaSamples);
            number("shadowMapSize", o.shadowMapSize);
            number("shadowDistance", o.shadowDistance);
            auto flag = [&](const char* key, bool& out) {
                if (!doc.contains(key)) return;
                if (doc[key].is_boolean()) {
                    out = doc[key].get<bool>();
                } else {
                    engine::log::Warn("settings/graphics.json: \"{}\" is not true or false; the default is used", key);
                }
            };
            flag("linearLighting", o.linearLighting);
            flag("fog", o.fog);
            flag("pointLights", o.pointLights);
        }
    }
    // The test asks whether a number was given, not whether it is nonzero, so LIFESPAN_MSAA=0 sets
    // both sample counts to 0 instead of keeping the file's values.
    if (auto n = EnvNumber("LIFESPAN_MSAA")) o.msaaSamples = o.softwareMsaaSamples = *n;
    if (auto n = EnvNumber("LIFESPAN_SHADOW_MAP")) o.shadowMapSize = *n;
    if (auto n = EnvNumber("LIFESPAN_FOG")) o.fog = *n != 0;
    if (auto n = EnvNumber("LIFESPAN_POINT_LIGHTS")) o.pointLights = *n != 0;
    if (auto n = EnvNumber("LIFESPAN_LINEAR_LIGHTING")) o.linearLighting = *n != 0;
    return o;
}

void InstallModules(engine::Engine& engine, bool headless, std::shared_ptr<engine::InputBackend> input) {
    // The layer names belong to the class and not to this engine, so they are reset before the
    // file is read; names from an earlier engine in the same process would otherwise remain.
    engine::LayerMask::ResetNames();
    if (!engine::LoadLayerNames())
        engine::log::Warn("settings/layers.json is missing; only the built-in layers exist");
    engine::SceneManager::Install(engine);
    engine::InstallPhysics(engine);
    // The window's mouse, touches and keys, unless a script plays (taps, the built-in player).
    if (!input && !headless) input = MakeWindowInput(engine);
    // input is still null here in a headless run without a script, and when the engine has no
    // window.
    engine::InstallInput(engine, input ? std::move(input) : std::make_shared<engine::NullInput>());
    // With a window the frames are drawn by OpenGL into it; headless keeps the null renderer.
    std::shared_ptr<engine::RenderBackend> backend;
    if (auto* window = engine.GetService<engine::SdlPlatform>(); window && !headless) {
        const engine::GlRenderOptions look = GraphicsOptions();
        auto gl = std::make_shared<engine::GlRenderBackend>(look);
        // The sample count comes from the backend, because look holds two requested counts and
        // does not tell which one applies. Calls on gl have to stay above the move into the timed
        // wrapper, which leaves it null.
        engine::log::Info("look: the 3D pass with {} samples per pixel, shadow map {} texels over {} m, fog {}, "
                          "point lights {}, linear lighting {}",
                          gl->msaaSamples(), look.shadowMapSize, look.shadowDistance, look.fog ? "on" : "off",
                          look.pointLights ? "on" : "off", look.linearLighting ? "on" : "off");
        gl->PrecompileShaders();
        // Timed, so that the frame-time figures can tell the backend's calls from the engine's own work.
        auto timed = std::make_shared<engine::TimedRenderBackend>(std::move(gl));
        // The service and the renderer share this one object, so the times StartWindowRun takes
        // through the service are those of the backend that draws.
        engine.SetService<engine::TimedRenderBackend>(timed);
        backend = std::move(timed);
    }
    auto* render = engine::InstallRender(engine, std::move(backend));
    // Set at install because the first scene is created before a frame runs, while the hook of
    // InstallWindow acts only within frames.
    if (auto* window = engine.GetService<engine::SdlPlatform>(); window && !headless) {
        render->screenWidth = window->width();
        render->screenHeight = window->height();
    }
    engine::InstallUi(engine);
    engine::InstallAudio(engine, !headless);
    // No Android here: effects handed to the sound pool play through the engine's audio.
    InstallEngineSoundPool(engine);
    engine::InstallAnim(engine);
}

std::shared_ptr<engine::InputBackend> MakeWindowInput(engine::Engine& engine) {
    engine::SdlPlatform* window = engine.GetService<engine::SdlPlatform>();
    if (!window) return nullptr;
    auto sdl = std::make_shared<engine::SdlInput>();
    // The sink holds its own shared pointer, so the SdlInput stays valid for arriving events even
    // if the caller drops the returned one.
    window->SetEventSink([sdl](const engine::PlatformEvent& e) { sdl->Push(e); });
    return sdl;
}

namespace {
// A missing file gives the fallback silently; a file that is broken, lacks the key or holds
// another type gives it with a warning. With "startScene": 3 the result is "Start". The file is
// read again on every call.
std::string AppSetting(const char* key, const char* fallback) {
    auto text = engine::Resources::LoadText("settings/app.json");
    if (!text) return fallback;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains(key) && doc[key].is_string()) return doc[key].get<std::string>();
    engine::log::Warn("settings/app.json has no \"{}\" string; using '{}'", key, fallback);
    return fallback;
}
}  // namespace

std::string StartSceneName() {
    return AppSetting("startScene", "Start");
}

std::string GameSceneName() {
    return AppSetting("gameScene", "Game");
}

void InstallWindow(engine::Engine& engine, const std::shared_ptr<engine::SdlPlatform>& window) {
    engine.SetService<engine::SdlPlatform>(window);
    // The screen is the drawable, whatever size the window has now (resizes,
    // high-DPI): cameras take their aspect and canvas scalers their factor from it
    // in this frame.
    engine::SdlPlatform* w = window.get();
    // The low order number puts this early in the Input phase. The hook keeps a plain pointer, so
    // the window has to outlive the engine's frames; Game does this by holding it in display while
    // Finish resets the engine.
    engine.AddHook(
        engine::Phase::Input,
        [w] {
            // SetResolution is called only on a change: going from 720 x 1280 to 1080 x 1920 costs
            // one call in the next frame, after which the sizes match again.
            if (engine::Screen::width() != w->width() || engine::Screen::height() != w->height())
                engine::Screen::SetResolution(w->width(), w->height());
        },
        -2000);
}
