#pragma once
// Copies a camera's render target into a readable texture after every render
// of the camera this sits on. Meant for occasional use: each copy allocates a
// texture and reads the target back to the CPU.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

class RenderTextrueUpdate : public engine::Behaviour {
public:
    RenderTextrueUpdate() = default;
    RenderTextrueUpdate(const RenderTextrueUpdate& other) : engine::Behaviour(other), shotCam(other.shotCam) {}
    RenderTextrueUpdate& operator=(const RenderTextrueUpdate&) = delete;
    ~RenderTextrueUpdate() override;

    /// The camera whose render target (the screen when it has none) is copied.
    engine::Ref<engine::Camera> shotCam;
    /// The latest copy. It is replaced after every render, so a holder finds
    /// this reference null once the copy it read has gone.
    engine::Ref<engine::Texture2D> tex;

    void OnPostRender() override;
    static void Describe(engine::TypeInfo& info);

private:
    std::unique_ptr<engine::Texture2D> owned_;
    bool warned_ = false;
};
