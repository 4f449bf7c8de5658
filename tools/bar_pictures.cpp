#include "tools/bar_pictures.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace tools {

namespace {

// The frame is drawn around the bar; zones fill the inside. Borders between
// neighbouring zones are two outline columns: a needle stopped on one counts
// as the zone it came from, which is what the game does with unlisted colours.
constexpr int kFrame = 3;
constexpr int kBorder = 2;
constexpr int kInnerFirst = kFrame;
constexpr int kInnerLast = kBarWidth - 1 - kFrame;
// Gloss on the top rows and shade on the bottom rows of the inside; the
// rows between them hold the exact zone colours, the sampled row among them.
constexpr int kGlossRows = 8;
constexpr int kShadeRows = 8;

// Zone indices into BarZones().
constexpr int kWeak = 0, kLow = 1, kMid = 2, kGood = 3, kBest = 4;

struct Layout {
    const char* name;
    std::vector<std::pair<int, int>> zones;  // (zone, width in columns), left to right
};

// Five layouts where aiming matters: the strongest zone is narrow (two to four
// physics steps of the needle, which moves about 15 columns a step) and sits
// somewhere else, with a different width, in each picture.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        // Classic: symmetric ramp to a 48-column best zone in the middle.
        {"tiao01",
         {{kWeak, 100},
          {kLow, 110},
          {kMid, 140},
          {kGood, 100},
          {kBest, 48},
          {kGood, 100},
          {kMid, 140},
          {kLow, 110},
          {kWeak, 100}}},
        // Best zone early (a quarter along), a long medium stretch after it.
        {"tiao02",
         {{kWeak, 60},
          {kLow, 80},
          {kMid, 70},
          {kGood, 70},
          {kBest, 40},
          {kGood, 90},
          {kMid, 200},
          {kLow, 190},
          {kWeak, 148}}},
        // A weak trap in the middle, the best zone two thirds along.
        {"tiao03",
         {{kWeak, 70},
          {kLow, 120},
          {kMid, 160},
          {kWeak, 60},
          {kMid, 120},
          {kGood, 80},
          {kBest, 36},
          {kGood, 60},
          {kMid, 118},
          {kLow, 60},
          {kWeak, 60}}},
        // Two very narrow best zones, a third and two thirds along.
        {"tiao04",
         {{kWeak, 80},
          {kLow, 110},
          {kMid, 70},
          {kGood, 60},
          {kBest, 30},
          {kGood, 60},
          {kMid, 140},
          {kGood, 60},
          {kBest, 30},
          {kGood, 60},
          {kMid, 50},
          {kLow, 110},
          {kWeak, 80}}},
        // Rising ramp to a wide best zone late on, then a sudden weak drop.
        {"tiao05",
         {{kWeak, 210}, {kLow, 190}, {kMid, 190}, {kGood, 180}, {kBest, 56}, {kGood, 30}, {kWeak, 96}}},
    };
    return layouts;
}

