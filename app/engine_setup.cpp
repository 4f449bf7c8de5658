#include "app/engine_setup.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/platform/sdl_platform.h"

void RegisterAllTypes() {
    engine::RegisterEngineCoreTypes();
    engine::RegisterEngineAssetLoaders();
}

void InstallModules(engine::Engine& engine, bool /*headless*/) {
    engine::Layers::Reset();
    if (!engine::LoadLayerNames())
        engine::log::Warn("settings/layers.json is missing; only the built-in layers exist");
    engine::SceneManager::Install(engine);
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
