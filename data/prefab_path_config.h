#pragma once
// Scene objects made from templates by resource path, with a pool of
// released instances per path. Several movement and effect components create
// their objects through `PrefabPathConfig`.
//
// The pool is process-wide while its objects belong to scenes: it holds weak
// references, and an entry whose object died with its scene is dropped when
// it is met, never handed out. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/objects.h"

/// Released instances of templates, by template path, oldest first.
class PrefabObjMap {
public:
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> objDic;

    /// The live released instances of `prefabPath` (dead entries dropped);
    /// a path never seen gets an empty list.
    std::vector<engine::Ref<engine::SceneObject>>& GetList(const std::string& prefabPath);
    /// Appends `obj` to the list of `prefabPath`. Its active state is not
    /// changed: the caller hides it if it should disappear.
    void SetFreeAObject(const std::string& prefabPath, engine::SceneObject* obj);
    /// The oldest released instance of `prefabPath`, activated; a new
    /// instance (`PrefabPathConfig::Create`) when there is none.
    engine::SceneObject* GetFreeAObject(const std::string& prefabPath);
};

/// Remembers the template path an instance was made from.
class PrefabPathData : public engine::Behaviour {
public:
    std::string prefabPath;

    static void Describe(engine::TypeInfo& info);
};

class PrefabPathConfig {
public:
    static constexpr std::string_view lazerBullet = "Level/LazerBullet/LazerBullet";

    /// The shared pool, created on first use.
    static PrefabObjMap& objMap();
    /// A new instance of the template at `path` (null, with "wrong prefab
    /// path:" logged, when there is none).
    static engine::SceneObject* Create(const std::string& path);
    /// A released or new instance of `path`; with `isSavePrefabPath` its
    /// `PrefabPathData` (added when missing) records `path`.
    static engine::SceneObject* GetObject(const std::string& path, bool isSavePrefabPath);
    /// Releases `obj` into the pool of `path`.
    static void SetFreeObject(const std::string& path, engine::SceneObject* obj);
    /// Releases `obj` into the pool of the path its `PrefabPathData` records;
    /// an object without one is ignored.
    static void SetFreeObject(engine::SceneObject* obj);

private:
    static inline PrefabObjMap* _objMap = nullptr;
};

/// Only holds a template path, for other code to read.
class DirectPrefabPath : public engine::Behaviour {
public:
    std::string PrefabPath;

    static void Describe(engine::TypeInfo& info);
};

namespace pool_detail {
/// Drops the entries whose objects are gone.
void DropDead(std::vector<engine::Ref<engine::SceneObject>>& list);
/// Takes the oldest live entry off the list (dead ones met on the way are dropped); null when none.
engine::SceneObject* TakeOldest(std::vector<engine::Ref<engine::SceneObject>>& list);
}  // namespace pool_detail
