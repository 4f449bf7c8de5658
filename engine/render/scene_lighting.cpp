/*
 * Holds ambient light and fog settings and adds itself to the current render world when enabled,
 * removing itself when disabled; with no current world both steps do nothing.
 */
#include "engine/render/scene_lighting.h"

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/render_world.h"

namespace engine {

Color SceneLighting::ambient() const {
    // A negative intensity counts as 0, while there is no upper limit: 0.42 at intensity 2 gives
    // 0.84.
    const float k = ambientIntensity < 0.0f ? 0.0f : ambientIntensity;
    return Color(ambientColor.r * k, ambientColor.g * k, ambientColor.b * k, 1.0f);
}

void SceneLighting::WarnUnusableFog() {
    // A fog that ends before it starts would divide by nothing in the shader: drawn without fog.
    if (warned_) return;
    // Never cleared, so later changes to the fog range log nothing more from this object.
    warned_ = true;
    log::Warn("SceneLighting on '{}': fogEnd {} is not beyond fogStart {}; no fog is drawn", name(), fogEnd,
              fogStart);
}

void SceneLighting::OnEnable() {
    if (auto* w = RenderWorld::Current()) w->AddLighting(this);
}

void SceneLighting::OnDisable() {
    if (auto* w = RenderWorld::Current()) w->RemoveLighting(this);
}

void SceneLighting::Describe(TypeInfo& info) {
    info.Field("enabled", &SceneLighting::enabled_);
    info.Field("ambientColor", &SceneLighting::ambientColor);
    info.Field("ambientIntensity", &SceneLighting::ambientIntensity);
    info.Field("fog", &SceneLighting::fog);
    info.Field("fogColor", &SceneLighting::fogColor);
    info.Field("fogStart", &SceneLighting::fogStart);
    info.Field("fogEnd", &SceneLighting::fogEnd);
}

}  // namespace engine
