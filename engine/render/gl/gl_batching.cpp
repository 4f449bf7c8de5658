/*
 * Turns a sorted list of draw items into fewer GL calls. Build filters the items, assigns the rest
 * to batches_ and fills CPU arrays: instances_ for meshes, streamVertices_ and streamIndices_ for
 * geometry already moved by its matrix. Upload copies those arrays into streaming buffers and
 * Execute draws the batches in order, so the sequence must be Build, Upload, Execute.
 * ExecuteShadowCasters needs Build alone: it filters the same instances_ against the light's box
 * and sends the survivors to a buffer of its own, leaving the one Execute reads untouched.
 */
#include "engine/render/gl/gl_batching.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/geometry.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::gl {

namespace {

// A negative scale turns clockwise triangles anticlockwise on screen.
bool Mirrors(const Matrix4x4& m) {
    // The matrix is column-major, so the determinant of its upper 3x3 part uses elements 0-2, 4-6
    // and 8-10. Scale (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1) gives +1 and does not.
    const float* a = m.m;
    const float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
                      a[8] * (a[1] * a[6] - a[5] * a[2]);
    return det < 0.0f;
}

Vector3 Transform(const Matrix4x4& m, const Vector3& v) {
    // Affine only: the translation sits in elements 12 to 14, and the bottom row is ignored, with
    // no divide by w.
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
}

// Decided by the queue alone; the shader's blend mode is checked separately where it matters.
bool Opaque(const DrawItem& it) {
    return it.queue <= RenderQueue::GeometryLast;
}

// True when every pixel of the draw would have alpha 0.
bool Transparent(const DrawItem& it) {
    if (it.color.a <= 0.0f) return true;
    // Vertices without a colour are drawn with the item's colour alone (see AppendGeometry), which
    // is visible at this point, so a short colour array rules out skipping the draw.
    if (!it.geometry || it.geometry->colors.size() < it.geometry->vertices.size()) return false;
    for (const Color& c : it.geometry->colors)
        if (c.a > 0.0f) return false;
    return true;
}

}  // namespace

