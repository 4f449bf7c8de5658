#pragma once
// The base of the full-screen post effects on a camera: the effect's shader
// from scene data and the material made from it on first use.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

class PostEffectBase : public engine::Behaviour {
public:
    PostEffectBase() = default;
    PostEffectBase(const PostEffectBase& other) : engine::Behaviour(other), shader(other.shader) {}
    PostEffectBase& operator=(const PostEffectBase&) = delete;
    ~PostEffectBase() override;

    engine::Ref<engine::Shader> shader;

    /// The material, made from `shader` on first access and kept; made again
    /// when it has gone. Null while the shader is missing or unsupported.
    engine::Material* _Material();
    /// None for a missing or unsupported shader, else a new material using it
    /// (not saved with the scene).
    static std::unique_ptr<engine::Material> GenerateMaterial(engine::Shader* shader);

    static void Describe(engine::TypeInfo& info);

protected:
    engine::Ref<engine::Material> _material;

private:
    void ForgetDestroyedMaterial();
    std::unique_ptr<engine::Material> owned_;
    bool warned_ = false;
};
