/*
 * Switches the engine from its loaded scenes to one built from a SceneAsset, either at once or
 * over several frames. Both ways end in Activate, which unloads the old scenes, clones the asset's
 * tree and then announces the new roots. LoadSceneAsync only queues a request in the SceneLoads
 * service; the hook added by Install counts frames for it and calls Activate once the caller's
 * AsyncOperation allows it.
 */
#include "engine/assets/scene_manager.h"

#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

namespace engine {

namespace {

struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    int framesRun = 0;
    SceneAsset* asset = nullptr;
    bool failed = false;
};

/// The engine service that drives asynchronous loads.
struct SceneLoads {
    std::vector<PendingLoad> pending;
};

SceneAsset* FindScene(const std::string& name) {
    return Resources::Load<SceneAsset>("scenes/" + name);
}

// Needs an asset that has already been found, because the old scenes are gone before the new one
// is built.
void Activate(Engine& eng, SceneAsset* asset, const std::string& name) {
    // Unload everything but the kept objects, then build the new scene.
    for (Scene* s : eng.loadedScenes())
        if (s != eng.persistentScene() || false) {
            if (s == eng.persistentScene()) continue;
            eng.UnloadScene(s);
        }
    Scene* scene = eng.CreateScene(name);
    eng.SetActiveScene(scene);
    scene->path = "scenes/" + name;
    // One clone of the whole container keeps references across roots.
    auto tree = CloneTree(*asset->container);
    std::vector<SceneObject*> roots;
    while (tree->childCount() > 0) {
        // Detaching child 0 shortens the list, so the loop takes index 0 again until the container
        // is empty.
        std::unique_ptr<SceneObject> child = tree->child(0)->DetachFromOwner();
        roots.push_back(SceneObject::Adopt(std::move(child), nullptr, scene));
    }
    // Every object exists before the first Awake, as the code expects of a scene load.
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    // Code run for one root may destroy a later one, so each Ref is tested before use.
    for (auto& r : refs)
        if (r) eng.NotifyCreated(r.get());
}

}  // namespace

bool SceneManager::Exists(const std::string& name) {
    return FindScene(name) != nullptr;
}

bool SceneManager::LoadScene(const std::string& name) {
    Engine& eng = Engine::Get();
    SceneAsset* asset = FindScene(name);
    if (!asset) {
        log::Error("Scene '{}' couldn't be loaded: there is no scenes/{}.json (or it is broken)", name, name);
        return false;
    }
    Activate(eng, asset, name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine& eng = Engine::Get();
    // Works without an earlier Install. The scene is first looked up in the hook, so an unknown
    // name still gets an operation here.
    if (!eng.GetService<SceneLoads>()) Install(eng);
    auto op = std::make_shared<AsyncOperation>();
    eng.GetService<SceneLoads>()->pending.push_back(PendingLoad{name, op});
    return op;
}

Scene* SceneManager::GetActiveScene() {
    return Engine::Get().activeScene();
}

void SceneManager::Install(Engine& engine) {
    // The service doubles as the mark that the hook exists; a second hook would count each frame
    // twice.
    if (engine.GetService<SceneLoads>()) return;
    engine.SetService(std::make_shared<SceneLoads>());
    Engine* eng = &engine;
    // At the start of a frame: a frame boundary, never inside the setter.
    engine.AddHook(
        Phase::Input,
        [eng] {
            auto* loads = eng->GetService<SceneLoads>();
            if (!loads || loads->pending.empty()) return;
            std::vector<PendingLoad> work;
            // Activate can run game code that calls LoadSceneAsync; after the swap such a call
            // pushes into pending without disturbing this loop.
            work.swap(loads->pending);
            std::vector<PendingLoad> keep;
            for (auto& p : work) {
                if (p.failed) {
                    keep.push_back(std::move(p));
                    continue;
                }
                if (p.framesRun == 0) {
                    p.asset = FindScene(p.name);
                    if (!p.asset) {
                        log::Error(
                            "Scene '{}' couldn't be loaded: there is no scenes/{}.json (or it is broken)",
                            p.name, p.name);
                        p.failed = true;  // its progress never reaches 0.9
                        keep.push_back(std::move(p));
                        continue;
                    }
                }
                ++p.framesRun;
                float progress = std::min(0.9f, 0.3f * static_cast<float>(p.framesRun));
                p.op->SetProgress(progress);
                // Progress is 0.3, 0.6 and 0.9 on the first three runs, and framesRun > 3 puts the
                // swap on the fourth at the earliest, so callers get a frame at 0.9 even when
                // activation is allowed.
                if (progress >= 0.9f && p.op->allowSceneActivation && p.framesRun > 3) {
                    Activate(*eng, p.asset, p.name);
                    p.op->Finish();
                    continue;
                }
                keep.push_back(std::move(p));
            }
            // Appended rather than assigned, so requests queued during the loop survive.
            for (auto& k : keep)
                loads->pending.push_back(std::move(k));
        },
        -1000);
}

}  // namespace engine
