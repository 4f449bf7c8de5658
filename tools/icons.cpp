#include "tools/icons.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace tools {

namespace {

// Signed distance in pixels from a point to a shape: negative inside.
using Shape = std::function<double(double x, double y)>;

// A convex polygon (corners counter-clockwise in y-down pixels do not matter:
// the larger of the two sign conventions is taken per edge).
Shape Polygon(std::vector<std::pair<double, double>> pts) {
    double cx = 0, cy = 0;
    for (auto [px, py] : pts) {
        cx += px;
        cy += py;
    }
    cx /= static_cast<double>(pts.size());
    cy /= static_cast<double>(pts.size());
    return [pts, cx, cy](double x, double y) {
        double d = -1e9;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            double nx = by - ay, ny = ax - bx;
            const double len = std::hypot(nx, ny);
            nx /= len;
            ny /= len;
            // Outward normal: away from the centre.
            if ((cx - ax) * nx + (cy - ay) * ny > 0) {
                nx = -nx;
                ny = -ny;
            }
            d = std::max(d, (x - ax) * nx + (y - ay) * ny);
        }
        return d;
    };
}

// A ring of radius `r` and width `w` about (cx, cy), cut to the wedge |angle| <= 45 degrees right of it.
Shape Arc(double cx, double cy, double r, double w) {
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double ring = std::abs(std::hypot(dx, dy) - r) - w / 2.0;
        const double wedge = (std::abs(dy) - dx) / std::sqrt(2.0);
        return std::max(ring, wedge);
    };
}

// A segment from a to b of width `w` with round ends.
Shape Bar(double ax, double ay, double bx, double by, double w) {
    return [=](double x, double y) {
        const double vx = bx - ax, vy = by - ay;
        const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        return std::hypot(x - ax - t * vx, y - ay - t * vy) - w / 2.0;
    };
}

std::vector<Shape> ShapesOf(const std::string& name) {
    std::vector<Shape> s = {
        // The speaker: its box and its cone.
        Polygon({{14, 36}, {32, 36}, {32, 60}, {14, 60}}),
        Polygon({{30, 36}, {54, 16}, {54, 80}, {30, 60}}),
    };
    if (name == "sound_on") {
        s.push_back(Arc(54, 48, 16, 7));
        s.push_back(Arc(54, 48, 30, 7));
    } else if (name == "sound_off") {
        s.push_back(Bar(64, 34, 86, 62, 8));
        s.push_back(Bar(64, 62, 86, 34, 8));
    } else {
        return {};
    }
    return s;
}

void AppendPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

const std::vector<std::string>& IconNames() {
    static const std::vector<std::string> names = {"sound_on", "sound_off"};
    return names;
}

std::vector<uint8_t> RenderIcon(const std::string& name) {
    const std::vector<Shape> shapes = ShapesOf(name);
    if (shapes.empty()) return {};
    constexpr double kRim = 3.5;  // width of the dark rim around the white shape
    std::vector<uint8_t> px(static_cast<size_t>(kIconSize * kIconSize * 4), 0);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            double d = 1e9;
            for (const Shape& s : shapes)
                d = std::min(d, s(x + 0.5, y + 0.5));
            // Coverage over one pixel's width at the edge.
            const double fill = std::clamp(0.5 - d, 0.0, 1.0);
            const double rim = std::clamp(0.5 - (d - kRim), 0.0, 1.0) * 0.55;
            // White over the rim, premultiplied then back to straight alpha.
            const double a = fill + rim * (1.0 - fill);
            const double white = a > 0 ? fill / a : 0.0;
            const double grey = 0.12;
            uint8_t* p = &px[static_cast<size_t>((y * kIconSize + x) * 4)];
            const auto channel = static_cast<uint8_t>(std::lround(255.0 * (white + (1.0 - white) * grey)));
            p[0] = p[1] = p[2] = channel;
            p[3] = static_cast<uint8_t>(std::lround(255.0 * a));
        }
    }
    return px;
}

std::vector<uint8_t> EncodeIcon(const std::string& name) {
    std::vector<uint8_t> pixels = RenderIcon(name);
    if (pixels.empty()) return {};
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendPng, &png, kIconSize, kIconSize, 4, pixels.data(), kIconSize * 4);
    return png;
}

bool WriteIcons(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const std::string& name : IconNames()) {
        const std::vector<uint8_t> png = EncodeIcon(name);
        const std::string path = dir + "/" + name + ".png";
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!f || png.empty()) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace tools
