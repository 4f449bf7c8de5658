#include "fx/bloom_effect.h"

#include <algorithm>

#include "engine/core/type_info_impl.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"

namespace {
engine::Vector4 ToVector(engine::Color c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

std::pair<int, int> BloomEffect::WorkingSize(int width, int height, int shift) {
    // A shift past the width of an int is undefined, and a large one empties the
    // texture: both are held to what leaves at least one texel.
    shift = std::clamp(shift, 0, 30);
    return {std::max(1, width >> shift), std::max(1, height >> shift)};
}

void BloomEffect::OnRenderImage(engine::RenderTexture* src, engine::RenderTexture* dst) {
    engine::Material* m = _Material();
    if (!m || !src) return;  // nothing drawn: the camera's image goes on as it was
    const auto [w, h] = WorkingSize(src->width(), src->height(), downSample);
    engine::RenderTexture* a = engine::RenderTexture::GetTemporary(w, h, 0, src->format());
    engine::RenderTexture* b = engine::RenderTexture::GetTemporary(w, h, 0, src->format());
    const auto scale = static_cast<float>(samplerScale);

    engine::Graphics::Blit(src, a);
    m->SetVector("_colorThreshold", ToVector(colorThreshold));
    engine::Graphics::Blit(a, b, m, 0);
    m->SetVector("_offsets", {0.0f, scale, 0.0f, 0.0f});
    engine::Graphics::Blit(b, a, m, 1);
    m->SetVector("_offsets", {scale, 0.0f, 0.0f, 0.0f});
    engine::Graphics::Blit(a, b, m, 1);
    m->SetTexture("_BlurTex", b);
    m->SetVector("_bloomColor", ToVector(bloomColor));
    m->SetFloat("_bloomFactor", bloomFactor);
    engine::Graphics::Blit(src, dst, m, 2);
    // The material must not keep pointing at a texture that goes back to the pool.
    m->SetTexture("_BlurTex", nullptr);

    engine::RenderTexture::ReleaseTemporary(a);
    engine::RenderTexture::ReleaseTemporary(b);
}

void BloomEffect::Describe(engine::TypeInfo& info) {
    PostEffectBase::Describe(info);
    info.Field("downSample", &BloomEffect::downSample);
    info.Field("samplerScale", &BloomEffect::samplerScale);
    info.Field("colorThreshold", &BloomEffect::colorThreshold);
    info.Field("bloomColor", &BloomEffect::bloomColor);
    info.Field("bloomFactor", &BloomEffect::bloomFactor);
}
