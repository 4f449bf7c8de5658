// The real program in a window under SDL's offscreen driver, for a scripted
// run with fixed frames: one tap at frame 60 stops the needle, the belly
// launches the runner, it runs without jumps until it dies, and the result
// panel comes. Screenshots at the aim, the run and the result are checked.
//
// Until the OpenGL renderer is in the tree the window only shows its clear
// colour, so only the pictures' existence and size can be checked; with it
// (LIFESPAN_GL_RENDERER, set by CMake when engine/render/gl exists) the
// frames must be drawn: not blank, different from moment to moment, the
// HUD's top rows drawn, and the result panel's box where the layout puts it;
// with the text layout too (LIFESPAN_TEXT_RENDERER) the HUD rows hold glyphs.
#define SDL_MAIN_HANDLED
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/lifespan_main.h"
#include "engine/platform/sdl_platform.h"
#include "engine/testing/scoped_env.h"

namespace {

namespace fs = std::filesystem;

using engine::testing::ScopedEnv;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< top row first, as in the file

    /// Pixel (x, y) with y counted from the bottom, as the screen and the UI layout count.
    [[nodiscard]] const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + x) * 4;
    }
};

std::optional<Picture> Load(const fs::path& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    Picture p{w, h, std::vector<std::uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
    stbi_image_free(data);
    return p;
}

/// A rectangle of screen pixels, y up.
struct Area {
    int x0, y0, x1, y1;  ///< inclusive-exclusive
};

/// Share of the area's pixels covered by its most common colour (in 8 levels per channel).
[[maybe_unused]] double LargestColourShare(const Picture& p, Area a, int* distinct = nullptr) {
    std::map<int, int> bins;
    int total = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            const std::uint8_t* px = p.At(x, y);
            ++bins[(px[0] >> 5) << 6 | (px[1] >> 5) << 3 | (px[2] >> 5)];
            ++total;
        }
    int most = 0;
    for (auto& [k, c] : bins)
        most = std::max(most, c);
    if (distinct) *distinct = static_cast<int>(bins.size());
    return total ? static_cast<double>(most) / total : 0.0;
}

/// Share of the area's pixels that differ by more than `tolerance` in some channel between the pictures.
[[maybe_unused]] double ChangedShare(const Picture& a, const Picture& b, Area r, int tolerance = 24) {
    int changed = 0, total = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            ++total;
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c]) > tolerance) {
                    ++changed;
                    break;
                }
        }
    return total ? static_cast<double>(changed) / total : 0.0;
}

/// Share of the area's pixels within `tolerance` of a colour.
[[maybe_unused]] double ShareNear(const Picture& p, Area r, int cr, int cg, int cb, int tolerance = 22) {
    int near = 0, total = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint8_t* px = p.At(x, y);
            ++total;
            near += std::abs(px[0] - cr) <= tolerance && std::abs(px[1] - cg) <= tolerance &&
                    std::abs(px[2] - cb) <= tolerance;
        }
    return total ? static_cast<double>(near) / total : 0.0;
}

/// The largest number of colour edges along one row of the area (neighbours
/// differing by more than `tolerance` in some channel).
[[maybe_unused]] int MostEdgesInARow(const Picture& p, Area a, int tolerance = 60) {
    int most = 0;
    for (int y = a.y0; y < a.y1; ++y) {
        int edges = 0;
        for (int x = a.x0 + 1; x < a.x1; ++x) {
            const std::uint8_t* l = p.At(x - 1, y);
            const std::uint8_t* r = p.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(l[c] - r[c]) > tolerance) {
                    ++edges;
                    break;
                }
        }
        most = std::max(most, edges);
    }
    return most;
}

class WindowPictures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lifespan-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (!engine::SdlPlatform::Create({}))
            GTEST_SKIP() << "no OpenGL 3.3 context with SDL_VIDEODRIVER=offscreen on this machine";
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "lifespan");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        return LifespanMain(static_cast<int>(argv.size()), argv.data());
    }

    ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio_{"ALSOFT_DRIVERS", "null"};
    fs::path dir_;
};

