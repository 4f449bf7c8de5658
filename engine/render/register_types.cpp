#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_interpolation.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

namespace engine {

void Camera::Describe(TypeInfo& info) {
    info.Field("enabled", &Camera::enabled_);
    info.Field("orthographic", &Camera::orthographic);
    info.Field("orthographicSize", &Camera::orthographicSize);
    info.Field("fieldOfView", &Camera::fieldOfView);
    info.Field("nearClipPlane", &Camera::nearClipPlane);
    info.Field("farClipPlane", &Camera::farClipPlane);
    info.Field("depth", &Camera::depth);
    info.Field("clearFlags", &Camera::clearFlags);
    info.Field("backgroundColor", &Camera::backgroundColor);
    info.Field("cullingMask", &Camera::cullingMask);
    info.Field("rect", &Camera::rect);
    info.Field("targetTexture", &Camera::targetTexture);
}

void Renderer::Describe(TypeInfo& info) {
    info.Field("enabled", &Renderer::enabled_);
    info.Field("sharedMaterials", &Renderer::sharedMaterials);
    info.Field("materials", &Renderer::sharedMaterials);
    info.Field("sortingLayerName", &Renderer::sortingLayerName);
    info.Field("sortingOrder", &Renderer::sortingOrder);
    info.Field("receiveShadows", &Renderer::receiveShadows);
    info.Field("shadowCastingMode", &Renderer::shadowCastingMode);
}

void MeshFilter::Describe(TypeInfo& info) {
    info.Field("sharedMesh", &MeshFilter::sharedMesh);
    info.Field("mesh", &MeshFilter::sharedMesh);
}

void MeshRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
}

void SkinnedMeshRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    info.Field("bones", &SkinnedMeshRenderer::bones);
    info.Field("rootBone", &SkinnedMeshRenderer::rootBone);
    info.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

void SpriteRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("sprite", &SpriteRenderer::sprite);
    info.Field("color", &SpriteRenderer::color);
    info.Field("flipX", &SpriteRenderer::flipX);
    info.Field("flipY", &SpriteRenderer::flipY);
    info.Field("drawMode", &SpriteRenderer::drawMode);
    info.Field("size", &SpriteRenderer::size);
}

void TextMesh::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("text", &TextMesh::text);
    info.Field("font", &TextMesh::font);
    info.Field("fontSize", &TextMesh::fontSize);
    info.Field("fontStyle", &TextMesh::fontStyle);
    info.Field("characterSize", &TextMesh::characterSize);
    info.Field("lineSpacing", &TextMesh::lineSpacing);
    info.Field("tabSize", &TextMesh::tabSize);
    info.Field("anchor", &TextMesh::anchor);
    info.Field("alignment", &TextMesh::alignment);
    info.Field("color", &TextMesh::color);
    info.Field("richText", &TextMesh::richText);
}

void LineRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("positions", &LineRenderer::positions);
    info.Field("startWidth", &LineRenderer::startWidth);
    info.Field("endWidth", &LineRenderer::endWidth);
    info.Field("startColor", &LineRenderer::startColor);
    info.Field("endColor", &LineRenderer::endColor);
    info.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    info.Field("loop", &LineRenderer::loop);
}

void TrailRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("time", &TrailRenderer::time);
    info.Field("startWidth", &TrailRenderer::startWidth);
    info.Field("endWidth", &TrailRenderer::endWidth);
    info.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    info.Field("startColor", &TrailRenderer::startColor);
    info.Field("endColor", &TrailRenderer::endColor);
    info.Field("emitting", &TrailRenderer::emitting);
    info.Field("autodestruct", &TrailRenderer::autodestruct);
}

void Light::Describe(TypeInfo& info) {
    info.Field("enabled", &Light::enabled_);
    // "type" names the component in templates.
    info.Field("lightType", &Light::type);
    info.Field("color", &Light::color);
    info.Field("intensity", &Light::intensity);
    info.Field("range", &Light::range);
    info.Field("spotAngle", &Light::spotAngle);
    info.Field("shadows", &Light::shadows);
    info.Field("cullingMask", &Light::cullingMask);
}

void ParticleBurst::Describe(TypeInfo& info) {
    info.Field("time", &ParticleBurst::time);
    info.Field("count", &ParticleBurst::count);
}

void ParticleSystem::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("duration", &ParticleSystem::duration);
    info.Field("loop", &ParticleSystem::loop);
    info.Field("playOnAwake", &ParticleSystem::playOnAwake);
    info.Field("startDelay", &ParticleSystem::startDelay);
    info.Field("startLifetime", &ParticleSystem::startLifetime);
    info.Field("startSpeed", &ParticleSystem::startSpeed);
    info.Field("startSize", &ParticleSystem::startSize);
    info.Field("startColor", &ParticleSystem::startColor);
    info.Field("gravityModifier", &ParticleSystem::gravityModifier);
    info.Field("maxParticles", &ParticleSystem::maxParticles);
    info.Field("rateOverTime", &ParticleSystem::rateOverTime);
    info.Field("bursts", &ParticleSystem::bursts);
    info.Field("shapeAngle", &ParticleSystem::shapeAngle);
    info.Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled);
    info.Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
    info.Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
    info.Field("simulationSpace", &ParticleSystem::simulationSpace);
    info.Field("simulationSpeed", &ParticleSystem::simulationSpeed);
    info.Field("randomSeed", &ParticleSystem::randomSeed);
}

void RegisterRenderTypes() {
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
    RegisterEnum<ParticleSystemSimulationSpace>(
        {{"Local", ParticleSystemSimulationSpace::Local}, {"World", ParticleSystemSimulationSpace::World}});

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
    RegisterRenderAssetLoaders();
}

}  // namespace engine
