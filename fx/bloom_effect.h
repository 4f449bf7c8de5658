#pragma once
// Bloom on a camera's image: what is brighter than a threshold is blurred at
// a reduced size and added back, tinted. Shader passes: 0 threshold, 1 blur
// along "_offsets", 2 combine with "_BlurTex".
#include <utility>

#include "engine/core/math/math.h"
#include "fx/post_effect_base.h"

class BloomEffect : public PostEffectBase {
public:
    /// The working textures are the source size shifted right by this many bits.
    int downSample = 1;
    /// Blur offset in texels.
    int samplerScale = 1;
    engine::Color colorThreshold{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color bloomColor = engine::Color::white();
    float bloomFactor = 0.5f;

    /// Size of the working textures for a source of `width` x `height`: never below 1 x 1.
    [[nodiscard]] static std::pair<int, int> WorkingSize(int width, int height, int downSample);

    void OnRenderImage(engine::RenderTexture* src, engine::RenderTexture* dst) override;
    static void Describe(engine::TypeInfo& info);
};
