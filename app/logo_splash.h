#pragma once
// The splash: loads "LoginUI" in the background, shows the logo after a
// second, and lets the new scene in no earlier than 2.5 s after the load began.
#include <memory>

#include "core/cool_time.h"
#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

class LogoSplash : public engine::Behaviour {
public:
    LogoSplash() = default;
    /// Copies take the settings; a load belongs to the live object.
    LogoSplash(const LogoSplash& other)
        : engine::Behaviour(other),
          IsShowLogo(other.IsShowLogo),
          DelayShowLogoTime(other.DelayShowLogoTime),
          IsBackToLoginClicked(other.IsBackToLoginClicked),
          IsDeActiveSecen(other.IsDeActiveSecen),
          WaitLoad(other.WaitLoad) {}

    bool IsShowLogo = false;
    CoolTime DelayShowLogoTime{1.0f};
    std::shared_ptr<engine::AsyncOperation> async;
    bool IsBackToLoginClicked = false;
    bool IsDeActiveSecen = false;
    CoolTime WaitLoad{2.5f};

    /// The scene shown after the splash.
    static constexpr const char* kLoginScene = "LoginUI";

    /// Starts the load once; later calls do nothing.
    void TabToStart();
    engine::Coroutine loadLoginScene();
    void Start() override { TabToStart(); }
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
