#pragma once
#include <string>

namespace engine {
class Engine;
}

/// Registers every component type and asset loader of the engine, the toolkit and the game.
void RegisterAllTypes();
/// Installs the engine modules into a new engine (headless: null backends).
void InstallModules(engine::Engine& engine, bool headless);
/// The start scene named in settings/app.json ("Start" when the file says nothing).
std::string StartSceneName();
