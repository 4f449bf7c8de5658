#include "app/engine_setup.h"

#include <nlohmann/json.hpp>

#include "data/register_types.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics.h"
#include "core/register_types.h"
#include "fx/register_types.h"
#include "game/register_types.h"
#include "params/register_types.h"

void RegisterAllTypes() {
    engine::RegisterEngineCoreTypes();
    engine::RegisterEngineAssetLoaders();
    engine::RegisterPhysicsTypes();
    RegisterDataTypes();
    RegisterParamsTypes();
    RegisterCoreTypes();
    RegisterFxTypes();
    RegisterGameTypes();
}

void InstallModules(engine::Engine& engine, bool /*headless*/) {
    engine::LayerMask::ResetNames();
    if (!engine::LoadLayerNames())
        engine::log::Warn("settings/layers.json is missing; only the built-in layers exist");
    engine::SceneManager::Install(engine);
    engine::InstallPhysics(engine);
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
