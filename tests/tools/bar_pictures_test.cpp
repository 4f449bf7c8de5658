// The committed shoot-bar pictures read back as the game reads them: the
// middle row (counted from the bottom) sampled at columns 20..950 must hold
// exact zone colours from tiao_zones.json, and the files must be exactly what
// the generator writes now.

#include "tools/bar_pictures.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kUiDir = fs::path(LIFESPAN_RESOURCES_DIR) / "ui";

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Color {
    std::array<float, 4> c;
};

// Colour equality as the game decides it: squared channel differences summed below 1e-10.
bool SameColor(const Color& a, const Color& b) {
    float sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += (a.c[i] - b.c[i]) * (a.c[i] - b.c[i]);
    return sum < 1e-10f;
}

struct Zone {
    Color color;
    float rate;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first, as decoded
    // Texture-style read: y = 0 is the bottom row; channels as floats 0..1.
    Color GetPixel(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}};
    }
};

std::optional<Picture> Decode(const fs::path& file) {
    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 4);
    if (!data) return std::nullopt;
    pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 4);
    stbi_image_free(data);
    return pic;
}

class BarPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto bytes = ReadBytes(kUiDir / "tiao_zones.json");
        table_ = new nlohmann::json(nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false));
    }
    static void TearDownTestSuite() {
        delete table_;
        table_ = nullptr;
    }

    static std::vector<Zone> Zones() {
        std::vector<Zone> zones;
        for (auto& z : (*table_)["zones"]) {
            Zone zone{};
            for (int i = 0; i < 4; ++i)
                zone.color.c[i] = z["color"][i].get<float>();
            zone.rate = z["rate"].get<float>();
            zones.push_back(zone);
        }
        return zones;
    }
    static Color Outline() {
        Color c{};
        for (int i = 0; i < 4; ++i)
            c.c[i] = (*table_)["outline"]["color"][i].get<float>();
        return c;
    }
    // Index of the zone whose colour equals c, or -1.
    static int ZoneOf(const std::vector<Zone>& zones, const Color& c) {
        for (size_t i = 0; i < zones.size(); ++i)
            if (SameColor(zones[i].color, c)) return static_cast<int>(i);
        return -1;
    }

    static nlohmann::json* table_;
};

nlohmann::json* BarPictures::table_ = nullptr;

const char* const kNames[] = {"tiao01", "tiao02", "tiao03", "tiao04", "tiao05"};

TEST_F(BarPictures, ZoneTableIsConsistent) {
    ASSERT_FALSE(table_->is_discarded()) << "tiao_zones.json is not valid JSON";
    EXPECT_EQ((*table_)["kind"], "settings");
    auto zones = Zones();
    ASSERT_EQ(zones.size(), tools::BarZones().size());
    float strongest = 0;
    for (size_t i = 0; i < zones.size(); ++i) {
        auto rgb8 = (*table_)["zones"][i]["rgb8"];
        Color fromBytes{
            {rgb8[0].get<int>() / 255.0f, rgb8[1].get<int>() / 255.0f, rgb8[2].get<int>() / 255.0f, 1.0f}};
        EXPECT_TRUE(SameColor(fromBytes, zones[i].color))
            << "zone " << i << ": float colour is not rgb8 / 255";
        EXPECT_EQ(ZoneOf(zones, zones[i].color), static_cast<int>(i)) << "two zones share a colour";
        strongest = std::max(strongest, zones[i].rate);
    }
    EXPECT_EQ(ZoneOf(zones, Outline()), -1) << "the outline colour must not be a zone colour";
    EXPECT_GE(strongest, 1.2f);
    EXPECT_LE(
        std::min_element(zones.begin(), zones.end(), [](auto& a, auto& b) { return a.rate < b.rate; })->rate,
        0.7f);
}