TEST_F(WindowPictures, AScriptedRunIsDrawnFromTheAimToTheResult) {
    // Fixed frames of 0.02 s: the launch lands near frame 175, the death near
    // 500 and the result panel 2.5 s after it; nothing taps it away.
    const int aim = 30, run = 250, result = 720;
    const int code = Run({"--frames", std::to_string(result), "--frame-time", "0.02", "--seed", "3", "--taps",
                          "60", "--data-dir", (dir_ / "data").string(), "--screenshot",
                          (dir_ / "shot.png").string(), "--screenshot-frames",
                          std::to_string(aim) + "," + std::to_string(run) + "," + std::to_string(result)});
    ASSERT_EQ(code, 0);
    std::vector<Picture> shots;
    for (int f : {aim, run, result}) {
        auto p = Load(dir_ / ("shot-" + std::to_string(f) + ".png"));
        ASSERT_TRUE(p) << "frame " << f << " was not written or is no PNG";
        EXPECT_EQ(p->width, 720);
        EXPECT_EQ(p->height, 1280);
        shots.push_back(std::move(*p));
    }
    const Area whole{0, 0, 720, 1280};
#ifndef LIFESPAN_GL_RENDERER
    // The clear-only window: every frame is the background colour, and says so.
    for (const Picture& p : shots)
        EXPECT_GT(LargestColourShare(p, whole), 0.99);
    GTEST_SKIP() << "no OpenGL renderer in this tree: only the screenshots' size was checked";
#else
    const Picture& aimShot = shots[0];
    const Picture& runShot = shots[1];
    const Picture& resultShot = shots[2];
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        int distinct = 0;
        EXPECT_LT(LargestColourShare(shots[i], whole, &distinct), 0.85) << "one colour covers the frame";
        EXPECT_GE(distinct, 8) << "too few colours for a drawn scene";
    }
    // The scene changes between the moments.
    EXPECT_GT(ChangedShare(aimShot, runShot, whole), 0.10);
    EXPECT_GT(ChangedShare(runShot, resultShot, whole), 0.10);

    // The HUD's top rows (level label and age counter, laid out for 720 x 1280)
    // are drawn over the sky in every shot that shows them.
    const Area levelLabel{160, 1175, 560, 1245};
    const Area ageCounter{160, 1005, 560, 1095};
    for (const Picture* p : {&aimShot, &runShot})
        EXPECT_LT(LargestColourShare(*p, levelLabel), 0.995) << "nothing drawn in the level label";
    EXPECT_LT(LargestColourShare(runShot, ageCounter), 0.995) << "nothing drawn in the age counter";
#ifdef LIFESPAN_TEXT_RENDERER
    // Glyphs, not boxes: a row through a line of text crosses an edge at each
    // side of every stroke, a filled rectangle only two ("LEVEL1"; the age in
    // months, two digits at least by the frame of the run shot).
    EXPECT_GE(MostEdgesInARow(aimShot, levelLabel), 10) << "the level label shows no text";
    EXPECT_GE(MostEdgesInARow(runShot, ageCounter), 4) << "the age counter shows no text";
#endif

    // The result panel's box: 620 x 700 centred 80 below the middle, in its
    // colour (0.16, 0.13, 0.2 at 95 % over the dimmed scene); absent during the run.
    const Area box{50 + 20, 210 + 20, 670 - 20, 910 - 20};
    EXPECT_GT(ShareNear(resultShot, box, 41, 33, 51), 0.30);
    EXPECT_LT(ShareNear(runShot, box, 41, 33, 51), 0.05);
    // Around the box the panel dims the scene.
    const Area besideBox{0, 300, 40, 800};
    double before = 0, after = 0;
    for (int y = besideBox.y0; y < besideBox.y1; ++y)
        for (int x = besideBox.x0; x < besideBox.x1; ++x) {
            before += runShot.At(x, y)[0] + runShot.At(x, y)[1] + runShot.At(x, y)[2];
            after += resultShot.At(x, y)[0] + resultShot.At(x, y)[1] + resultShot.At(x, y)[2];
        }
    EXPECT_LT(after, before * 0.8) << "the scene beside the box is not dimmed";
#endif
}

#ifdef LIFESPAN_GL_RENDERER
#ifdef LIFESPAN_TEXT_RENDERER
/// Relative luminance of an sRGB colour (0-255 channels), 0 to 1.
double Luminance(const std::uint8_t* px) {
    auto lin = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(px[0]) + 0.7152 * lin(px[1]) + 0.0722 * lin(px[2]);
}

/// What stands behind a line of text in a picture: its glyphs are the pixels within 40 of the
/// text's colour in every channel; the background is every pixel of the area more than 3 pixels
/// away from a glyph (the glyphs' soft edges left out).
struct TextGround {
    int glyphs = 0;
    double contrast = 0;  ///< the text's contrast ratio against the background's median luminance
    double spread = 0;    ///< the standard deviation of the background's luminance, 0 to 1
};

