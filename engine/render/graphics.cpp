/*
 * Hands a full-target copy to the current render world's backend, then notes the write and makes
 * the destination the active target; a failed check returns before any of this.
 */
#include "engine/render/graphics.h"

#include "engine/core/log.h"
#include "engine/render/render_world.h"

namespace engine {

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    RenderWorld* w = RenderWorld::Current();
    if (!w) {
        log::Error("Graphics.Blit: rendering is not installed");
        return;
    }
    if (material) {
        if (pass >= material->passCount()) {
            log::Error("Graphics.Blit: material '{}' has no pass {} ({} passes)", material->name, pass,
                       material->passCount());
            return;
        }
        // The source stays set on the material after the call.
        if (source) material->SetMainTexture(source);
    }
    w->backend().Blit(source, dest, material, material ? pass : -1);
    w->NoteWrite(dest);
    // As on the platform, a blit leaves its destination as the active target.
    w->SetActiveTarget(dest);
}

}  // namespace engine