GlBatcher::GlBatcher(GlRenderStats& stats, GlState& state, GlShaders& shaders, GlResources& resources)
    : stats_(stats), state_(state), shaders_(shaders), resources_(resources) {
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &casterVbo_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    // The vertex array must be bound first: it records both the attribute layout and the index
    // buffer binding made below. It is also unbound before anything else, so that later index
    // buffer bindings do not alter it.
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetStreamLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GlBatcher::~GlBatcher() {
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &casterVbo_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteBuffers(1, &streamIbo_);
    glDeleteVertexArrays(1, &streamVao_);
}

// Vertices are moved by the item's matrix and multiplied by its colour here, on the CPU. That is
// what lets items with different transforms and tints share one draw call.
void GlBatcher::AppendGeometry(const DrawItem& it) {
    const Geometry& g = *it.geometry;
    const auto base = static_cast<uint32_t>(streamVertices_.size());
    const size_t n = g.vertices.size();
    const Matrix4x4& m = it.localToWorld;
    const Color ic = it.color;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = Transform(m, g.vertices[i]);
        const Vector2 uv = i < g.uv.size() ? g.uv[i] : Vector2(0, 0);
        const Color c = i < g.colors.size() ? g.colors[i] * ic : ic;
        streamVertices_.push_back({{p.x, p.y, p.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
    }
    // Indices are rebased onto the shared vertex array. With base 8 and 4 vertices, index 2
    // becomes 10, while an index outside 0 to 3 falls back to vertex 8 instead of reaching into
    // another item's vertices.
    for (int idx : g.indices)
        streamIndices_.push_back(idx >= 0 && static_cast<size_t>(idx) < n ? base + static_cast<uint32_t>(idx)
                                                                          : base);
}

// Groups the sorted items into batches_: opaque mesh draws of one look
// anywhere within their queue become one instanced call (depth sorts them
// out); everything else merges only with its neighbour, keeping the order.
void GlBatcher::Build(const std::vector<DrawItem>& items, const char* defaultMeshShader,
                      const char* defaultGeometryShader) {
    batches_.clear();
    instances_.clear();
    streamVertices_.clear();
    streamIndices_.clear();
    // -1 stays for skipped items and for geometry items, so the instance pass at the end passes
    // over both.
    itemBatch_.assign(items.size(), -1);
    groupOf_.clear();
    int runQueue = -1;
    int seqBatch = -1;  // the last batch made in item order (only it may take the next item)
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const bool geometry = it.geometry != nullptr;
        if (!geometry && !resources_.MeshFor(it.mesh)) continue;
        if (geometry && it.geometry->empty()) continue;
        ShaderProgram* sp =
            shaders_.ProgramFor(it.material, geometry ? defaultGeometryShader : defaultMeshShader);
        if (sp->passes.empty()) continue;
        // Fully faded blended draws (hidden panels, faded-out groups) would only cost fill.
        if ((sp->state.blend == Blend::Alpha || sp->state.blend == Blend::Additive) && Transparent(it))
            continue;
        Mesh* mesh = geometry ? nullptr : it.mesh;
        // Winding matters only when the shader culls, so mirrored and unmirrored instances still
        // share a batch when it does not. Geometry is left out.
        const bool mirrored = !geometry && sp->state.cull && Mirrors(it.localToWorld);
        // Transparent and blended draws never cast: the shadow map holds depth only.
        const bool casts = it.castShadows && !geometry && Opaque(it) && sp->state.blend == Blend::Off;
        const bool receives = it.receiveShadows;
        // Draws lit by different point lights are drawn apart; a shader that adds none ignores them.
        const uint32_t lights =
            !sp->lightPasses.empty() && it.pointLightCount > 0 ? LightKey(it.pointLights, it.pointLightCount) : 0;
        // The hash below only finds a candidate; this comparison decides whether an item may join
        // a batch.
        auto same = [&](const Batch& b) {
            return b.shader == sp && b.material == it.material && b.texture == it.texture && b.mesh == mesh &&
                   b.mirrored == mirrored && b.castShadows == casts && b.receiveShadows == receives &&
                   b.lights == lights;
        };
        int target = -1;
        // Opaque meshes may join an earlier batch of their queue: looks A, B, A give two batches,
        // A with two instances and B with one. Clearing the groups when the queue changes keeps a
        // batch from spanning queues, which would break queue order.
        if (!geometry && Opaque(it)) {
            if (it.queue != runQueue) {
                groupOf_.clear();
                runQueue = it.queue;
            }
            uint64_t h = reinterpret_cast<uintptr_t>(sp) * 31u ^
                         reinterpret_cast<uintptr_t>(it.material) * 17u ^
                         reinterpret_cast<uintptr_t>(it.texture) * 7u ^ reinterpret_cast<uintptr_t>(mesh) ^
                         (mirrored ? 1u : 0u) ^ (casts ? 2u : 0u) ^ (receives ? 4u : 0u) ^
                         (static_cast<uint64_t>(lights) << 32);
            auto f = groupOf_.find(h);
            // On a hash collision the comparison fails and a new batch takes over the map entry.
            // The older batch then stops growing, which costs an extra draw call but never mixes
            // two looks.
            if (f != groupOf_.end() && same(batches_[static_cast<size_t>(f->second)])) {
                target = f->second;
            } else {
                target = static_cast<int>(batches_.size());
                Batch b{sp, it.material, it.texture, mesh, it.submesh, 0, 0, 0, 0, mirrored, casts, receives, lights};
                batches_.push_back(b);
                groupOf_[h] = target;
            }
        } else {
            // An item drawn in order closes the open groups. Otherwise an opaque mesh after it
            // could join a batch that is drawn before it.
            if (runQueue != -1) {
                groupOf_.clear();
                runQueue = -1;
            }
            // The previous ordered batch must also be the newest of all: if an opaque mesh batch
            // was added since, merging would move this item ahead of it.
            if (seqBatch >= 0 && seqBatch == static_cast<int>(batches_.size()) - 1 && same(batches_.back())) {
                target = seqBatch;
            } else {
                target = static_cast<int>(batches_.size());
                seqBatch = target;
                Batch b{sp, it.material, it.texture, mesh, it.submesh, 0, 0, 0, 0, mirrored, casts, receives, lights};
                // Taken before AppendGeometry adds this item's indices, so the batch starts at its
                // own first index.
                if (geometry) b.firstIndex = static_cast<int>(streamIndices_.size());
                batches_.push_back(b);
            }
            if (geometry) {
                AppendGeometry(it);
                Batch& b = batches_[static_cast<size_t>(target)];
                // Geometry merges only into the newest batch, so its indices are contiguous. Two
                // quads from firstIndex 0 give a count of 6, then 12.
                b.indexCount = static_cast<int>(streamIndices_.size()) - b.firstIndex;
            }
        }
        if (!geometry) {
            itemBatch_[i] = target;
            ++batches_[static_cast<size_t>(target)].instanceCount;
        }
    }
    // Instances laid out batch by batch.
    int offset = 0;
    // A running sum gives each batch its slice of instances_: counts 3, 0 and 2 start at 0, 3 and
    // 3. batchFill_ then counts the places used within each slice, so instances keep item order
    // inside their batch.
    batchFill_.assign(batches_.size(), 0);
    for (size_t b = 0; b < batches_.size(); ++b) {
        batches_[b].firstInstance = offset;
        offset += batches_[b].instanceCount;
    }
    instances_.resize(static_cast<size_t>(offset));
    for (size_t i = 0; i < items.size(); ++i) {
        const int b = itemBatch_[i];
        if (b < 0) continue;
        Instance& inst = instances_[static_cast<size_t>(batches_[static_cast<size_t>(b)].firstInstance +
                                                        batchFill_[static_cast<size_t>(b)]++)];
        std::memcpy(inst.model, items[i].localToWorld.m, sizeof inst.model);
        const Color c = items[i].color;
        inst.color[0] = c.r;
        inst.color[1] = c.g;
        inst.color[2] = c.b;
        inst.color[3] = c.a;
    }
}

void GlBatcher::Upload() {
    if (!instances_.empty()) {
        const size_t bytes = instances_.size() * sizeof(Instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Growth at least doubles the capacity, so a slowly rising instance count does not enlarge
        // the buffer every time: 100 bytes of capacity and a need of 120 give 200.
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                         GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so that the driver need not wait for draws still reading it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    }
    if (!streamIndices_.empty()) {
        // Binding the vertex array also brings back streamIbo_ as the element buffer, which is why
        // it is not bound by name before the index upload below.
        glBindVertexArray(streamVao_);
        const size_t vb = streamVertices_.size() * sizeof(StreamVertex);
        const size_t ib = streamIndices_.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        // Capacity never shrinks, and respecifying the storage each time also orphans the old
        // contents, as with the instances above.
        streamVboCapacity_ = std::max(vb, streamVboCapacity_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVboCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), streamVertices_.data());
        streamIboCapacity_ = std::max(ib, streamIboCapacity_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIboCapacity_), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), streamIndices_.data());
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int GlBatcher::casterCount() const {
    int n = 0;
    // Counts casting instances before the light box test, so the result can exceed what
    // ExecuteShadowCasters returns.
    for (const Batch& b : batches_)
        if (b.mesh && b.castShadows) n += b.instanceCount;
    return n;
}

namespace {

// Whether a mesh's bounds placed by `model` reach into the light's clip box (-1..1 on every axis).
bool InLightBox(const Matrix4x4& lightViewProj, const float* model, const Bounds& local) {
    Matrix4x4 m;
    std::memcpy(m.m, model, sizeof m.m);
    const Matrix4x4 t = lightViewProj * m;
    // There is no divide by w, so the test holds for an affine light projection, such as an
    // orthographic one.
    const Vector3 c = t.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    for (int r = 0; r < 3; ++r) {
        // Projects the box's half size onto one clip axis. Extents (1, 2, 0) with row (0.5, 0.25,
        // 0) reach 1.0: a centre at 1.8 spans 0.8 to 2.8 and stays, one at 2.5 starts at 1.5 and
        // is dropped. The axes are tested separately, so a box that just misses a corner may be
        // kept, but one that touches is not lost.
        const float reach = std::abs(t(r, 0)) * e.x + std::abs(t(r, 1)) * e.y + std::abs(t(r, 2)) * e.z;
        const float at = r == 0 ? c.x : r == 1 ? c.y : c.z;
        if (at - reach > 1.0f || at + reach < -1.0f) return false;
    }
    return true;
}

}  // namespace

int GlBatcher::ExecuteShadowCasters(const FrameUniforms& fu) {
    // Here fu.viewProj must be the light's matrix, since it drives both the culling and the depth
    // pass. The return value is the number of instances drawn, 0 when there is no depth pass or
    // nothing is in reach.
    ShaderProgram* depth = shaders_.ShadowDepth();
    if (depth->passes.empty()) return 0;
    // Only what lies in the light's box can darken what the map covers: the rest of the casting
    // instances (further down the road than the shadowed distance) are left out.
    casters_.clear();
    casterRanges_.clear();
    for (const Batch& b : batches_) {
        if (!b.mesh || !b.castShadows || b.instanceCount <= 0) continue;
        const Bounds local = b.mesh->bounds;
        const int first = static_cast<int>(casters_.size());
        for (int i = 0; i < b.instanceCount; ++i) {
            const Instance& inst = instances_[static_cast<size_t>(b.firstInstance + i)];
            if (InLightBox(fu.viewProj, inst.model, local)) casters_.push_back(inst);
        }
        const int count = static_cast<int>(casters_.size()) - first;
        // The survivors of one batch lie side by side in casters_, so a start and a count describe
        // them. The range points into batches_ and is good only until the next Build.
        if (count > 0) casterRanges_.push_back({&b, first, count});
    }
    if (casters_.empty()) return 0;
    const size_t bytes = casters_.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, casterVbo_);
    casterCapacity_ = std::max(bytes, casterCapacity_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(casterCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), casters_.data());
    RenderState st;  // depth test and write, no blend; both faces, so that open meshes cast too
    state_.ApplyState(st, true);
    PassProgram& p = depth->passes[0];
    state_.UsePass(p, fu);
    for (const CasterRange& r : casterRanges_) {
        GlMesh& g = resources_.Uploaded(r.batch->mesh);
        glBindVertexArray(g.vao);
        // glVertexAttribPointer captures the buffer bound at the time of the call, so casterVbo_
        // has to be bound before the pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, casterVbo_);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        // This draw call has no base instance parameter, so the attribute pointers themselves are
        // moved to the range's first instance. Attributes 4 to 7 take the matrix columns, 16 bytes
        // apart, and 8 takes the colour at byte 64.
        const size_t base = static_cast<size_t>(r.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 16));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, r.count);
        ++stats_.frameDrawCalls;
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return static_cast<int>(casters_.size());
}

