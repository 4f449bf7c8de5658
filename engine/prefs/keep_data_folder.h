#pragma once
// Where the data folder is not itself lasting storage (the page build keeps it
// in memory, loaded from the browser's IndexedDB before the game starts), the
// folder is written back after each commit of the settings store. On the
// desktop the folder is on disk and this does nothing.
namespace engine {

class Engine;
class SettingsStore;

/// Writes the data folder back at the end of every frame in which `store`
/// committed (and never more than one write at a time).
void KeepDataFolder(Engine& engine, SettingsStore& store);

}  // namespace engine