std::vector<BarPicture> BuildPictures() {
    std::vector<BarPicture> out;
    for (const Layout& l : Layouts()) {
        BarPicture p{l.name, {}};
        int x = kInnerFirst;
        for (size_t i = 0; i < l.zones.size(); ++i) {
            if (i > 0) x += kBorder;
            auto [zone, width] = l.zones[i];
            p.spans.push_back({x, x + width - 1, zone});
            x += width;
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Checks that the spans fill the inside exactly (the widths are hand-authored).
bool LayoutFits(const BarPicture& p, std::string& error) {
    if (p.spans.empty() || p.spans.front().start != kInnerFirst || p.spans.back().end != kInnerLast) {
        error = p.name + ": the zones do not fill columns " + std::to_string(kInnerFirst) + ".." +
                std::to_string(kInnerLast) + " (last ends at " +
                std::to_string(p.spans.empty() ? -1 : p.spans.back().end) + ")";
        return false;
    }
    return true;
}

uint8_t Blend(uint8_t c, uint8_t toward, float k) {
    float v = static_cast<float>(c) + (static_cast<float>(toward) - static_cast<float>(c)) * k;
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

void AppendPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool WriteFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    f.close();
    if (!f) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Strengths are authored values such as 1.15: the shortest text that reads back as the same float.
std::string RateText(float v) {
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

std::string ColorJson(const std::array<uint8_t, 3>& c) {
    std::string s = "[";
    for (int i = 0; i < 3; ++i)
        s += FloatText(static_cast<float>(c[i]) / 255.0f) + ", ";
    return s + "1]";
}

std::string Rgb8Json(const std::array<uint8_t, 3>& c) {
    return "[" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + "]";
}

}  // namespace

const std::vector<BarZone>& BarZones() {
    static const std::vector<BarZone> zones = {
        {{{200, 64, 56}}, 0.6f},   // weak: brick red
        {{{236, 140, 44}}, 0.8f},  // low: orange
        {{{240, 208, 64}}, 1.0f},  // medium: yellow
        {{{96, 196, 84}}, 1.15f},  // good: green
        {{{56, 200, 255}}, 1.3f},  // best: sky blue
    };
    return zones;
}

std::array<uint8_t, 3> BarOutline() {
    return {{36, 30, 46}};
}

const std::vector<BarPicture>& BarPictures() {
    static const std::vector<BarPicture> pictures = BuildPictures();
    return pictures;
}

std::vector<uint8_t> RenderBarPicture(const BarPicture& picture) {
    const auto outline = BarOutline();
    std::vector<uint8_t> px(static_cast<size_t>(kBarWidth) * kBarHeight * 4);
    auto put = [&](int x, int row, const std::array<uint8_t, 3>& c) {
        uint8_t* p = &px[(static_cast<size_t>(row) * kBarWidth + x) * 4];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    };
    for (int row = 0; row < kBarHeight; ++row)
        for (int x = 0; x < kBarWidth; ++x)
            put(x, row, outline);

    const int innerTop = kFrame, innerBottom = kBarHeight - 1 - kFrame;
    for (const BarSpan& s : picture.spans) {
        const auto base = BarZones()[s.zone].rgb8;
        for (int row = innerTop; row <= innerBottom; ++row) {
            std::array<uint8_t, 3> c = base;
            int fromTop = row - innerTop, fromBottom = innerBottom - row;
            if (fromTop < kGlossRows) {
                float k = 0.45f * static_cast<float>(kGlossRows - fromTop) / kGlossRows;
                for (auto& ch : c)
                    ch = Blend(ch, 255, k);
            } else if (fromBottom < kShadeRows) {
                float k = 0.35f * static_cast<float>(kShadeRows - fromBottom) / kShadeRows;
                for (auto& ch : c)
                    ch = Blend(ch, 0, k);
            }
            for (int x = s.start; x <= s.end; ++x)
                put(x, row, c);
        }
    }
    return px;
}

std::vector<uint8_t> EncodeBarPicture(const BarPicture& picture) {
    std::vector<uint8_t> pixels = RenderBarPicture(picture);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendPng, &png, kBarWidth, kBarHeight, 4, pixels.data(), kBarWidth * 4);
    return png;
}

std::string BarZonesJson() {
    const auto& zones = BarZones();
    std::string j = "{\n  \"kind\": \"settings\",\n";
    j += "  \"width\": " + std::to_string(kBarWidth) + ",\n";
    j += "  \"height\": " + std::to_string(kBarHeight) + ",\n";
    j += "  \"sampleRowFromBottom\": " + std::to_string(kMiddleRowFromBottom) + ",\n";
    j +=
        "  \"sampleColumns\": [" + std::to_string(kSampleFirst) + ", " + std::to_string(kSampleLast) + "],\n";
    j += "  \"outline\": {\"color\": " + ColorJson(BarOutline()) + ", \"rgb8\": " + Rgb8Json(BarOutline()) +
         "},\n";
    j += "  \"zones\": [\n";
    for (size_t i = 0; i < zones.size(); ++i) {
        j += "    {\"color\": " + ColorJson(zones[i].rgb8) + ", \"rgb8\": " + Rgb8Json(zones[i].rgb8) +
             ", \"rate\": " + RateText(zones[i].rate) + "}";
        j += i + 1 < zones.size() ? ",\n" : "\n";
    }
    j += "  ],\n  \"pictures\": {\n";
    const auto& pictures = BarPictures();
    for (size_t p = 0; p < pictures.size(); ++p) {
        j += "    \"" + pictures[p].name + "\": [";
        const auto& spans = pictures[p].spans;
        for (size_t i = 0; i < spans.size(); ++i) {
            j += "[" + std::to_string(spans[i].start) + ", " + std::to_string(spans[i].end) + ", " +
                 std::to_string(spans[i].zone) + "]";
            if (i + 1 < spans.size()) j += ", ";
        }
        j += p + 1 < pictures.size() ? "],\n" : "]\n";
    }
    j += "  }\n}\n";
    return j;
}

bool WriteBarPictures(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    for (const BarPicture& p : BarPictures()) {
        if (!LayoutFits(p, error)) return false;
        std::vector<uint8_t> png = EncodeBarPicture(p);
        if (png.empty()) {
            error = p.name + ": PNG encoding failed";
            return false;
        }
        if (!WriteFile(std::filesystem::path(dir) / (p.name + ".png"), png.data(), png.size(), error))
            return false;
    }
    std::string json = BarZonesJson();
    return WriteFile(std::filesystem::path(dir) / "tiao_zones.json", json.data(), json.size(), error);
}

}  // namespace tools
