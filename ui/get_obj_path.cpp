/*
 * Builds an object's path by walking up its parents, and stores it once at start, so later renames
 * or moves in the hierarchy do not reach `Path`.
 */
#include "ui/get_obj_path.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

std::string GetObjPath::GetPath() const {
    std::string path = gameObject()->name;
    const engine::Transform* t = transform();
    for (int depth = 0; depth < kMaxDepth && t->parent(); ++depth) {
        t = t->parent();
        path = t->gameObject()->name + "/" + path;
    }
    return path;
}

void GetObjPath::Start() {
    Path = GetPath();
}

void GetObjPath::Describe(engine::TypeInfo& info) {
    info.Field("Path", &GetObjPath::Path);
}