TEST_F(BarPictures, MiddleRowHoldsTheZonesOfTheTable) {
    auto zones = Zones();
    const Color outline = Outline();
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        auto pic = Decode(kUiDir / (std::string(name) + ".png"));
        ASSERT_TRUE(pic) << "cannot decode " << name << ".png";
        ASSERT_GE(pic->width, 951);
        const auto& spans = (*table_)["pictures"][name];
        ASSERT_TRUE(spans.is_array() && !spans.empty());
        std::vector<bool> seen(zones.size(), false);
        // The sampled row, and its neighbours either way, so that a reader
        // counting rows from the top (or off by one) still finds the zones.
        const int mid = pic->height / 2;
        for (int y : {mid, mid - 1, mid + 1, mid - 6, mid + 6}) {
            for (int x = 20; x <= 950; ++x) {
                Color c = pic->GetPixel(x, y);
                int zone = ZoneOf(zones, c);
                if (zone < 0) {
                    ASSERT_TRUE(SameColor(c, outline)) << "column " << x << " row " << y << " is neither";
                } else {
                    seen[static_cast<size_t>(zone)] = true;
                }
                // The table's spans say the same as the pixels.
                int listed = -1;
                for (auto& s : spans)
                    if (x >= s[0].get<int>() && x <= s[1].get<int>()) listed = s[2].get<int>();
                ASSERT_EQ(zone, listed) << "column " << x << " row " << y;
            }
        }
        for (size_t i = 0; i < zones.size(); ++i)
            EXPECT_TRUE(seen[i]) << "zone " << i << " never appears";
    }
}

// Where the needle can stop: it moves once per physics step by 0.02 * 0.8
// in single precision, ping-ponging between 0 and 1, and samples column
// floor(20 + 930 * rate). A border sample counts as the last zone found
// (the first zone before any shot).
TEST_F(BarPictures, AimingMattersAtEveryNeedleStop) {
    auto zones = Zones();
    float best = 0;
    for (auto& z : zones)
        best = std::max(best, z.rate);
    std::vector<float> stops;
    float rate = 0, step = 0.02f * 0.8f;
    for (int call = 0; call < 126; ++call) {
        rate += step;
        if (step > 0 && rate >= 1) {
            rate = 1;
            step = -step;
        } else if (step < 0 && rate <= 0) {
            rate = 0;
            step = -step;
        }
        stops.push_back(rate);
    }
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        auto pic = Decode(kUiDir / (std::string(name) + ".png"));
        ASSERT_TRUE(pic);
        int bestStops = 0;
        double sum = 0;
        for (float r : stops) {
            int column = static_cast<int>(std::floor(20.0f + (950.0f - 20.0f) * r));
            int zone = ZoneOf(zones, pic->GetPixel(column, pic->height / 2));
            float strength = zones[static_cast<size_t>(zone < 0 ? 0 : zone)].rate;
            bestStops += strength == best;
            sum += strength;
        }
        // Reachable with a good tap, but a small share of the stops; a
        // random tap averages well below the best.
        EXPECT_GE(bestStops, 3);
        EXPECT_LE(bestStops, static_cast<int>(stops.size()) / 10);
        EXPECT_LT(sum / static_cast<double>(stops.size()), 0.85 * best);
    }
}

TEST_F(BarPictures, CommittedFilesAreWhatTheGeneratorWrites) {
    fs::path dir = fs::path(::testing::TempDir()) / ("lifespan_bar_" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(tools::WriteBarPictures(dir.string(), error)) << error;
    std::vector<std::string> files = {"tiao_zones.json"};
    for (const char* name : kNames)
        files.push_back(std::string(name) + ".png");
    for (const auto& f : files) {
        SCOPED_TRACE(f);
        auto committed = ReadBytes(kUiDir / f);
        ASSERT_FALSE(committed.empty()) << "missing " << (kUiDir / f);
        EXPECT_TRUE(committed == ReadBytes(dir / f))
            << "resources/ui/" << f << " differs from the generator's output: rerun make_bar_pictures";
    }
    fs::remove_all(dir);
}

TEST(BarPicturesWriter, UnwritableFolderIsReported) {
    fs::path file = fs::path(::testing::TempDir()) / ("lifespan_bar_file_" + std::to_string(::getpid()));
    std::ofstream(file) << "x";
    std::string error;
    EXPECT_FALSE(tools::WriteBarPictures((file / "sub").string(), error));
    EXPECT_FALSE(error.empty());
    fs::remove(file);
}

}  // namespace