void GlBatcher::Execute(const FrameUniforms& fu, bool depthAllowed) {
    bool streamConstants = false;
    bool frontFaceFlipped = false;
    for (const Batch& b : batches_) {
        ShaderProgram& sp = *b.shader;
        state_.ApplyState(sp.state, depthAllowed);
        // Only a change of winding reaches GL. The flag starts as false, so this relies on GL_CW
        // being the front face on entry; batches that do not cull leave it as it is.
        if (sp.state.cull && b.mirrored != frontFaceFlipped) {
            frontFaceFlipped = b.mirrored;
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        }
        // Build sets a nonzero light key only for shaders with light passes; batches with key 0
        // use the plain pass.
        PassProgram& p = b.lights != 0 && !sp.lightPasses.empty() ? sp.lightPasses[0] : sp.passes[0];
        state_.UsePass(p, fu);
        if (b.lights != 0) state_.SetPointLights(p, fu, b.lights);
        GlState::SetReceive(p, b.receiveShadows);
        state_.ApplyMaterial(p, b.material, b.texture, resources_);
        if (b.mesh) {
            GlMesh& g = resources_.Uploaded(b.mesh);
            glBindVertexArray(g.vao);
            // The mesh's vertex array may still point at casterVbo_ from the shadow pass or at
            // another batch's slice, so the instance attributes are set anew for each batch.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            const auto stride = static_cast<GLsizei>(sizeof(Instance));
            const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(Instance);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + c * 16));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, b.instanceCount);
            stats_.frameInstances += b.instanceCount;
        } else {
            if (!streamConstants) {
                SetStreamConstants();
                streamConstants = true;
            }
            glBindVertexArray(streamVao_);
            // The last argument is a byte offset into the bound index buffer: firstIndex 6 gives
            // 24. The indices already include their base vertex from AppendGeometry.
            glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        }
        ++stats_.frameDrawCalls;
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Puts back the winding that the next Execute assumes.
    if (frontFaceFlipped) glFrontFace(GL_CW);
}

}  // namespace engine::gl
