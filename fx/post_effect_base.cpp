/*
 * Builds the effect's material on demand and holds it twice: by an owning pointer and by a Ref
 * that reads null once the material is gone. Access goes through the Ref; when it is null, the
 * stale pointer is let go and a new material is made from the shader.
 */
#include "fx/post_effect_base.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

PostEffectBase::~PostEffectBase() {
    ForgetDestroyedMaterial();
}

// Must run before owned_ is reassigned or destroyed, as either would delete the material a second
// time.
void PostEffectBase::ForgetDestroyedMaterial() {
    // A material destroyed by other code has been deleted there already.
    if (owned_ && !_material) (void)owned_.release();
}

std::unique_ptr<engine::Material> PostEffectBase::GenerateMaterial(engine::Shader* s) {
    if (!s || !s->isSupported()) return nullptr;
    auto m = std::make_unique<engine::Material>(s);
    m->hideFlags = engine::HideFlags::DontSave;
    return m;
}

engine::Material* PostEffectBase::_Material() {
    if (_material) return _material.get();
    ForgetDestroyedMaterial();
    // Without a usable shader this is tried again on each call, so a shader set later still takes
    // effect.
    owned_ = GenerateMaterial(shader.get());
    _material = owned_.get();
    if (!owned_ && !warned_) {
        // Said once: the effect then stays out of the picture every frame.
        warned_ = true;
        const engine::TypeInfo* type = GetTypeInfo();
        engine::log::Warn("{} on '{}': {}; the image passes unchanged", type ? type->name : std::string("effect"),
                          name(),
                          shader ? "shader \"" + shader->name + "\" is not supported here" : std::string("no shader"));
    }
    return _material.get();
}

void PostEffectBase::Describe(engine::TypeInfo& info) {
    info.Field("shader", &PostEffectBase::shader);
}
