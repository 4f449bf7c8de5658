#include "engine/prefs/keep_data_folder.h"

namespace engine {

void KeepDataFolder(Engine&, SettingsStore&) {
    // The data folder is on disk: each commit of the store is already lasting.
}

}  // namespace engine
