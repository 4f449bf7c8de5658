#pragma once
// The process-wide settings store, reached through static calls.
#include <string>

#include "engine/prefs/settings_store.h"

namespace engine {

/// Static facade over the current settings store. The application sets the
/// store once at start; until then (and in code run without one) the calls
/// go to a temporary in-memory store, with one warning in the log.
class PlayerPrefs {
public:
    /// Makes `store` the current store (not owned; null goes back to the
    /// temporary in-memory one). The caller keeps it alive while it is set.
    static void SetStore(SettingsStore* store);
    /// The current store; never null.
    static SettingsStore* Store();

    static int GetInt(const std::string& key, int def = 0) { return Store()->GetInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0) { return Store()->GetFloat(key, def); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Store()->GetString(key, def);
    }
    static void SetInt(const std::string& key, int value) { Store()->SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { Store()->SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) {
        Store()->SetString(key, value);
    }
    /// Several integers in one transaction: all stored or none.
    static void SetInts(const std::vector<std::pair<std::string, int>>& values) { Store()->SetInts(values); }
    static bool HasKey(const std::string& key) { return Store()->HasKey(key); }
    static void DeleteKey(const std::string& key) { Store()->DeleteKey(key); }
    static void DeleteAll() { Store()->DeleteAll(); }
    static void Save() { Store()->Save(); }
    /// Empties the store's write-ahead log into its file (see SettingsStore::Checkpoint).
    static bool Checkpoint() { return Store()->Checkpoint(); }
    /// Makes the verified backup copy of the store (see SettingsStore::Backup).
    static bool Backup() { return Store()->Backup(); }
};

}  // namespace engine
