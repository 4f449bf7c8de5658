/*
 * Turns an exception caught around a callback into a log line and holds back repeats of it.
 * ReportCallbackFailure builds the text from the call, the type name and the object's path, then
 * uses that whole text as the key into a table shared by all callers under one mutex. A text seen
 * less than a second ago is only counted; otherwise it is logged together with the count gathered
 * since.
 */
#include "engine/core/guard.h"

#include <cxxabi.h>
#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info.h"

namespace engine {

namespace {

std::string Demangled(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : t.name();
    std::free(d);  // NOLINT: allocated by the demangler
    return out;
}

std::string TypeName(const Object* o) {
    if (!o) return {};
    // A component without type info falls through to the demangled C++ name.
    if (const auto* c = dynamic_cast<const Component*>(o))
        if (const TypeInfo* info = c->GetTypeInfo()) return info->name;
    return Demangled(typeid(*o));
}

// Walks from the object up to its root, putting each parent in front: hand, arm, body becomes
// "body/arm/hand".
std::string PathOf(const SceneObject* o) {
    std::string path;
    for (; o; o = o->parent())
        path = path.empty() ? o->name : o->name + "/" + path;
    return path;
}

const SceneObject* PlaceOf(const Object* who, const SceneObject* at) {
    if (at) return at;
    if (const auto* so = dynamic_cast<const SceneObject*>(who)) return so;
    if (const auto* c = dynamic_cast<const Component*>(who)) return c->gameObject();
    return nullptr;
}

// A throwing Update fails every frame; one line a second says as much as sixty.
struct Seen {
    float loggedAt = 0.0f;
    long long repeats = 0;
};
std::mutex g_mutex;
std::unordered_map<std::string, Seen> g_seen;  // NOLINT: process-wide by nature
constexpr float kQuietSeconds = 1.0f;

}  // namespace

void ReportCallbackFailure(const Object* who, const SceneObject* at, std::string_view call,
                           std::string_view what) {
    const std::string type = TypeName(who);
    const SceneObject* place = PlaceOf(who, at);
    std::string line(call);
    if (!type.empty()) line += " of " + type;
    if (place) line += " on '" + PathOf(place) + "'";
    line += " failed: ";
    line += what;

    const float now = Time::realtimeSinceStartup();
    long long repeats = 0;
    {
        std::lock_guard lock(g_mutex);
        auto [it, fresh] = g_seen.try_emplace(line);
        Seen& s = it->second;
        // The first test covers a frame clock that has started again: a time before loggedAt is
        // logged at once. Example: after a line at 10.0, failures at 10.3 and 10.6 are counted,
        // and one at 11.2 is logged with "2 more times".
        if (!fresh && now >= s.loggedAt && now - s.loggedAt < kQuietSeconds) {
            ++s.repeats;
            return;
        }
        repeats = s.repeats;
        s = Seen{now, 0};
    }
    if (repeats > 0)
        log::Error("{} (and {} more time{} in the last second)", line, repeats, repeats == 1 ? "" : "s");
    else
        log::Error("{}", line);
}

void ResetCallbackFailures() {
    std::lock_guard lock(g_mutex);
    g_seen.clear();
}

}  // namespace engine
