#pragma once
// RGBA8 pixels of a frame read back from the screen, bottom row first (y = 0
// is the bottom row, as screen and texture pixels count everywhere in the
// engine), and the PNG writer that flips them to the top-first order of files.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FramePixels {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, rows bottom first, R G B A per pixel.
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    /// The pixel (x, y) with y counted from the bottom; no bounds check.
    [[nodiscard]] const std::uint8_t* At(int x, int y) const {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

/// Writes the pixels as an RGBA PNG, top row first. False (with a log line)
/// for an empty image, a size mismatch, or a file that cannot be written.
bool SavePng(const FramePixels& pixels, const std::string& path);

}  // namespace engine
