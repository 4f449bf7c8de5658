#pragma once
// A process-wide pool of scene objects by name, with the template of each
// name loaded once. Pooled objects belong to the callers' scenes and die with
// them; the pool holds weak references and drops dead entries when it meets
// them, so it never hands out an object that is gone. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/core/objects.h"

namespace engine {
class Template;
}

class ObjectPool {
public:
    /// Most objects a name's free list takes before recycling destroys
    /// instead (a list holds at most maxObjNum + 1).
    int maxObjNum = 100;
    static inline ObjectPool* instance = nullptr;
    /// Free objects by name, oldest first.
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> Pool;
    /// The template loaded for each name.
    std::map<std::string, engine::Ref<engine::Template>> Prefabs;

    /// The pool, created on first use.
    static ObjectPool& GetInstance();

    /// An active object named `objName`: the oldest free one of that name,
    /// or a new instance of the name's template. The first `prefabPath` that
    /// loads for a name stays that name's template; later paths are not read.
    /// Null (with "wrong prefab path:" logged) when there is nothing to make it from.
    engine::SceneObject* GetObj(const std::string& objName, const std::string& prefabPath);
    /// Deactivates `Obj` and keeps it under `key`; destroys it instead when
    /// the list already holds more than `maxObjNum` live objects.
    void RecycleObj(const std::string& key, engine::SceneObject* Obj);

private:
    /// The path each name's template came from, to load it again should the
    /// asset cache have let it go.
    std::map<std::string, std::string> prefabPaths_;
};
