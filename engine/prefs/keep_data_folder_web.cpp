#include "engine/prefs/keep_data_folder.h"

#include <emscripten.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/prefs/settings_store.h"

// The page (web/pre.js) mounts the data folder on IndexedDB and loads it
// before main(); `Module.lifespanPersist` writes it back (FS.syncfs), one
// write at a time, with one more after it when a commit came in meanwhile.
// The end of the frame is the earliest moment after a commit that holds
// still: a batch of writes in one frame becomes one write-back.

namespace engine {

namespace {

EM_JS(void, lifespan_persist_data_folder, (), {
    if (Module.lifespanPersist) Module.lifespanPersist();
});

}  // namespace

void KeepDataFolder(Engine& engine, SettingsStore& store) {
    auto seen = std::make_shared<unsigned long long>(store.commits());
    SettingsStore* s = &store;
    engine.AddHook(
        Phase::EndOfFrame,
        [s, seen] {
            if (s->commits() == *seen) return;
            *seen = s->commits();
            lifespan_persist_data_folder();
        },
        900);
}

}  // namespace engine
