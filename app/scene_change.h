#pragma once
// A scene switch added at run time (through `CompmentHelper::ScenceChange`):
// loads `SceneName` in the background, holds it at least 1.5 s, and hides the
// current scene's "Canvas" and "GameMap" as it lets the new scene in.
#include <memory>
#include <string>

#include "core/cool_time.h"
#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

class SceneChange : public engine::Behaviour {
public:
    SceneChange() = default;
    SceneChange(const SceneChange& other)
        : engine::Behaviour(other),
          SceneName(other.SceneName),
          IsTabStart(other.IsTabStart),
          WaitLoad(other.WaitLoad),
          IsDeActiveSecen(other.IsDeActiveSecen) {}

    std::string SceneName = "SLGLoad";
    std::shared_ptr<engine::AsyncOperation> async;
    bool IsTabStart = false;
    CoolTime WaitLoad{1.5f};
    bool IsDeActiveSecen = false;

    /// Starts the load of `SceneName` once; later calls do nothing.
    void StartLoadScene();
    engine::Coroutine loadGameScene();
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
