/*
 * Replaces the CPU copy of shotCam's target after each render. The component owns the texture and
 * shows it to others through the Ref tex, so they must not delete it or count on it past the next
 * render.
 */
#include "fx/render_textrue_update.h"

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/screen.h"

RenderTextrueUpdate::~RenderTextrueUpdate() = default;

void RenderTextrueUpdate::OnPostRender() {
    // The old copy goes before the camera check, so a missing camera leaves tex null and not
    // stale.
    owned_.reset();
    tex.reset();
    engine::Camera* cam = shotCam.get();
    if (!cam) {
        if (!warned_) engine::log::Warn("RenderTextrueUpdate on '{}': no shotCam; nothing is copied", name());
        warned_ = true;
        return;
    }
    engine::RenderTexture* target = cam->targetTexture.get();
    const int w = target ? target->width() : engine::Screen::width();
    const int h = target ? target->height() : engine::Screen::height();
    engine::RenderTexture* previous = engine::RenderTexture::active();
    // ReadPixels takes its pixels from the active target, so that is switched for the read and put
    // back afterwards.
    engine::RenderTexture::SetActive(target);
    owned_ = std::make_unique<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, true);
    owned_->name = "RenderTextrueUpdate.tex";
    owned_->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    owned_->Apply();
    engine::RenderTexture::SetActive(previous);
    tex = owned_.get();
}

void RenderTextrueUpdate::Describe(engine::TypeInfo& info) {
    info.Field("shotCam", &RenderTextrueUpdate::shotCam);
}
