#pragma once
// Quick edits of scene objects found by a slash-separated path of child names
// below a root ("Panel/Hp/Fill"); the child search includes inactive
// children. A missing root or child makes an operation do nothing.
#include <string>
#include <vector>

#include "engine/core/objects.h"

class SceneNodeFastSetHelper {
public:
    /// The object at `path` below `root`, or null.
    static engine::SceneObject* FindSceneNode(engine::SceneObject* root, const std::string& path);
    static engine::SceneObject* FindSceneNode(engine::Transform* root, const std::string& path);
    static void SetActive(engine::SceneObject* root, const std::string& path, bool active);
    /// The text of the UI text element on that object.
    static void SetText(engine::SceneObject* root, const std::string& path, const std::string& textDesc);
    /// The fill fraction of the UI image on that object.
    static void SetImageRate(engine::SceneObject* root, const std::string& path, float rate);
    /// `SetImageRate` with HP / HPMax of any hit-point record with those two
    /// fields, as a float division; a record with HPMax 0 fills nothing.
    template <class HPRecord>
    static void SetHP(engine::SceneObject* root, const std::string& path, const HPRecord& hp) {
        const float max = static_cast<float>(hp.HPMax);
        SetImageRate(root, path, max == 0.0f ? 0.0f : static_cast<float>(hp.HP) / max);
    }
    /// The layer of `obj` and of every descendant.
    static void SetAllChildLayer(engine::SceneObject* obj, int layer);
    /// Makes `child` a child of `parent` keeping its world rotation and
    /// scale, then puts it at the parent's origin (local position zero).
    static void SetParent(engine::Transform* child, engine::Transform* parent);
    /// Destroys children of `obj` at once, picked with RandomHelper::RandIndex,
    /// until `leftNum` remain (a negative number counts as 0).
    static void RandDestroyChildLeftNum(engine::SceneObject* obj, int leftNum);
};

class ListFastSetHelper {
public:
    /// Makes the rows of `ItemSlotList` show exactly `Count` rows: missing
    /// rows are instantiated from the template at `prefabPath` (placed under
    /// `parent` keeping their world placement, appended to the list), then
    /// rows below `Count` are activated and the rest deactivated. Surplus rows
    /// are never destroyed. Returns the rows it created. A path that names no
    /// template logs "wrong prefab path:" with the path and creates nothing.
    static std::vector<engine::Ref<engine::SceneObject>> SetToCount(
        std::vector<engine::Ref<engine::SceneObject>>& ItemSlotList, int Count, const std::string& prefabPath,
        engine::Transform* parent);
};
