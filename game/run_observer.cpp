/*
 * Looks the observer up in the current engine, giving null when no engine exists.
 */
#include "game/run_observer.h"

#include "engine/core/engine.h"

RunObserver* RunObserver::Current() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->GetService<RunObserver>() : nullptr;
}
