#include "engine/prefs/player_prefs.h"

#include <atomic>
#include <memory>

#include "engine/core/log.h"

namespace engine {

namespace {

std::atomic<SettingsStore*> current{nullptr};

SettingsStore* Fallback() {
    // Created on first need and kept for the life of the process, so that
    // values written before a store is set stay readable while it is unset.
    static SettingsStore* fallback = [] {
        log::Warn(
            "PlayerPrefs: no settings store set; using a temporary in-memory store, nothing will be saved");
        return SettingsStore::InMemory().release();
    }();
    return fallback;
}

}  // namespace

void PlayerPrefs::SetStore(SettingsStore* store) {
    current.store(store, std::memory_order_release);
}

SettingsStore* PlayerPrefs::Store() {
    if (SettingsStore* s = current.load(std::memory_order_acquire)) return s;
    return Fallback();
}

}  // namespace engine
