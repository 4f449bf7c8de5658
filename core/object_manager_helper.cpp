/*
 * Creates scene objects from templates, existing objects or resource paths, and maintains
 * dictionaries of them keyed by integer. Copies made here pass through one finishing step, while
 * path loads are left to ResourceHelper. The dictionary functions treat the index range as
 * inclusive and ignore a null dictionary.
 */
#include "core/object_manager_helper.h"

#include <vector>

#include "core/resource_helper.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace {

// Activates the copy even if its source was inactive, and passes a failed instantiation through as
// null.
engine::SceneObject* Finish(engine::SceneObject* obj) {
    if (!obj) return nullptr;
    obj->name = ResourceHelper::WithoutClone(obj->name);
    obj->SetActive(true);
    return obj;
}

}  // namespace

engine::SceneObject* ObjectManagerHelper::CreateSceneObject(const engine::Template* vPrefab,
                                                            engine::Transform* parent, bool worldPosStay) {
    if (!vPrefab) return nullptr;
    if (!worldPosStay) return Finish(engine::Instantiate(vPrefab, parent));
    // The template's values are world values at the root; keep them under the parent.
    engine::SceneObject* obj = engine::Instantiate(vPrefab);
    if (obj && parent) obj->transform()->SetParent(parent, true);
    return Finish(obj);
}

engine::SceneObject* ObjectManagerHelper::CreateSceneObject(const engine::Template* vPrefab) {
    return vPrefab ? Finish(engine::Instantiate(vPrefab)) : nullptr;
}

engine::SceneObject* ObjectManagerHelper::CreateSceneObject(const engine::SceneObject* vPrefab,
                                                            engine::Transform* parent, bool worldPosStay) {
    return vPrefab ? Finish(engine::Instantiate(vPrefab, parent, worldPosStay)) : nullptr;
}

engine::SceneObject* ObjectManagerHelper::CreateSceneObject(const engine::SceneObject* vPrefab) {
    return vPrefab ? Finish(engine::Instantiate(vPrefab)) : nullptr;
}

engine::SceneObject* ObjectManagerHelper::CreateSceneObject(const std::string& vPrefabPath) {
    return ResourceHelper::Load(vPrefabPath);
}

void ObjectManagerHelper::AddNewObjectToDic(const std::string& PrefebPath, ObjectDic* dic, int FromIndex,
                                            int ToIndex) {
    if (!dic) return;
    // The wider counter lets the loop end when ToIndex is 2147483647, where incrementing an int
    // would overflow. A FromIndex above ToIndex adds nothing.
    for (long long key = FromIndex; key <= ToIndex; ++key) {
        const int k = static_cast<int>(key);
        // A key already present is left alone, even if its reference no longer yields an object.
        if (dic->count(k)) continue;
        // A failed load (logged by Load) leaves the key absent, so a later
        // call can still fill it.
        if (engine::SceneObject* obj = ResourceHelper::Load(PrefebPath)) dic->emplace(k, obj);
    }
}

void ObjectManagerHelper::ClearObjectInDicWithoutIndex(ObjectDic* dic, int FromIndex, int ToIndex) {
    if (!dic) return;
    // Keys are gathered first because erasing inside the range loop would invalidate its iterator.
    // With keys 1 to 5 and range 2 to 4, 1 and 5 go; a reversed range such as 5 to 2 puts every
    // key outside and empties the dictionary.
    std::vector<int> outside;
    for (const auto& [key, obj] : *dic)
        if (key < FromIndex || key > ToIndex) outside.push_back(key);
    for (int key : outside) {
        // An entry whose object is already gone is still erased.
        if (engine::SceneObject* obj = (*dic)[key].get()) engine::Engine::Get().Destroy(obj);
        dic->erase(key);
    }
}

void ObjectManagerHelper::ClearObjectDic(ObjectDic* dic) {
    if (!dic) return;
    for (auto& [key, obj] : *dic)
        if (engine::SceneObject* o = obj.get()) engine::Engine::Get().Destroy(o);
    dic->clear();
}
