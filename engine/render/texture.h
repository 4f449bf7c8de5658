#pragma once
// Textures. A Texture2D keeps its pixels on the CPU (rows from the bottom:
// y = 0 is the bottom row) so that reads work headless; render textures
// keep theirs in the render backend.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math/math.h"

namespace engine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, R8 = 16 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture : public Asset {
public:
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    /// Bumped whenever the contents change (backends re-upload on a change).
    [[nodiscard]] uint64_t version() const { return version_; }
    void Touch() { ++version_; }

protected:
    int width_ = 0;
    int height_ = 0;
    uint64_t version_ = 1;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    Texture2D(const Texture2D&) = default;
    Texture2D(Texture2D&&) = default;
    Texture2D& operator=(const Texture2D&) = default;
    Texture2D& operator=(Texture2D&&) = default;
    /// Tells the render backend, which drops its copy.
    ~Texture2D() override;

    [[nodiscard]] TextureFormat format() const { return format_; }
    [[nodiscard]] bool mipmaps() const { return mipmaps_; }
    [[nodiscard]] bool isReadable() const { return readable_; }
    /// Colours authored in sRGB (pictures, what a camera drew): a renderer lighting in linear space
    /// decodes them. False for data read as stored: glyph coverage, masks, lookup tables, normals.
    bool sRGB = true;

    /// Pixel at (x, y), y = 0 the bottom row; coordinates outside are clamped
    /// (or wrapped with Repeat). An empty texture gives clear black.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    [[nodiscard]] Color GetPixelBilinear(float u, float v) const;
    /// All pixels, row by row from the bottom.
    [[nodiscard]] std::vector<Color> GetPixels() const;
    [[nodiscard]] std::vector<Color32> GetPixels32() const { return pixels_; }
    void SetPixel(int x, int y, Color c);
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    void SetPixels32(const std::vector<Color32>& colors);
    /// Makes the pixel changes visible to rendering.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    /// New size and format; the pixels become clear black.
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain = true);
    bool Resize(int width, int height) { return Reinitialize(width, height, format_, mipmaps_); }

    /// Copies a rectangle of the active render target (the screen when none is
    /// active) into this texture at (destX, destY); parts outside are skipped.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    /// PNG bytes of the pixels (RGB for RGB24, RGBA otherwise); empty on failure.
    [[nodiscard]] std::vector<uint8_t> EncodeToPNG() const;
    /// Replaces size and pixels with a decoded PNG/JPEG/...; false (pixels kept) when it cannot be decoded.
    bool LoadImage(const std::string& bytes);

    /// Direct access for backends and fast copies. Row-major from the bottom row.
    [[nodiscard]] const std::vector<Color32>& pixels() const { return pixels_; }
    std::vector<Color32>& pixelsMutable() { return pixels_; }

private:
    [[nodiscard]] int Index(int x, int y) const;

    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipmaps_ = false;
    bool readable_ = true;
    std::vector<Color32> pixels_;
};

class RenderTexture : public Texture {
public:
    RenderTexture() = default;
    RenderTexture(int width, int height, int depth = 24,
                  RenderTextureFormat format = RenderTextureFormat::Default);
    ~RenderTexture() override;

    [[nodiscard]] int depth() const { return depth_; }
    [[nodiscard]] RenderTextureFormat format() const { return format_; }
    bool Create() { return created_ = true; }
    [[nodiscard]] bool IsCreated() const { return created_; }
    void Release();

    /// The render target that draws and ReadPixels use (null: the screen).
    [[nodiscard]] static RenderTexture* active();
    static void SetActive(RenderTexture* rt);

    /// A texture from the engine's pool; give it back with ReleaseTemporary.
    /// Pool textures not used for a few frames are freed.
    static RenderTexture* GetTemporary(int width, int height, int depthBuffer = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(RenderTexture* rt);

private:
    int depth_ = 24;
    RenderTextureFormat format_ = RenderTextureFormat::Default;
    bool created_ = false;
};

}  // namespace engine
