/*
 * Builds a complete engine for one test and drives it frame by frame. The constructor sets the
 * process-wide services (settings store, resource root, layer names) and installs the engine's
 * modules around a scene named "Test"; the destructor undoes part of this in a fixed order. Tests
 * then feed the scripted input and call Step or StepSeconds.
 */
#include "engine/testing/test_world.h"

#include "engine/anim/anim_system.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/layer_mask.h"
#include "engine/core/type_info.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_world.h"

namespace engine::testing {

struct TestWorld::Modules {
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
};

TestWorld::TestWorld(TestWorldOptions options) : options_(std::move(options)) {
    ++made_;
    ++live_;
    prefs_ = SettingsStore::InMemory();
    PlayerPrefs::SetStore(prefs_.get());
    EngineOptions eo;
    eo.fixedDeltaTime = options_.fixedDeltaTime;
    engine_ = std::make_unique<Engine>(eo);
    modules_ = std::make_unique<Modules>();
    RegisterEngineCoreTypes();
    RegisterEngineAssetLoaders();
    RegisterPhysicsTypes();
    Resources::SetRoot(options_.resourceRoot.empty() ? std::string(LIFESPAN_RESOURCES_DIR)
                                                     : options_.resourceRoot);
    LayerMask::ResetNames();
    LoadLayerNames();
    SceneManager::Install(*engine_);
    InstallInput(*engine_, modules_->input);
    InstallRender(*engine_);
    InstallUi(*engine_);
    engine_->CreateScene("Test");
    InstallPhysics(*engine_);
    InstallAudio(*engine_, false);
    InstallAnim(*engine_);
}

TestWorld::~TestWorld() {
    // The engine goes first, while the settings store and input it may use during shutdown still
    // exist. PlayerPrefs is detached before prefs_ is freed, which happens after this body.
    engine_.reset();
    Resources::Clear();
    PlayerPrefs::SetStore(nullptr);
    modules_.reset();
    --live_;
}

ScriptedInput& TestWorld::input() {
    return *modules_->input;
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine_->Step(options_.frameTime);
}

void TestWorld::StepSeconds(float seconds) {
    float done = 0.0f;
    // Whole frames only, so it may overshoot: 0.05 seconds at 0.02 per frame runs three. The frame
    // time must be above zero for the loop to end.
    while (done < seconds) {
        engine_->Step(options_.frameTime);
        done += options_.frameTime;
    }
}

}  // namespace engine::testing
