/*
 * Recycles template instances by path: GetObject takes a released one from the shared
 * PrefabObjMap, or loads a new one when none is left, and SetFreeObject puts it back. With
 * isSavePrefabPath the instance carries its own path, which the SetFreeObject overload without a
 * path needs. The pool_detail helpers also serve ObjMap and deal with entries whose objects are
 * gone.
 */
#include "data/prefab_path_config.h"

#include <algorithm>

#include "core/compment_helper.h"
#include "core/resource_helper.h"
#include "engine/core/type_info_impl.h"

void pool_detail::DropDead(std::vector<engine::Ref<engine::SceneObject>>& list) {
    // Objects whose destruction is only pending stay in the list here; TakeOldest filters those.
    std::erase_if(list, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
}

engine::SceneObject* pool_detail::TakeOldest(std::vector<engine::Ref<engine::SceneObject>>& list) {
    while (!list.empty()) {
        engine::SceneObject* obj = list.front().get();
        // Erased before the test, so dead entries leave the list too and the loop must end.
        // Erasing at the front shifts the rest and keeps the oldest first.
        list.erase(list.begin());
        // An object destroyed this frame is still reachable until the frame ends; it is as good as gone.
        if (obj && !obj->destroyPending()) return obj;
    }
    return nullptr;
}

std::vector<engine::Ref<engine::SceneObject>>& PrefabObjMap::GetList(const std::string& prefabPath) {
    auto& list = objDic[prefabPath];
    pool_detail::DropDead(list);
    return list;
}

void PrefabObjMap::SetFreeAObject(const std::string& prefabPath, engine::SceneObject* obj) {
    if (!obj) return;
    objDic[prefabPath].emplace_back(obj);
}

engine::SceneObject* PrefabObjMap::GetFreeAObject(const std::string& prefabPath) {
    // Only a reused object is activated here; a new one is returned just as Create made it.
    if (engine::SceneObject* obj = pool_detail::TakeOldest(objDic[prefabPath])) {
        obj->SetActive(true);
        return obj;
    }
    return PrefabPathConfig::Create(prefabPath);
}

void PrefabPathData::Describe(engine::TypeInfo& info) {
    info.Field("prefabPath", &PrefabPathData::prefabPath);
}

PrefabObjMap& PrefabPathConfig::objMap() {
    if (!_objMap) _objMap = new PrefabObjMap();  // lives to the end of the process
    return *_objMap;
}

engine::SceneObject* PrefabPathConfig::Create(const std::string& path) {
    return ResourceHelper::Load(path);
}

engine::SceneObject* PrefabPathConfig::GetObject(const std::string& path, bool isSavePrefabPath) {
    engine::SceneObject* obj = objMap().GetFreeAObject(path);
    if (obj && isSavePrefabPath) CompmentHelper::GetOrAddCompment<PrefabPathData>(obj)->prefabPath = path;
    return obj;
}

void PrefabPathConfig::SetFreeObject(const std::string& path, engine::SceneObject* obj) {
    objMap().SetFreeAObject(path, obj);
}

void PrefabPathConfig::SetFreeObject(engine::SceneObject* obj) {
    if (!obj) return;
    if (auto* data = obj->GetComponent<PrefabPathData>()) SetFreeObject(data->prefabPath, obj);
}

void DirectPrefabPath::Describe(engine::TypeInfo& info) {
    info.Field("PrefabPath", &DirectPrefabPath::PrefabPath);
}
