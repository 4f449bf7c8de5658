/*
 * Hands out scene objects by name, taking a recycled one first and otherwise instantiating a
 * cached template. RecycleObj deactivates an object and stores it under a key, so the key must
 * equal the name later asked for.
 */
#include "fx/object_pool.h"

#include "data/prefab_path_config.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"

ObjectPool& ObjectPool::GetInstance() {
    if (!instance) instance = new ObjectPool();  // lives to the end of the process
    return *instance;
}

engine::SceneObject* ObjectPool::GetObj(const std::string& objName, const std::string& prefabPath) {
    if (engine::SceneObject* obj = pool_detail::TakeOldest(Pool[objName])) {
        obj->SetActive(true);
        obj->name = objName;  // recycled under this name, handed out under it
        return obj;
    }
    // A reference into the map, so the assignment below fills the cache for later calls.
    engine::Ref<engine::Template>& prefab = Prefabs[objName];
    if (!prefab) {
        auto known = prefabPaths_.find(objName);
        // The first path that loaded for a name wins over later arguments; a failed path is not
        // remembered, so the next call may pass another.
        const std::string& path = known != prefabPaths_.end() ? known->second : prefabPath;
        engine::Template* loaded = engine::Resources::Load<engine::Template>(path);
        if (!loaded || !loaded->root()) {
            engine::log::Error("wrong prefab path:{}", path);
            return nullptr;
        }
        prefab = loaded;
        prefabPaths_.emplace(objName, path);
    }
    engine::SceneObject* obj = engine::Instantiate(prefab.get());
    if (!obj) return nullptr;
    obj->name = objName;
    obj->SetActive(true);
    return obj;
}

void ObjectPool::RecycleObj(const std::string& key, engine::SceneObject* Obj) {
    if (!Obj) return;
    Obj->SetActive(false);
    auto found = Pool.find(key);
    if (found == Pool.end()) {
        Pool[key].emplace_back(Obj);
        return;
    }
    // Done before the count, so that destroyed objects do not use up the limit.
    pool_detail::DropDead(found->second);
    if (static_cast<int>(found->second.size()) > maxObjNum) {
        engine::Destroy(Obj);
        return;
    }
    found->second.emplace_back(Obj);
}
