#pragma once
// Creating instances of templates given directly, and integer-keyed maps of
// created objects.
#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

class ObjectManagerHelper {
public:
    using ObjectDic = std::map<int, engine::Ref<engine::SceneObject>>;

    /// An instance under `parent` keeping its world placement (`worldPosStay`)
    /// or its local one; "(Clone)" removed; activated.
    static engine::SceneObject* CreateSceneObject(const engine::Template* vPrefab, engine::Transform* parent,
                                                  bool worldPosStay);
    /// An instance with no parent; "(Clone)" removed; activated.
    static engine::SceneObject* CreateSceneObject(const engine::Template* vPrefab);
    /// The same for a live object used as the original.
    static engine::SceneObject* CreateSceneObject(const engine::SceneObject* vPrefab,
                                                  engine::Transform* parent, bool worldPosStay);
    static engine::SceneObject* CreateSceneObject(const engine::SceneObject* vPrefab);
    /// `ResourceHelper::Load`: the instance keeps the template's active state.
    static engine::SceneObject* CreateSceneObject(const std::string& vPrefabPath);

    /// For every key of [FromIndex, ToIndex] the map lacks, stores a new instance of `PrefebPath`.
    static void AddNewObjectToDic(const std::string& PrefebPath, ObjectDic* dic, int FromIndex, int ToIndex);
    /// Destroys the objects of the keys outside [FromIndex, ToIndex] and removes those keys.
    static void ClearObjectInDicWithoutIndex(ObjectDic* dic, int FromIndex, int ToIndex);
    /// Destroys every object of the map and empties it.
    static void ClearObjectDic(ObjectDic* dic);
};
