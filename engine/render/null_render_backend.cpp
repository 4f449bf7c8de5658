/*
 * Stands in for a GPU by keeping each target's pixels in a Buffer and recording the calls it
 * receives. Clear and Blit change pixels, while Draw and DrawOverlay only add entries to the
 * statistics. Targets are reached through BufferFor, which creates or resizes the buffer on
 * demand, and ReadPixels and PixelAt read back through it too. A buffer is either uniform, with
 * `fill` as its content and `px` empty, or has one entry in `px` per pixel, so partial writes must
 * call Materialise first.
 */
#include "engine/render/null_render_backend.h"

#include <algorithm>

#include "engine/render/material.h"

namespace engine {

namespace {
uint64_t Key(const Object* o) {
    return o ? o->id().key() : 0;
}
}  // namespace

// An unchanged size keeps the contents. A new size discards them and refills with the last `fill`;
// a uniform buffer needs only the new dimensions.
void NullRenderBackend::Buffer::Resize(int w, int h) {
    if (w == width && h == height) return;
    width = w;
    height = h;
    if (!uniform) px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
}

void NullRenderBackend::Buffer::Materialise() {
    if (!uniform) return;
    px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    uniform = false;
}

Color32 NullRenderBackend::Buffer::At(int x, int y) const {
    // Outside the buffer the result is transparent black, unlike the opaque black a new buffer
    // starts with.
    if (x < 0 || y < 0 || x >= width || y >= height) return Color32(0, 0, 0, 0);
    return uniform ? fill : px[static_cast<size_t>(y * width + x)];
}

NullRenderBackend::Buffer& NullRenderBackend::BufferFor(RenderTexture* target) {
    if (!target) return screen_;
    // Created on first use as uniform opaque black. References to unordered_map elements survive
    // later insertions, which lets Blit hold its destination while looking up the source.
    Buffer& b = targets_[Key(target)];
    b.Resize(target->width(), target->height());
    return b;
}

// Only the per-frame lists are reset; the counters keep running, and the screen keeps its pixels
// if its size is unchanged.
void NullRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    screen_.Resize(screenWidth, screenHeight);
    stats_.frames += 1;
    stats_.lastFrame.clear();
    stats_.lastFrameBlits.clear();
}

void NullRenderBackend::Clear(RenderTexture* target, const RectInt& area, bool color, bool /*depth*/,
                              Color clearColor) {
    // Counted before the colour test, so a depth-only clear is included although it changes no
    // pixels.
    stats_.clears += 1;
    if (!color) return;
    Buffer& b = BufferFor(target);
    Color32 c = clearColor;
    // A clear covering the whole buffer just stores the colour and drops the pixels.
    if (area.x <= 0 && area.y <= 0 && area.width >= b.width && area.height >= b.height) {
        b.uniform = true;
        b.fill = c;
        b.px.clear();
        return;
    }
    b.Materialise();
    // Clips the area to the buffer: x = -2 with width 5 fills columns 0 to 2. An area wholly
    // outside leaves the loops empty.
    int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    int x1 = std::min(b.width, area.x + area.width), y1 = std::min(b.height, area.y + area.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            b.px[static_cast<size_t>(y * b.width + x)] = c;
}

void NullRenderBackend::Draw(RenderTexture* target, const CameraState& camera,
                             const std::vector<DrawItem>& items) {
    RenderStats::CameraDraw d;
    d.camera = camera.name;
    d.toTexture = target != nullptr;
    d.look = camera;
    // The record is kept after this call, so it must not hold on to the camera itself.
    d.look.camera = nullptr;
    for (const auto& it : items) {
        d.items.push_back(it.source);
        d.itemLights.emplace_back(it.pointLights, it.pointLights + it.pointLightCount);
        // The queue limit is 2500, so alpha-tested items at 2450 can cast shadows and transparent
        // ones at 3000 cannot.
        if (camera.shadows && it.castShadows && it.queue <= RenderQueue::GeometryLast)
            d.casters.push_back(it.source);
    }
    stats_.drawCalls += static_cast<long long>(items.size());
    stats_.lastFrame.push_back(std::move(d));
}

// Only `items` is filled; `look`, `casters` and `itemLights` keep their defaults, so `itemLights`
// does not run parallel to `items` in an overlay entry.
void NullRenderBackend::DrawOverlay(RenderTexture* target, const std::vector<DrawItem>& items) {
    RenderStats::CameraDraw d;
    d.camera = "overlay";
    d.toTexture = target != nullptr;
    for (const auto& it : items)
        d.items.push_back(it.source);
    stats_.drawCalls += static_cast<long long>(items.size());
    stats_.lastFrame.push_back(std::move(d));
}

void NullRenderBackend::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    stats_.blits += 1;
    stats_.lastFrameBlits.push_back({Ref<Object>(source), Ref<Object>(dest), Ref<Object>(material), pass});
    // Looked up before the null check, so the destination buffer is created or resized even when
    // nothing is copied.
    Buffer& dst = BufferFor(dest);
    if (!source) return;
    // Nearest-neighbour copy with scaling; the material's effect is not simulated.
    if (auto* t2 = dynamic_cast<Texture2D*>(source)) {
        if (t2->width() == 0 || t2->height() == 0) return;
        dst.Materialise();
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x) {
                // Integer division rounds down and stays inside the source: from 4 to 8 columns, x
                // = 7 reads column 7 * 4 / 8 = 3.
                int sx = x * t2->width() / dst.width, sy = y * t2->height() / dst.height;
                dst.px[static_cast<size_t>(y * dst.width + x)] =
                    t2->pixels()[static_cast<size_t>(sy * t2->width() + sx)];
            }
        return;
    }
    auto* rt = dynamic_cast<RenderTexture*>(source);
    // Other texture types, and a target copied onto itself, leave the pixels as they are.
    if (!rt || rt == dest) return;
    Buffer& src = BufferFor(rt);
    // Scaling a single colour changes nothing, so the destination becomes uniform without a pixel
    // loop.
    if (src.uniform) {
        dst.uniform = true;
        dst.fill = src.fill;
        dst.px.clear();
        return;
    }
    dst.Materialise();
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x)
            dst.px[static_cast<size_t>(y * dst.width + x)] =
                src.At(x * src.width / dst.width, y * src.height / dst.height);
}

bool NullRenderBackend::ReadPixels(RenderTexture* source, const RectInt& area, std::vector<Color32>& out) {
    Buffer& b = BufferFor(source);
    // Unlike Clear, this does not clip: an area reaching past an edge fails as a whole and leaves
    // `out` untouched.
    if (area.x < 0 || area.y < 0 || area.x + area.width > b.width || area.y + area.height > b.height)
        return false;
    out.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            out[static_cast<size_t>(y * area.width + x)] = b.At(area.x + x, area.y + y);
    return true;
}

void NullRenderBackend::ReleaseTarget(RenderTexture* rt) {
    // If the same target is used again, BufferFor starts it afresh in opaque black.
    if (rt) targets_.erase(Key(rt));
}

// Meshes and textures are read from their CPU copies at each draw: nothing is kept to drop.
void NullRenderBackend::ReleaseMesh(const Mesh* mesh) {
    if (mesh) ++stats_.meshReleases;
}

void NullRenderBackend::ReleaseTexture(const Texture* texture) {
    if (texture) ++stats_.textureReleases;
}

// Not const, because asking for a target not seen before creates its buffer.
Color32 NullRenderBackend::PixelAt(RenderTexture* target, int x, int y) {
    return BufferFor(target).At(x, y);
}

}  // namespace engine
