#pragma once
// Where the game keeps the files it writes for the user.
#include <string>

namespace engine {

/// File name of the settings store inside the data folder.
inline constexpr const char* kSettingsStoreFileName = "prefs.sqlite";

/// The user's data folder: `$XDG_DATA_HOME/lifespan` when that is an absolute
/// path, else `$HOME/.local/share/lifespan` (home from the password database
/// when `$HOME` is unset).
std::string DefaultDataDir();

/// The settings store file inside a data folder.
std::string SettingsStorePath(const std::string& dataDir);

}  // namespace engine