TextGround Behind(const Picture& p, Area a, const std::uint8_t colour[3]) {
    const int w = a.x1 - a.x0, h = a.y1 - a.y0;
    std::vector<char> glyph(static_cast<size_t>(w * h), 0);
    TextGround g;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = p.At(a.x0 + x, a.y0 + y);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(px[c] - colour[c]) <= 40;
            glyph[static_cast<size_t>(y * w + x)] = near;
            g.glyphs += near;
        }
    std::vector<double> ground;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool close = false;
            for (int dy = -3; dy <= 3 && !close; ++dy)
                for (int dx = -3; dx <= 3 && !close; ++dx) {
                    const int gx = x + dx, gy = y + dy;
                    close = gx >= 0 && gy >= 0 && gx < w && gy < h && glyph[static_cast<size_t>(gy * w + gx)];
                }
            if (!close) ground.push_back(Luminance(p.At(a.x0 + x, a.y0 + y)));
        }
    if (ground.empty()) return g;
    std::vector<double> sorted = ground;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double text = Luminance(colour);
    g.contrast = (std::max(text, median) + 0.05) / (std::min(text, median) + 0.05);
    double mean = 0, var = 0;
    for (double l : ground)
        mean += l;
    mean /= static_cast<double>(ground.size());
    for (double l : ground)
        var += (l - mean) * (l - mean);
    g.spread = std::sqrt(var / static_cast<double>(ground.size()));
    return g;
}

/// Runs the program with its standard output in a file and returns what it printed.
std::string Printed(const std::function<int()>& run, const fs::path& file) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);
    run();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One case per level, so that the five windowed runs can go side by side.
class WindowPicturesOfLevel : public WindowPictures, public ::testing::WithParamInterface<int> {};

TEST_P(WindowPicturesOfLevel, TheDeathViewKeepsTheHudTextsOverQuietGround) {
    // The texts over the scene from the death to the result panel: the level label, the age
    // counter with its unit and the gen counter. Each must keep its contrast against what is drawn
    // behind it, and what is behind it must be quiet: no flag, stone, smoke or block of the level
    // crossing it. Shots 0.4 s after the death (the smoke at its thickest) and 2 s after it.
    struct HudText {
        const char* name;
        Area area;
        std::uint8_t colour[3];
    };
    const HudText texts[] = {
        {"level label", {244, 1181, 476, 1241}, {255, 255, 255}},
        {"age counter", {240, 1010, 480, 1090}, {255, 255, 255}},
        {"age unit", {280, 972, 440, 1004}, {255, 255, 255}},
        {"gen counter", {493, 1192, 688, 1248}, {255, 217, 77}},
    };
    const int level = GetParam();
    const std::string data = (dir_ / ("data" + std::to_string(level))).string();
    const std::vector<std::string> common = {"--level", std::to_string(level), "--taps", "60", "--frame-time",
                                             "0.02", "--seed", "3"};
    // The frame of the death, from a headless trace of the same run (one step a frame).
    std::vector<std::string> traced = common;
    for (const char* a : {"--headless", "--trace", "--frames", "2500"})
        traced.emplace_back(a);
    traced.insert(traced.end(), {"--data-dir", data + "-trace"});
    const std::string trace = Printed([&] { return Run(traced); }, dir_ / "trace.txt");
    const size_t at = trace.find("death step=");
    ASSERT_NE(at, std::string::npos) << "no death in the traced run";
    const int death = std::atoi(trace.c_str() + at + 11);
    const int thick = death + 20, later = death + 100;
    std::vector<std::string> shot = common;
    shot.insert(shot.end(), {"--frames", std::to_string(later), "--data-dir", data, "--screenshot",
                             (dir_ / ("death" + std::to_string(level) + ".png")).string(),
                             "--screenshot-frames", std::to_string(thick) + "," + std::to_string(later)});
    ASSERT_EQ(Run(shot), 0);
    for (int f : {thick, later}) {
        auto p = Load(dir_ / ("death" + std::to_string(level) + "-" + std::to_string(f) + ".png"));
        ASSERT_TRUE(p) << "frame " << f;
        for (const HudText& t : texts) {
            SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(f - death) + " frames after the death");
            const TextGround g = Behind(*p, t.area, t.colour);
            EXPECT_GT(g.glyphs, 40) << "the text is not drawn in its colour";
            EXPECT_GE(g.contrast, 2.5) << "the text does not stand out from what is behind it";
            EXPECT_LE(g.spread, 0.06) << "what is behind the text is not quiet";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WindowPicturesOfLevel, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
#endif
#endif

}  // namespace
