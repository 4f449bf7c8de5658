/*
 * Makes the render module's enums, components and asset loaders known to the engine through one
 * call. Each enum is registered as a table of name and value pairs, then each component type under
 * a string name, and finally RegisterRenderAssetLoaders adds the resource loaders. Names are
 * written out as literals, so they do not follow when a C++ identifier is renamed.
 */
#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_interpolation.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_lighting.h"

namespace engine {

void RegisterRenderTypes() {
    // Each name is tied to its enumerator, not to a position, so reordering an enum leaves its
    // table correct. A new enumerator needs its own entry here, as nothing derives the tables from
    // the enums.
    RegisterEnum<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                    {"SolidColor", CameraClearFlags::SolidColor},
                                    {"Depth", CameraClearFlags::Depth},
                                    {"Nothing", CameraClearFlags::Nothing}});
    RegisterEnum<SpriteDrawMode>({{"Simple", SpriteDrawMode::Simple},
                                  {"Sliced", SpriteDrawMode::Sliced},
                                  {"Tiled", SpriteDrawMode::Tiled}});
    RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                              {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight},
                              {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter},
                              {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft},
                              {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    RegisterEnum<TextAlignment>(
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    RegisterEnum<FontStyle>({{"Normal", FontStyle::Normal},
                             {"Bold", FontStyle::Bold},
                             {"Italic", FontStyle::Italic},
                             {"BoldAndItalic", FontStyle::BoldAndItalic}});
    RegisterEnum<LightType>({{"Spot", LightType::Spot},
                             {"Directional", LightType::Directional},
                             {"Point", LightType::Point},
                             {"Area", LightType::Area}});
    RegisterEnum<LightShadows>(
        {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    // ParticleSystem::Describe exposes a field of this type, simulationSpace.
    // ParticleSystemStopBehavior has no table here; in ParticleSystem it is just an argument of
    // Stop.
    RegisterEnum<ParticleSystemSimulationSpace>(
        {{"Local", ParticleSystemSimulationSpace::Local}, {"World", ParticleSystemSimulationSpace::World}});

    // The string is chosen separately from the template argument, so renaming a class leaves its
    // registered name unchanged until the literal is edited too.
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<RenderInterpolation>("RenderInterpolation");
    TypeRegistry::Register<MeshFilter>("MeshFilter");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
    TypeRegistry::Register<TextMesh>("TextMesh");
    TypeRegistry::Register<LineRenderer>("LineRenderer");
    TypeRegistry::Register<TrailRenderer>("TrailRenderer");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    TypeRegistry::Register<SceneLighting>("SceneLighting");
    // Adds loaders only; the built-in meshes come from AddBuiltinMeshes, which is not called here.
    RegisterRenderAssetLoaders();
}

}  // namespace engine
