#include "app/engine_setup.h"

#include <nlohmann/json.hpp>

#include "app/register_types.h"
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
#include "engine/physics/physics.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_world.h"
#include "fx/register_types.h"
#include "game/register_types.h"
#include "params/register_types.h"
#include "ui/register_types.h"

void RegisterAllTypes() {
    engine::RegisterEngineCoreTypes();
    engine::RegisterEngineAssetLoaders();
    engine::RegisterPhysicsTypes();
    engine::RegisterInputTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimTypes();
    RegisterDataTypes();
    RegisterParamsTypes();
    RegisterCoreTypes();
    RegisterFxTypes();
    RegisterUiKitTypes();
    RegisterGameTypes();
    RegisterAppTypes();
}

void InstallModules(engine::Engine& engine, bool headless, std::shared_ptr<engine::InputBackend> input) {
    engine::LayerMask::ResetNames();
    if (!engine::LoadLayerNames())
        engine::log::Warn("settings/layers.json is missing; only the built-in layers exist");
    engine::SceneManager::Install(engine);
    engine::InstallPhysics(engine);
    // Headless for now: no devices and the null renderer; the window backends replace them.
    engine::InstallInput(engine, input ? std::move(input) : std::make_shared<engine::NullInput>());
    engine::InstallRender(engine);
    engine::InstallUi(engine);
    engine::InstallAudio(engine, !headless);
    engine::InstallAnim(engine);
}

std::string StartSceneName() {
    auto text = engine::Resources::LoadText("settings/app.json");
    if (!text) return "Start";
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("startScene") && doc["startScene"].is_string())
        return doc["startScene"].get<std::string>();
    engine::log::Warn("settings/app.json has no \"startScene\" string; starting in 'Start'");
    return "Start";
}

void InstallWindow(engine::Engine& engine, const std::shared_ptr<engine::SdlPlatform>& window) {
    engine.SetService<engine::SdlPlatform>(window);
    // Until the renderer draws the cameras, each frame is the background colour
    // (a dark blue-grey), so the window shows the run loop is alive. Early in
    // the render phase so that anything drawn there lands on top.
    engine::SdlPlatform* w = window.get();
    engine.AddHook(
        engine::Phase::Render, [w] { w->ClearScreen(0.17f, 0.19f, 0.24f); }, -1000);
}
