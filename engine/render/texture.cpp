/*
 * Keeps 2D images as CPU pixel arrays and connects them, along with render targets, to the current
 * RenderWorld. Pixel writes change the array alone; the version that makes a backend upload again
 * moves in Apply, Reinitialize and LoadImage, so SetPixel, SetPixels and ReadPixels need an Apply
 * afterwards. Rows run from the bottom, so PNG encoding and image loading flip them. Render
 * targets store no pixels here: their calls go through the RenderWorld, which may be absent.
 */
#include "engine/render/texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render_world.h"

namespace engine {

// ------------------------------------------------------------------ Texture2D

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipmaps_(mipChain) {
    // Negative sizes become 0 here, while Reinitialize refuses them. The array holds width x
    // height entries from here on, which the index arithmetic below relies on.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    // Refused before anything is changed, so a failed call leaves size, format and pixels as they
    // were. Zero is accepted and gives an empty texture.
    if (width < 0 || height < 0) return false;
    width_ = width;
    height_ = height;
    format_ = format;
    mipmaps_ = mipChain;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
    Touch();
    return true;
}

// Maps any coordinate to an array index by the wrap mode; Mirror takes the clamping branch. Both
// sizes must be above zero, or the modulo would divide by zero, so callers test for an empty
// texture first.
int Texture2D::Index(int x, int y) const {
    if (wrapMode == TextureWrapMode::Repeat) {
        // C++ keeps the sign of the dividend in %, hence the added width and second modulo: with
        // width 4, x = -1 gives -1, then 3, then 3.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    } else {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    }
    return y * width_ + x;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color(0, 0, 0, 0);
    return pixels_[static_cast<size_t>(Index(x, y))];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0) return Color(0, 0, 0, 0);
    // Texel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5: x0
    // = 1 and tx = 0.5, an even mix of texels 1 and 2.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor rather than a plain cast, which would round towards zero: at u = 0, fx is -0.5 and x0
    // must be -1 for tx to stay within 0 to 1. GetPixel then wraps or clamps the neighbour
    // outside.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (Color32 c : pixels_)
        out.push_back(c);
    return out;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside are dropped, unlike reads, which wrap or clamp.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color32 v = c;
    // RGB24 has no alpha channel, but the array stores four channels for it too, so alpha is held
    // at opaque.
    if (format_ == TextureFormat::RGB24) v.a = 255;
    pixels_[static_cast<size_t>(y * width_ + x)] = v;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != pixels_.size()) {
        log::Error("Texture2D.SetPixels: {} colours for a {} x {} texture", colors.size(), width_, height_);
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        pixels_[i] = colors[i];
        if (format_ == TextureFormat::RGB24) pixels_[i].a = 255;
    }
}

void Texture2D::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& colors) {
    // The whole block must fit: one that sticks out is rejected with nothing written, instead of
    // being cut off by SetPixel. The colours are row by row, bw to a row.
    if (bw < 0 || bh < 0 || colors.size() != static_cast<size_t>(bw) * static_cast<size_t>(bh) || x < 0 ||
        y < 0 || x + bw > width_ || y + bh > height_) {
        log::Error("Texture2D.SetPixels: block {}x{} at ({}, {}) with {} colours does not fit {} x {}", bw,
                   bh, x, y, colors.size(), width_, height_);
        return;
    }
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            SetPixel(x + i, y + j, colors[static_cast<size_t>(j * bw + i)]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != pixels_.size()) {
        log::Error("Texture2D.SetPixels32: {} colours for a {} x {} texture", colors.size(), width_, height_);
        return;
    }
    pixels_ = colors;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    // The new version is what makes the backend upload again. The CPU pixels stay in memory even
    // when the texture is marked as no longer readable.
    Touch();
    if (makeNoLongerReadable) readable_ = false;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool /*recalculateMipMaps*/) {
    RenderWorld* w = RenderWorld::Current();
    if (!w) {
        log::Error("Texture2D.ReadPixels: rendering is not installed");
        return;
    }
    // Null stands for the screen, whose size then comes from the RenderWorld.
    RenderTexture* src = w->activeTarget();
    int sw = src ? src->width() : w->screenWidth;
    int sh = src ? src->height() : w->screenHeight;
    // Clip the source to the target and the destination to this texture.
    int x0 = static_cast<int>(std::floor(source.x)), y0 = static_cast<int>(std::floor(source.y));
    int rw = static_cast<int>(source.width), rh = static_cast<int>(source.height);
    int sx0 = std::max(0, x0), sy0 = std::max(0, y0);
    int sx1 = std::min(sw, x0 + rw), sy1 = std::min(sh, y0 + rh);
    // Cutting the source on its low side moves the destination by the same amount, so pixels keep
    // their places: a source x of -10 with destX 0 starts reading at 0 and writing at 10.
    int dx0 = destX + (sx0 - x0), dy0 = destY + (sy0 - y0);
    int cw = std::min(sx1 - sx0, width_ - dx0), ch = std::min(sy1 - sy0, height_ - dy0);
    // A destination left of the texture skips that many source columns. With destX = -20, a source
    // 100 wide at x = 0 and a texture 64 wide, cw starts at min(100, 84) = 84, then sx0 becomes
    // 20, cw 64 and dx0 0.
    if (dx0 < 0) {
        sx0 -= dx0;
        cw += dx0;
        dx0 = 0;
    }
    if (dy0 < 0) {
        sy0 -= dy0;
        ch += dy0;
        dy0 = 0;
    }
    // Rectangles that do not overlap leave a zero or negative size, which must not reach the
    // backend or the size_t cast below.
    if (cw <= 0 || ch <= 0) {
        log::Warn(
            "Texture2D.ReadPixels: nothing of ({}, {}, {}, {}) lies inside the {} x {} source and the "
            "texture",
            source.x, source.y, source.width, source.height, sw, sh);
        return;
    }
    std::vector<Color32> px;
    // The result's size is checked too, since the copy loop indexes px by cw and ch without
    // further tests.
    if (!w->backend().ReadPixels(src, RectInt{sx0, sy0, cw, ch}, px) ||
        px.size() != static_cast<size_t>(cw * ch)) {
        log::Error("Texture2D.ReadPixels: the render backend could not read pixels");
        return;
    }
    const bool rgb = format_ == TextureFormat::RGB24;
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            Color32 c = px[static_cast<size_t>(j * cw + i)];
            if (rgb) c.a = 255;
            pixels_[static_cast<size_t>((dy0 + j) * width_ + dx0 + i)] = c;
        }
}

