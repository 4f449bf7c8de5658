#pragma once
// The headless backend: keeps the screen's and every render texture's pixels
// on the CPU (clears fill, blits copy) and counts the draws it is handed.
#include <memory>
#include <unordered_map>

#include "engine/render/render_backend.h"

namespace engine {

struct RenderStats {
    struct CameraDraw {
        std::string camera;
        std::vector<Ref<Object>> items;  ///< what was drawn, in order
        bool toTexture = false;
        /// The light and fog the camera drew with (not the overlay's).
        CameraState look;
        /// The items that would cast into the shadow map, in order.
        std::vector<Ref<Object>> casters;
        /// Per item (as in `items`), the point lights it is lit by: indices into look.pointLights.
        std::vector<std::vector<int>> itemLights;
    };
    struct BlitCall {
        Ref<Object> source, dest;
        Ref<Object> material;
        int pass = -1;
    };
    long long frames = 0;
    long long drawCalls = 0;  ///< items drawn since the start
    long long blits = 0;
    long long clears = 0;
    long long meshReleases = 0;     ///< meshes the backend was told are gone
    long long textureReleases = 0;  ///< textures the backend was told are gone
    /// Draws of the last frame, one entry per camera render (and one "overlay" entry for UI).
    std::vector<CameraDraw> lastFrame;
    std::vector<BlitCall> lastFrameBlits;
    [[nodiscard]] int lastFrameDrawCount() const {
        int n = 0;
        for (const auto& c : lastFrame)
            n += static_cast<int>(c.items.size());
        return n;
    }
};

class NullRenderBackend : public RenderBackend {
public:
    [[nodiscard]] const char* name() const override { return "null"; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void Clear(RenderTexture* target, const RectInt& area, bool color, bool depth, Color clearColor) override;
    void Draw(RenderTexture* target, const CameraState& camera, const std::vector<DrawItem>& items) override;
    void DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) override;
    void Blit(Texture* source, RenderTexture* dest, Material* material, int pass) override;
    bool ReadPixels(RenderTexture* source, const RectInt& area, std::vector<Color32>& out) override;
    void ReleaseTarget(RenderTexture* rt) override;
    void ReleaseMesh(const Mesh* mesh) override;
    void ReleaseTexture(const Texture* texture) override;
    void EndFrame() override {}

    [[nodiscard]] const RenderStats& stats() const { return stats_; }
    /// Pixel of a target (null: the screen), y = 0 the bottom row.
    [[nodiscard]] Color32 PixelAt(RenderTexture* target, int x, int y);

private:
    // A clear leaves a buffer uniform, so that frames which are only cleared
    // cost nothing; pixels are materialised when something copies into part of it.
    struct Buffer {
        int width = 0, height = 0;
        bool uniform = true;
        Color32 fill{0, 0, 0, 255};
        std::vector<Color32> px;
        void Resize(int w, int h);
        void Materialise();
        [[nodiscard]] Color32 At(int x, int y) const;
    };
    Buffer& BufferFor(RenderTexture* target);

    Buffer screen_;
    std::unordered_map<uint64_t, Buffer> targets_;
    RenderStats stats_;
};

}  // namespace engine
