/*
 * Checks a frame's pixels, turns the rows over in a copy and writes that as a PNG; each failure is
 * logged with the path and returns false.
 */
#include "engine/platform/frame_pixels.h"

#include <stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

bool SavePng(const FramePixels& pixels, const std::string& path) {
    if (pixels.empty()) {
        log::Error("screenshot '{}': there are no pixels to write", path);
        return false;
    }
    const size_t row = static_cast<size_t>(pixels.width) * 4;
    // The copy below trusts width and height, so a shorter buffer would be read past its end. A 2
    // x 3 image has rows of 8 bytes and needs 24.
    if (pixels.rgba.size() != row * static_cast<size_t>(pixels.height)) {
        log::Error("screenshot '{}': {} bytes do not make a {} x {} RGBA image", path, pixels.rgba.size(),
                   pixels.width, pixels.height);
        return false;
    }
    // Frame rows count from the bottom; PNG rows from the top.
    std::vector<std::uint8_t> flipped(pixels.rgba.size());
    // With height 3, output row 0 comes from input row 2.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(y) * row,
                    pixels.rgba.data() + static_cast<size_t>(pixels.height - 1 - y) * row, row);
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, flipped.data(),
                        static_cast<int>(row))) {
        log::Error("screenshot '{}': the file cannot be written (does the folder exist?)", path);
        return false;
    }
    return true;
}

}  // namespace engine
