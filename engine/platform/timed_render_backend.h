#pragma once
// A render backend that passes every call on to another one and adds up the
// time spent inside them, so that the frame-time figures can tell the
// engine's own work in the render phase (walking, culling, sorting, building
// the draws) from the backend's (OpenGL calls on a window).
#include <chrono>
#include <memory>

#include "engine/render/render_backend.h"

namespace engine {

class TimedRenderBackend final : public RenderBackend {
public:
    explicit TimedRenderBackend(std::shared_ptr<RenderBackend> inner) : inner_(std::move(inner)) {}

    [[nodiscard]] RenderBackend& inner() { return *inner_; }
    /// Seconds spent in the inner backend since the last call; starts counting afresh.
    double TakeSeconds() {
        const double s = seconds_;
        seconds_ = 0.0;
        return s;
    }

    [[nodiscard]] const char* name() const override { return inner_->name(); }
    void BeginFrame(int screenWidth, int screenHeight) override {
        Timed t(*this);
        inner_->BeginFrame(screenWidth, screenHeight);
    }
    void Clear(RenderTexture* target, const RectInt& area, bool color, bool depth,
               Color clearColor) override {
        Timed t(*this);
        inner_->Clear(target, area, color, depth, clearColor);
    }
    void Draw(RenderTexture* target, const CameraState& camera, const std::vector<DrawItem>& items) override {
        Timed t(*this);
        inner_->Draw(target, camera, items);
    }
    void DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) override {
        Timed t(*this);
        inner_->DrawOverlay(target, items);
    }
    void Blit(Texture* source, RenderTexture* dest, Material* material, int pass) override {
        Timed t(*this);
        inner_->Blit(source, dest, material, pass);
    }
    bool ReadPixels(RenderTexture* source, const RectInt& area, std::vector<Color32>& out) override {
        Timed t(*this);
        return inner_->ReadPixels(source, area, out);
    }
    void ReleaseTarget(RenderTexture* rt) override {
        Timed t(*this);
        inner_->ReleaseTarget(rt);
    }
    void ReleaseMesh(const Mesh* mesh) override {
        Timed t(*this);
        inner_->ReleaseMesh(mesh);
    }
    void ReleaseTexture(const Texture* texture) override {
        Timed t(*this);
        inner_->ReleaseTexture(texture);
    }
    void EndFrame() override {
        Timed t(*this);
        inner_->EndFrame();
    }

private:
    using Clock = std::chrono::steady_clock;
    /// Adds the time of one call; a call made from inside another (none today) is counted once.
    struct Timed {
        explicit Timed(TimedRenderBackend& b) : b_(b), outer_(b.depth_++ == 0), start_(Clock::now()) {}
        ~Timed() {
            --b_.depth_;
            if (outer_) b_.seconds_ += std::chrono::duration<double>(Clock::now() - start_).count();
        }
        Timed(const Timed&) = delete;
        Timed& operator=(const Timed&) = delete;
        TimedRenderBackend& b_;
        bool outer_;
        Clock::time_point start_;
    };

    std::shared_ptr<RenderBackend> inner_;
    double seconds_ = 0.0;
    int depth_ = 0;
};

}  // namespace engine