namespace {
// Write callback for stb, with ctx being the output vector. It appends, so the PNG may arrive in
// several pieces.
void AppendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    const int comp = format_ == TextureFormat::RGB24 ? 3 : 4;
    std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * comp);
    // PNG rows run from the top; ours from the bottom.
    for (int y = 0; y < height_; ++y) {
        const Color32* row = &pixels_[static_cast<size_t>((height_ - 1 - y) * width_)];
        uint8_t* dst = &raw[static_cast<size_t>(y) * width_ * comp];
        for (int x = 0; x < width_; ++x) {
            dst[x * comp] = row[x].r;
            dst[x * comp + 1] = row[x].g;
            dst[x * comp + 2] = row[x].b;
            if (comp == 4) dst[x * comp + 3] = row[x].a;
        }
    }
    // The last argument is the row stride in bytes; raw is packed without padding. On failure any
    // bytes already appended are thrown away, so that the caller sees an empty result.
    if (!stbi_write_png_to_func(AppendBytes, &out, width_, height_, comp, raw.data(), width_ * comp))
        out.clear();
    return out;
}

bool Texture2D::LoadImage(const std::string& bytes) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand any input to RGBA, with opaque alpha where the file
    // has none; n still reports the file's own channel count, which picks the format below.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // Decoding comes before any member is changed, which is what keeps the old image on failure.
    if (!data) {
        log::Error("Texture2D.LoadImage: cannot decode the image ({})", stbi_failure_reason());
        return false;
    }
    width_ = w;
    height_ = h;
    format_ = n == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    pixels_.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const stbi_uc* src = data + static_cast<size_t>(h - 1 - y) * w * 4;  // file rows from the top
        for (int x = 0; x < w; ++x)
            pixels_[static_cast<size_t>(y * w + x)] =
                Color32(src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]);
    }
    stbi_image_free(data);
    Touch();
    return true;
}

// ------------------------------------------------------------------ RenderTexture

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : depth_(depth), format_(format) {
    // At least 1 x 1, unlike Texture2D, which may be empty.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Camera images are sampled up to their edges (blurs, ripples): clamped, not wrapped round.
    wrapMode = TextureWrapMode::Clamp;
}

Texture2D::~Texture2D() {
    if (auto* w = RenderWorld::Current()) w->backend().ReleaseTexture(this);
}

RenderTexture::~RenderTexture() {
    Release();
}

void RenderTexture::Release() {
    if (auto* w = RenderWorld::Current()) {
        w->backend().ReleaseTarget(this);
        // The active target must not keep pointing at a released texture, above all when this runs
        // from the destructor; drawing goes back to the screen.
        if (w->activeTarget() == this) w->SetActiveTarget(nullptr);
    }
    created_ = false;
}

RenderTexture* RenderTexture::active() {
    auto* w = RenderWorld::Current();
    return w ? w->activeTarget() : nullptr;
}

void RenderTexture::SetActive(RenderTexture* rt) {
    if (auto* w = RenderWorld::Current()) w->SetActiveTarget(rt);
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer,
                                           RenderTextureFormat format) {
    auto* w = RenderWorld::Current();
    if (!w) {
        log::Error("RenderTexture.GetTemporary: rendering is not installed");
        return nullptr;
    }
    return w->GetTemporary(width, height, depthBuffer, format);
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    if (auto* w = RenderWorld::Current()) w->ReleaseTemporary(rt);
}

}  // namespace engine
