#pragma once
#include <memory>
#include <string>

#include "engine/render/gl/gl_render_backend.h"

namespace engine {
class Engine;
class SdlPlatform;
class InputBackend;
}  // namespace engine

/// Registers every component type and asset loader of the engine, the toolkit and the game.
void RegisterAllTypes();
/// Installs the engine modules into a new engine (headless: null backends).
/// `input` replaces the null input backend (scripted taps, the built-in player).
void InstallModules(engine::Engine& engine, bool headless,
                    std::shared_ptr<engine::InputBackend> input = nullptr);
/// The input of the engine's window (SDL events); null when the engine has no window.
std::shared_ptr<engine::InputBackend> MakeWindowInput(engine::Engine& engine);
/// The start scene named in settings/app.json ("Start" when the file says nothing).
std::string StartSceneName();
/// The game scene named in settings/app.json ("Game" when the file says nothing):
/// where scripted runs start and where their frames and steps are counted from.
std::string GameSceneName();
/// The window's look (multisampling, shadow map, fog, point lights, linear lighting) from
/// settings/graphics.json, with LIFESPAN_MSAA, LIFESPAN_SHADOW_MAP, LIFESPAN_FOG,
/// LIFESPAN_POINT_LIGHTS and LIFESPAN_LINEAR_LIGHTING (0 off, 1 on) in the environment overriding it.
engine::GlRenderOptions GraphicsOptions();
/// Makes the window a service of the engine (the input and render modules find
/// it there); the screen size follows the window.
void InstallWindow(engine::Engine& engine, const std::shared_ptr<engine::SdlPlatform>& window);
