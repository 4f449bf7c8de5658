/*
 * Saves a rectangle of the screen as a PNG in the game's data folder when the A key goes down. The
 * key press starts a coroutine, which waits for the end of the frame and then captures: the
 * rectangle is clipped to the screen, the file path is worked out, the pixels are read and
 * encoded, and the file is written. Failures are logged and end the capture with an empty path.
 */
#include "ui/screen_shot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/coroutine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/screen.h"

namespace fs = std::filesystem;

namespace {

// `self` is a plain pointer used after the wait, so the component must still exist then. The
// returned path is dropped because `Capture` logs its own outcome.
engine::Coroutine CaptureAtEndOfFrame(const ScreenShot* self) {
    // The screen holds this frame's picture only once it has been rendered.
    co_await engine::WaitForEndOfFrame{};
    (void)self->Capture();
}

}  // namespace

engine::RectInt ScreenShot::ClipToScreen(const engine::RectInt& area, int screenWidth, int screenHeight) {
    // In 64 bits: a rectangle near the int limits must not wrap round onto the screen.
    const long long x0 = std::max<long long>(area.x, 0);
    const long long y0 = std::max<long long>(area.y, 0);
    // A negative size counts as 0. With x -10 and width 100 the right edge is 90, so 90 columns
    // starting at 0 remain.
    const long long x1 =
        std::min<long long>(static_cast<long long>(area.x) + std::max(area.width, 0), screenWidth);
    const long long y1 =
        std::min<long long>(static_cast<long long>(area.y) + std::max(area.height, 0), screenHeight);
    // Nothing visible: the size is 0 and the corner is held to the screen's far edge, so x 2000 on
    // a 1920 wide screen gives 1920.
    if (x1 <= x0 || y1 <= y0)
        return {static_cast<int>(std::min<long long>(x0, screenWidth)),
                static_cast<int>(std::min<long long>(y0, screenHeight)), 0, 0};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

std::string ScreenShot::ShotPath(const std::string& dataPath, float seconds) {
    if (dataPath.empty()) {
        engine::log::Error("ScreenShot: the game has no data folder; nothing is written");
        return {};
    }
    // fmt's shortest round-trip form, as to_chars would give (which the page build's library lacks for floats).
    const std::string leaf = fmt::format("{}", seconds) + ".png";
    // The name goes inside the folder (not beside it, as a bare concatenation
    // of folder and name would put it) and must stay a plain file name there.
    fs::path folder = fs::path(dataPath).lexically_normal();
    // A folder given as `data/` has an empty last part after normalising; dropping it lets the
    // parent check below match. A bare root is left as it is.
    if (folder.filename().empty() && folder != folder.root_path()) folder = folder.parent_path();
    const fs::path file = (folder / leaf).lexically_normal();
    if (leaf.find_first_of("/\\") != std::string::npos || file.parent_path() != folder ||
        file.filename() != leaf) {
        engine::log::Error("ScreenShot: '{}' would leave the data folder '{}'; nothing is written", leaf,
                           dataPath);
        return {};
    }
    return file.string();
}

std::string ScreenShot::Capture() const {
    const engine::RectInt area =
        ClipToScreen({capx, capy, capwidth, capheight}, engine::Screen::width(), engine::Screen::height());
    if (area.width <= 0 || area.height <= 0) {
        engine::log::Warn("ScreenShot: the rectangle ({}, {}, {} x {}) lies off the {} x {} screen", capx,
                          capy, capwidth, capheight, engine::Screen::width(), engine::Screen::height());
        return {};
    }
    const std::string path = ShotPath(engine::Application::dataPath(), engine::Time::time());
    if (path.empty()) return {};
    engine::Texture2D tex(area.width, area.height, engine::TextureFormat::RGB24, false);
    tex.ReadPixels(engine::Rect(static_cast<float>(area.x), static_cast<float>(area.y),
                                static_cast<float>(area.width), static_cast<float>(area.height)),
                   0, 0);
    tex.Apply();
    const std::vector<uint8_t> png = tex.EncodeToPNG();
    if (png.empty()) {
        engine::log::Error("ScreenShot: the picture could not be encoded");
        return {};
    }
    // The error code is not looked at here: if the folder is missing, the stream fails to open and
    // the check after closing reports it.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so a late write error is seen by the check below.
    out.close();
    if (!out) {
        engine::log::Error("ScreenShot: could not write '{}'", path);
        return {};
    }
    engine::log::Info("ScreenShot: saved {} x {} pixels to {}", area.width, area.height, path);
    return path;
}

void ScreenShot::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) StartCoroutine(CaptureAtEndOfFrame(this));
}

void ScreenShot::Describe(engine::TypeInfo& info) {
    info.Field("capx", &ScreenShot::capx);
    info.Field("capy", &ScreenShot::capy);
    info.Field("capwidth", &ScreenShot::capwidth);
    info.Field("capheight", &ScreenShot::capheight);
}
