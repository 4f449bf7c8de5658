/*
 * Hands scene objects out of and back into free lists chosen by key. SetObjectManagedByMap stamps
 * key and map on the object's ObjMapData, setFree later uses that stamp to reach SetFreeAObject,
 * and GetFreeAObject takes the object out again.
 */
#include "data/obj_map.h"

#include "core/compment_helper.h"
#include "data/prefab_path_config.h"
#include "engine/core/type_info_impl.h"

ObjMap* ObjMapLink::get() const {
    auto self = link_.lock();
    return self ? *self : nullptr;
}

// The map alone keeps this shared pointer and links only watch it, so their lock fails once the
// map is destroyed.
ObjMap::ObjMap() : self_(std::make_shared<ObjMap* const>(this)) {}

std::vector<engine::Ref<engine::SceneObject>>& ObjMap::GetList(const std::string& key) {
    auto& list = objDic[key];
    pool_detail::DropDead(list);
    return list;
}

void ObjMap::SetObjectManagedByMap(const std::string& key, engine::SceneObject* obj) {
    auto* data = CompmentHelper::GetOrAddCompment<ObjMapData>(obj);
    if (!data) return;
    data->key = key;
    data->map.link_ = self_;
}

void ObjMap::SetFreeAObject(engine::SceneObject* obj) {
    if (!obj) return;
    auto* data = obj->GetComponent<ObjMapData>();
    if (!data) return;
    obj->SetActive(false);
    objDic[data->key].emplace_back(obj);
}

engine::SceneObject* ObjMap::GetFreeAObject(const std::string& key) {
    engine::SceneObject* obj = pool_detail::TakeOldest(objDic[key]);
    if (obj) obj->SetActive(true);
    return obj;
}

void ObjMapData::setFree() {
    if (ObjMap* m = map.get()) m->SetFreeAObject(gameObject());
}

void ObjMapData::Describe(engine::TypeInfo& info) {
    info.Field("key", &ObjMapData::key);
}
