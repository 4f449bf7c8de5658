/*
 * Runs a splash that loads the next scene in the background and holds it back until it may be
 * shown. TabToStart launches a coroutine that fills async; from then on Update advances both
 * timers, turns the logo on once the first has run out, and releases the scene when the load and
 * the second timer are both ready.
 */
#include "app/logo_splash.h"

#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void LogoSplash::TabToStart() {
    if (IsBackToLoginClicked) return;
    IsBackToLoginClicked = true;
    WaitLoad.IntoCoolDown(0.0f);
    StartCoroutine(loadLoginScene());
}

engine::Coroutine LogoSplash::loadLoginScene() {
    async = engine::SceneManager::LoadSceneAsync(kLoginScene);
    if (!async) co_return;
    // Held before the wait, or the scene could switch in as soon as it is loaded, ahead of
    // Update's timer.
    async->allowSceneActivation = false;
    co_await async;
}

void LogoSplash::Update() {
    if (!async) return;
    const float dt = engine::Time::deltaTime();
    DelayShowLogoTime.Update(dt);
    if (!IsShowLogo && DelayShowLogoTime.IsColdDown()) {
        IsShowLogo = true;
        if (engine::SceneObject* panel = engine::Find("Canvas/Panel"))
            if (engine::Transform* logo = panel->transform()->Find("logo"))
                logo->gameObject()->SetActive(true);
    }
    WaitLoad.Update(dt);
    // Both conditions must hold: a load at 0.95 still waits for the timer.
    if (async->progress() < 0.9f || !WaitLoad.IsColdDown()) return;
    engine::log::Info("LogoSplash  async.allowSceneActivation _------------ {}",
                      engine::Time::realtimeSinceStartup());
    async->allowSceneActivation = true;
    if (!IsDeActiveSecen) IsDeActiveSecen = true;
}

void LogoSplash::Describe(engine::TypeInfo& info) {
    info.Field("IsShowLogo", &LogoSplash::IsShowLogo);
    info.Field("DelayShowLogoTime", &LogoSplash::DelayShowLogoTime);
    info.Field("IsBackToLoginClicked", &LogoSplash::IsBackToLoginClicked);
    info.Field("IsDeActiveSecen", &LogoSplash::IsDeActiveSecen);
    info.Field("WaitLoad", &LogoSplash::WaitLoad);
    info.Method("TabToStart", &LogoSplash::TabToStart);
}
