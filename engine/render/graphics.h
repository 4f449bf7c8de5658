#pragma once
// Full-target copies through materials (post effects) and the screen.
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class Graphics {
public:
    /// Draws `source` over all of `dest` (null: the screen) through `material`'s
    /// `pass` (-1: every pass in turn; no material: a plain copy). `source` is
    /// also set as the material's "_MainTex", as shaders expect.
    static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr, int pass = -1);
};

}  // namespace engine
