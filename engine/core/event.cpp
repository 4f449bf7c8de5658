/*
 * Fires an event by looking up each persistent call's method by name on its resolved component,
 * then running the runtime listeners.
 */
#include "engine/core/event.h"

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/type_info.h"

namespace engine {

void Event::Invoke() const {
    for (const auto& c : persistent) {
        Component* comp = c.resolved.get();
        if (!comp) continue;
        const TypeInfo* info = comp->GetTypeInfo();
        const MethodInfo* m = info ? info->FindMethod(c.method) : nullptr;
        // An unresolved component or unknown method skips just this call; the later ones still
        // run.
        if (!m) continue;
        Guarded(comp, c.method, [&] { m->call(comp, {}); });
    }
    // Copy: a listener may add or clear listeners.
    auto listeners = listeners_;
    for (auto& fn : listeners)
        Guarded(nullptr, "event listener", fn);
}

}  // namespace engine
