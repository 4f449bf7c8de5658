#pragma once
// A list of draw items as few GL calls: opaque mesh draws of one look within
// their queue become one instanced call (depth sorts them out); everything
// else (UI, sprites, lines, particles: vertices made for the frame, streamed)
// merges only with its neighbour of the same look, keeping the order.
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl_common.h"
#include "engine/render/render_backend.h"

namespace engine::gl {

class GlShaders;
class GlResources;

class GlBatcher {
public:
    GlBatcher(GlRenderStats& stats, GlState& state, GlShaders& shaders, GlResources& resources);
    ~GlBatcher();
    GlBatcher(const GlBatcher&) = delete;
    GlBatcher& operator=(const GlBatcher&) = delete;

    /// Groups the sorted items into batches; items without a shader default to the given ones.
    void Build(const std::vector<DrawItem>& items, const char* defaultMeshShader,
               const char* defaultGeometryShader);
    /// Sends the batches' instances and streamed vertices to their buffers.
    void Upload();
    /// Draws the batches.
    void Execute(const FrameUniforms& fu, bool depthAllowed);
    /// Draws the casting mesh batches' depth with the light's view (fu.viewProj) into the bound target,
    /// leaving out instances whose bounds lie outside the light's box; returns how many it drew.
    int ExecuteShadowCasters(const FrameUniforms& fu);
    /// Mesh instances of the built batches that cast shadows.
    [[nodiscard]] int casterCount() const;

private:
    void AppendGeometry(const DrawItem& it);

    GlRenderStats& stats_;
    GlState& state_;
    GlShaders& shaders_;
    GlResources& resources_;

    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint casterVbo_ = 0;  // the instances inside the light's box, batch by batch
    size_t casterCapacity_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    size_t streamVboCapacity_ = 0, streamIboCapacity_ = 0;

    // Reused from call to call so that a frame allocates nothing once warm.
    std::vector<Instance> instances_;
    std::vector<Instance> casters_;
    struct CasterRange {
        const Batch* batch;
        int first, count;
    };
    std::vector<CasterRange> casterRanges_;
    std::vector<StreamVertex> streamVertices_;
    std::vector<uint32_t> streamIndices_;
    std::vector<Batch> batches_;
    std::vector<int> itemBatch_;
    std::vector<int> batchFill_;
    std::unordered_map<uint64_t, int> groupOf_;
};

}  // namespace engine::gl
