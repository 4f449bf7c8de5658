/*
 * Loads a scene in the background and holds back its activation until two conditions are met.
 * StartLoadScene starts the coroutine that creates the operation, and Update then polls it
 * together with the WaitLoad timer.
 */
#include "app/scene_change.h"

#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

void SceneChange::StartLoadScene() {
    if (IsTabStart) return;
    IsTabStart = true;
    WaitLoad.IntoCoolDown(0.0f);
    StartCoroutine(loadGameScene());
}

engine::Coroutine SceneChange::loadGameScene() {
    async = engine::SceneManager::LoadSceneAsync(SceneName);
    if (!async) co_return;
    // Without this the new scene could come in as soon as it is loaded, before WaitLoad has run
    // out.
    async->allowSceneActivation = false;
    co_await async;
}

void SceneChange::Update() {
    if (!async) return;
    WaitLoad.Update(engine::Time::deltaTime());
    if (async->progress() < 0.9f || !WaitLoad.IsColdDown()) return;
    engine::log::Info("sceneChanged  async.allowSceneActivation _------------ {}",
                      engine::Time::realtimeSinceStartup());
    async->allowSceneActivation = true;
    // Update can get here again on later frames; the flag makes the search and hiding happen once.
    if (!IsDeActiveSecen) {
        IsDeActiveSecen = true;
        if (engine::SceneObject* canvas = engine::Find("Canvas")) canvas->SetActive(false);
        if (engine::SceneObject* map = engine::Find("GameMap")) map->SetActive(false);
    }
}

void SceneChange::Describe(engine::TypeInfo& info) {
    info.Field("SceneName", &SceneChange::SceneName);
    info.Field("IsTabStart", &SceneChange::IsTabStart);
    info.Field("WaitLoad", &SceneChange::WaitLoad);
    info.Field("IsDeActiveSecen", &SceneChange::IsDeActiveSecen);
    info.Method("StartLoadScene", &SceneChange::StartLoadScene);
}
