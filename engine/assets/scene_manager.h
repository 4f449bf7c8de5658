#pragma once
// Scene switching. A scene file is resources/scenes/<name>.json. The
// asynchronous load spreads over later frames, stops at 0.9 while activation
// is held, and swaps scenes at a frame boundary.
#include <memory>
#include <string>

#include "engine/core/async_operation.h"

namespace engine {

class Scene;
class Engine;

class SceneManager {
public:
    /// Replaces the loaded scenes (except kept objects) with the named one now. False when unknown.
    static bool LoadScene(const std::string& name);
    /// Starts loading; progress rises over the next frames and holds at 0.9
    /// until `allowSceneActivation`; the swap happens at the next frame start.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    [[nodiscard]] static bool Exists(const std::string& name);

    /// Adds the frame hook that drives asynchronous loads (once per engine).
    static void Install(Engine& engine);
};

}  // namespace engine
