#pragma once
// A fresh engine per test: null backends, an in-memory settings store,
// scripted input, and frames stepped with a fixed frame time.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/prefs/settings_store.h"

namespace engine {
class ScriptedInput;
}

namespace engine::testing {

struct TestWorldOptions {
    TestWorldOptions(float frame = 0.02f, float fixedStep = 0.02f, std::string root = {})  // NOLINT
        : frameTime(frame), fixedDeltaTime(fixedStep), resourceRoot(std::move(root)) {}
    float frameTime;
    float fixedDeltaTime;
    /// Resource root; empty: the repository's resources/ folder.
    std::string resourceRoot;
};

class TestWorld {
public:
    explicit TestWorld(TestWorldOptions options = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return *engine_; }
    /// The scripted input every test world reads.
    ScriptedInput& input();
    /// Runs `frames` frames of the fixed frame time.
    void Step(int frames = 1);
    /// Runs frames until at least `seconds` of frame time have passed.
    void StepSeconds(float seconds);
    [[nodiscard]] float frameTime() const { return options_.frameTime; }
    void SetFrameTime(float s) { options_.frameTime = s; }

    /// The in-memory settings store that PlayerPrefs uses during the test.
    SettingsStore& prefs() { return *prefs_; }

    SceneObject* Create(const std::string& name, SceneObject* parent = nullptr) {
        return SceneObject::Create(name, parent ? parent->transform() : nullptr);
    }

    /// Test worlds made so far in this process, and those not yet torn down (for leak checks).
    [[nodiscard]] static long long MadeCount() noexcept { return made_; }
    [[nodiscard]] static long long LiveCount() noexcept { return live_; }

private:
    static inline long long made_ = 0;
    static inline long long live_ = 0;
    TestWorldOptions options_;
    std::unique_ptr<SettingsStore> prefs_;
    std::unique_ptr<Engine> engine_;
    struct Modules;
    std::unique_ptr<Modules> modules_;
};

}  // namespace engine::testing
