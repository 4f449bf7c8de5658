/*
 * Writes a tween path as text relative to its object, then stores and logs it at start.
 */
#include "tiles/path_string.h"

#include <charconv>

#include "engine/anim/tween_path.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

std::string ShortFloatText(float v) {
    if (v == 0.0f) v = 0.0f;  // no "-0"
    // Ample for the shortest form of a float, so the error code goes unchecked.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string PathString::BuildPathString() const {
    auto* path = gameObject()->GetComponent<engine::TweenPath>();
    if (!path) return {};
    const engine::Vector3 origin = const_cast<PathString*>(this)->transform()->position();
    std::string out;
    for (const engine::Vector3& wp : path->wps) {
        // Origin (1, 2) with waypoints (1.5, 2) and (0, 0) gives "0.5,0,-1,-2"; z is dropped.
        const engine::Vector3 d = wp - origin;
        if (!out.empty()) out += ',';
        out += ShortFloatText(d.x) + "," + ShortFloatText(d.y);
    }
    return out;
}

void PathString::Start() {
    // Without a path component the stored text stays as it was.
    if (gameObject()->GetComponent<engine::TweenPath>()) pathString = BuildPathString();
    engine::log::Info("pathString={}", pathString);
}

void PathString::Describe(engine::TypeInfo& info) { info.Field("pathString", &PathString::pathString); }
