#pragma once
// The shoot-bar pictures "ui/tiao01" ... "ui/tiao05": a horizontal bar of
// coloured zones. The game samples the middle row (counted from the bottom)
// at column floor(20 + 930 * rate) and looks the colour up in its zone list,
// so the zone colours here are exact 8-bit values that are authored again
// as floats (r / 255) with the same strengths.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

/// One colour zone: its exact 8-bit colour and the shot strength it gives.
struct BarZone {
    std::array<uint8_t, 3> rgb8;
    float rate;
};

/// A run of columns [start, end] (inclusive) filled with one zone's colour.
struct BarSpan {
    int start;
    int end;
    int zone;
};

struct BarPicture {
    std::string name;  ///< "tiao01"
    std::vector<BarSpan> spans;
};

inline constexpr int kBarWidth = 970;
inline constexpr int kBarHeight = 64;
/// Columns the needle samples: rate 0 and rate 1.
inline constexpr int kSampleFirst = 20;
inline constexpr int kSampleLast = 950;
/// The sampled row, counted from the bottom (height / 2, integer division).
inline constexpr int kMiddleRowFromBottom = kBarHeight / 2;

/// The zone table shared by all five pictures, weakest first.
const std::vector<BarZone>& BarZones();
/// Frame and zone-border colour; deliberately not a zone colour.
std::array<uint8_t, 3> BarOutline();
/// The five layouts, with their zone spans.
const std::vector<BarPicture>& BarPictures();

/// RGBA pixels of a picture, rows stored top first (as in the PNG file).
std::vector<uint8_t> RenderBarPicture(const BarPicture& picture);
/// The PNG file bytes of a picture (deterministic).
std::vector<uint8_t> EncodeBarPicture(const BarPicture& picture);
/// The zone table and spans as JSON ("ui/tiao_zones"), two-space indented.
std::string BarZonesJson();

/// Writes tiao01.png ... tiao05.png and tiao_zones.json into `dir`.
/// Returns false with `error` set when a file cannot be written.
bool WriteBarPictures(const std::string& dir, std::string& error);

}  // namespace tools
